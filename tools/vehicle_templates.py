#!/usr/bin/env python3
"""Writes the race templates of the car catalogue (assets/templates/CarNN.json),
the traffic cars (assets/templates/TrafficNN.json), the nitro pickup flashes
(assets/templates/CarEffect.json) and the car effects the template registry
(XGamePrefabs) names: the shadow projector, the collision sparks and the drift
smoke (Projector, FxImpact, FxDriftSmoke).

Each car is its class's base shape with a few per-car changes; the tree, the
controller's references and the designer curves are the same for every car.
Run from the repository root: python3 tools/vehicle_templates.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "templates")

# Class base shapes (metres; see CarShape in src/vehicle/car_model.h).
CLASS_SHAPES = {
    # D: compact hatchbacks, tall cabins that run to a steep tail.
    "D": dict(length=3.95, width=1.76, bodyHeight=0.66, clearance=0.22, noseLength=0.85, noseHeight=0.62,
              tailLength=0.12, tailHeight=0.9, tumblehome=0.05, cabinLength=2.15, cabinHeight=0.58,
              cabinOffset=-0.38, windshield=0.72, rearWindow=0.22, cabinInset=0.12, wheelRadius=0.31,
              wheelWidth=0.21, wheelBase=2.45, track=1.5, comHeight=0.5),
    # C: coupes and a rally car, long bonnets and a fastback.
    "C": dict(length=4.35, width=1.84, bodyHeight=0.62, clearance=0.21, noseLength=1.1, noseHeight=0.56,
              tailLength=0.45, tailHeight=0.82, tumblehome=0.06, cabinLength=1.85, cabinHeight=0.5,
              cabinOffset=-0.3, windshield=0.8, rearWindow=0.72, cabinInset=0.15, wheelRadius=0.33,
              wheelWidth=0.23, wheelBase=2.6, track=1.58, comHeight=0.47),
    # B: sports cars, lower, with a small wing.
    "B": dict(length=4.45, width=1.9, bodyHeight=0.56, clearance=0.19, noseLength=1.2, noseHeight=0.5,
              tailLength=0.5, tailHeight=0.8, tumblehome=0.07, cabinLength=1.72, cabinHeight=0.46,
              cabinOffset=-0.22, windshield=0.86, rearWindow=0.76, cabinInset=0.17, spoilerHeight=0.22,
              spoilerDepth=0.28, wheelRadius=0.34, wheelWidth=0.25, wheelBase=2.65, track=1.62, comHeight=0.44),
    # A: grand tourers, long and wide, bonnet scoop and a taller wing.
    "A": dict(length=4.62, width=1.96, bodyHeight=0.52, clearance=0.18, noseLength=1.35, noseHeight=0.46,
              tailLength=0.5, tailHeight=0.78, tumblehome=0.08, cabinLength=1.6, cabinHeight=0.42,
              cabinOffset=-0.12, windshield=0.88, rearWindow=0.78, cabinInset=0.19, spoilerHeight=0.3,
              spoilerDepth=0.32, scoopHeight=0.06, wheelRadius=0.35, wheelWidth=0.27, wheelBase=2.72,
              track=1.68, comHeight=0.42),
    # S: hypercars, very low, cab-forward, big wing.
    "S": dict(length=4.68, width=2.04, bodyHeight=0.46, clearance=0.16, noseLength=1.25, noseHeight=0.4,
              tailLength=0.55, tailHeight=0.82, tumblehome=0.09, cabinLength=1.55, cabinHeight=0.4,
              cabinOffset=0.05, windshield=0.92, rearWindow=0.8, cabinInset=0.2, spoilerHeight=0.36,
              spoilerDepth=0.4, wheelRadius=0.36, wheelWidth=0.3, wheelBase=2.75, track=1.74, comHeight=0.4),
}

# What each class adds to its shape: the faster the class, the narrower its
# nose, the taller its haunches and the more aero it carries.
CLASS_DETAILS = {
    "D": dict(noseTaper=0.12, tailTaper=0.06, fenderHeight=0.02, exhausts=1, headlightStyle=1),
    "C": dict(noseTaper=0.14, tailTaper=0.06, fenderHeight=0.04, exhausts=2, headlightStyle=1),
    "B": dict(noseTaper=0.16, tailTaper=0.08, fenderHeight=0.05, splitter=0.04, diffuserFins=2, headlightStyle=1),
    "A": dict(noseTaper=0.2, tailTaper=0.08, fenderHeight=0.07, sideVents=3, diffuserFins=4, headlightStyle=2),
    "S": dict(noseTaper=0.26, tailTaper=0.1, fenderHeight=0.09, sideVents=4, diffuserFins=6, splitter=0.12,
              headlightStyle=2),
}

# Per car: (class, paint, changes to the class shape). The changes give each
# car its own silhouette and details (docs/cars.md lists the parameters); the
# physical figures (length, width, body and cabin height, wheels, wheel base,
# centre of mass) stay the class's unless a car's look needs them otherwise,
# since they set the collider and the drive model's telemetry.
CARS = [
    # Vireo Hatch: a plain five-door hatchback, round lamps, one tailpipe, steel-look wheels.
    ("D", "#2E86DE", dict(headlightStyle=0, tailLightStyle=1, exhausts=1, rimSpokes=8, noseTaper=0.14,
                          fenderHeight=0.02, windshield=0.66)),
    # Kestrel Sport: a small saloon with a separate boot and a lip on it.
    ("D", "#D7263D", dict(length=4.05, bodyHeight=0.62, cabinHeight=0.54, spoilerHeight=0, ducktail=0.05,
                          tailLength=0.62, tailHeight=0.92, cabinLength=2.0, cabinOffset=-0.12, rearWindow=0.5,
                          noseLength=0.95, headlightStyle=1, tailLightStyle=1, rimSpokes=6,
                          rim=[0.2, 0.2, 0.22])),
    # Mako Coupe: a fastback coupe, long bonnet, the rear lamps joined by a lit bar.
    ("C", "#1B998B", dict(cabinLength=1.9, cabinOffset=-0.36, rearWindow=0.95, tailLength=0.5, tailHeight=0.76,
                          ducktail=0.04, tailLightStyle=2, tailLightBar=True, rimSpokes=10, bonnetVents=0,
                          fenderHeight=0.04)),
    # Ridge Runner: a rally hot hatch, tall on its springs, flared arches, roof lamp pod and bonnet scoop.
    ("C", "#3BB273", dict(clearance=0.29, bodyHeight=0.64, cabinHeight=0.54, rearWindow=0.3, tailLength=0.14,
                          tailHeight=0.92, cabinLength=2.0, cabinOffset=-0.42, wheelRadius=0.35, spoilerHeight=0.1,
                          spoilerDepth=0.24, comHeight=0.52, fenderHeight=0.08, archGap=0.08, scoopHeight=0.06,
                          roofRack=True, headlightStyle=0, exhausts=1, rimSpokes=6, sideSkirt=0.02,
                          rim=[0.92, 0.92, 0.9])),
    # Falcon RS: a front-engined sports coupe with a small wing, splitter and diffuser.
    ("B", "#A7A9AC", dict(splitter=0.06, diffuserFins=3, rimSpokes=5, fenderHeight=0.05)),
    # Tempest V6: a muscle car, long bonnet with a scoop, ducktail, round twin tail lamps, four pipes.
    ("B", "#F46036", dict(length=4.55, noseLength=1.3, scoopHeight=0.07, spoilerHeight=0, ducktail=0.07,
                          tailLength=0.45, tailLightStyle=0, exhausts=4, cabinOffset=-0.32, noseTaper=0.05,
                          tailTaper=0.03, rimSpokes=7, rim=[0.15, 0.15, 0.16])),
    # Onyx Drifter: a widened drift car: wide arches, tall wing, splitter, side vents, gold rims.
    ("B", "#1C1C1E", dict(width=1.94, track=1.66, spoilerHeight=0.3, spoilerDepth=0.32, fenderHeight=0.1,
                          splitter=0.1, sideVents=3, diffuserFins=4, exhausts=1, headlightStyle=2, rimSpokes=6,
                          rim=[0.9, 0.75, 0.2])),
    # Stratos R: a wedge supercar, slit lamps, side intakes, a full diffuser and a lit tail bar.
    ("A", "#1E2A78", dict(headlightStyle=2, tailLightStyle=2, tailLightBar=True, sideVents=4, diffuserFins=5,
                          splitter=0.08, noseTaper=0.2, scoopHeight=0, bonnetVents=2, rimSpokes=10)),
    # Valkyr Apex: mid-engined, cab forward, roof intake, quad round tail lamps.
    ("A", "#7B2CBF", dict(cabinOffset=-0.05, bodyHeight=0.5, spoilerHeight=0.34, headlightStyle=2, tailLightStyle=0,
                          roofScoop=0.12, scoopHeight=0, sideVents=5, diffuserFins=6, splitter=0.1, noseTaper=0.22,
                          fenderHeight=0.07, rimSpokes=5)),
    # Nightshade GT: a long grand tourer, bonnet vents, ducktail in place of a wing, four pipes.
    ("A", "#FF5DA2", dict(length=4.7, noseLength=1.45, cabinHeight=0.4, spoilerHeight=0, ducktail=0.06,
                          cabinOffset=-0.28, bonnetVents=4, exhausts=4, tailLightBar=True, tailLightStyle=2,
                          rimSpokes=12, rim=[0.12, 0.12, 0.13])),
    # Zenith X: a hypercar, low and wide, deep splitter, big wing and diffuser, roof intake.
    ("S", "#F5F5F5", dict(headlightStyle=2, tailLightStyle=2, tailLightBar=True, splitter=0.14, diffuserFins=8,
                          roofScoop=0.14, sideVents=5, noseTaper=0.26, fenderHeight=0.08, rimSpokes=10,
                          rim=[0.1, 0.1, 0.11])),
    # Phantom Apex: the widest, a tall wing, tall haunches, a single pipe.
    ("S", "#C9A227", dict(width=2.08, track=1.78, cabinOffset=0.12, spoilerHeight=0.42, spoilerDepth=0.44,
                          headlightStyle=2, tailLightStyle=0, fenderHeight=0.12, splitter=0.12, diffuserFins=6,
                          sideVents=4, exhausts=1, noseTaper=0.3, tailTaper=0.12, rimSpokes=5)),
    # Solaris Hyper: the longest and lowest, a long tail with a wing and lit bar, four pipes.
    ("S", "#FFD23F", dict(length=4.8, bodyHeight=0.44, cabinHeight=0.38, noseLength=1.35, spoilerHeight=0.4,
                          tailLength=0.75, headlightStyle=2, tailLightStyle=2, tailLightBar=True, splitter=0.16,
                          diffuserFins=7, exhausts=4, roofScoop=0.1, sideVents=6, noseTaper=0.28, rimSpokes=7,
                          rim=[0.15, 0.15, 0.16])),
]

# Traffic: ordinary road cars, slower than any racer. Per car: name, paint,
# shape, top speed (km/h), peak acceleration (m/s²), steering lock (degrees).
TRAFFIC = [
    # A four-door saloon with a separate boot.
    ("Saloon", "#8C9BAB", dict(length=4.7, width=1.8, bodyHeight=0.68, clearance=0.2, noseLength=1.0,
                                noseHeight=0.66, tailLength=0.75, tailHeight=0.86, tumblehome=0.05,
                                cabinLength=2.3, cabinHeight=0.56, cabinOffset=-0.05, windshield=0.7,
                                rearWindow=0.6, cabinInset=0.1, wheelRadius=0.32, wheelWidth=0.21,
                                wheelBase=2.8, comHeight=0.55), 110, 4.5, 30),
    # A delivery van: a short nose and a tall box to the back.
    ("Van", "#EDEDE6", dict(length=5.0, width=1.95, bodyHeight=1.0, clearance=0.22, noseLength=0.7,
                             noseHeight=0.95, tailLength=0.02, tailHeight=1.9, tumblehome=0.02,
                             cabinLength=4.1, cabinHeight=0.9, cabinOffset=-0.42, windshield=0.45,
                             rearWindow=0.02, cabinInset=0.04, wheelRadius=0.34, wheelWidth=0.23,
                             wheelBase=3.1, comHeight=0.75), 95, 3.5, 28),
    # A pick-up: a cab forward and a low bed behind it.
    ("Pickup", "#5B7F3A", dict(length=5.2, width=1.9, bodyHeight=0.86, clearance=0.3, noseLength=1.05,
                                noseHeight=0.84, tailLength=2.0, tailHeight=0.9, tumblehome=0.03,
                                cabinLength=1.7, cabinHeight=0.66, cabinOffset=0.2, windshield=0.62,
                                rearWindow=0.1, cabinInset=0.08, wheelRadius=0.38, wheelWidth=0.25,
                                wheelBase=3.2, comHeight=0.62), 100, 4.0, 28),
]

# Designer curves: [time, value, inTangent, outTangent].
CURVES = {
    # Peak pull at standing start, falling off towards top speed.
    "torqueCurve": [[0, 1.0, 0, -0.2], [0.5, 0.82, -0.6, -0.6], [0.85, 0.48, -1.5, -1.5], [1, 0.22, -1.6, 0]],
    # Full lock when slow, narrowing fast with speed (bicycle yaw rate grows with speed).
    "steerLimitCurve": [[0, 1.0, 0, -2.6], [0.1, 0.75, -2.2, -2.2], [0.25, 0.42, -1.6, -1.6],
                        [0.5, 0.13, -0.6, -0.6], [0.75, 0.075, -0.15, -0.15], [1, 0.055, -0.05, 0]],
    # Body roll factor against the signed steer value (the sign is applied in code).
    "steerRotateBodyCurve": [[-1, 1, 0, 0], [0, 0, 0, 0], [1, 1, 0, 0]],
    # Swing rate against |car angle| / drift angle: quick at first, easing into the angle.
    # It stays above 0.55 near the angle so the swing outruns the heading's
    # turn (up to about 1.2 degrees a step) and the body lands on the angle.
    "driftAngularSpeedCurve": [[0, 1.0, 0, 0], [0.6, 0.85, -0.5, -0.5], [1, 0.62, -0.6, 0]],
}


def light(name, color, size, directional=False, intensity=1.0, active=False):
    return {"name": name, "active": active,
            "components": [{"type": "LightSprite", "color": color, "size": size, "directional": directional,
                            "intensity": intensity}]}


# ---- the car's light and tyre effects ------------------------------------------

def night_light(name, with_pool):
    """A headlight: its glow, the light-beam sprite facing the camera and, on
    the left one, the pool of light both lamps throw on the road."""
    o = light(name, [1, 0.95, 0.82], 2.4, True, 1.2)
    # The beam's up axis runs along the light, forward and a little down.
    beam = {"name": "Beam", "rotation": [96, 0, 0],
            "components": [{"type": "MeshRenderer"},
                           {"type": "CarLightRay", "maxAngle": 75, "length": 9, "width": 2.4,
                            "curve": [[0, 0.12, 0, 0], [0.6, 0.07, -0.1, -0.1], [1, 0.03, 0, 0]]}]}
    o["children"] = [beam]
    if with_pool:
        o["children"].append({"name": "RoadPool", "components": [{"type": "XHeadlightPool"}]})
    return o


def wheel_skidmarks(car_name):
    """The tyre-mark emitter on a suspension object."""
    return {"type": "XWheelSkidmarks", "vehicle": car_name}


def renderer(name, active=True, layer=None):
    o = {"name": name, "components": [{"type": "MeshRenderer"}]}
    if not active:
        o["active"] = False
    if layer:
        o["layer"] = layer
    return o


def hexcolor(h):
    return [int(h[1:3], 16) / 255, int(h[3:5], 16) / 255, int(h[5:7], 16) / 255]


def car_clips(klass):
    """The controller's sound clips (tools/gen_audio.py makes them): the engine
    note of the car's class and the sounds every car shares."""
    a = "audio/car/"
    return {"engineClip": a + "engine_%s.ogg" % klass, "skidClip": a + "skid.ogg", "impactClip": a + "impact.ogg",
            "jet1Clip": a + "jet1.ogg", "jet2Clip": a + "jet2.ogg", "touchGroundClip": a + "touch_ground.ogg",
            "jetStopClip": a + "jet_stop.ogg"}


def car_shape(klass, paint, changes):
    shape = dict(CLASS_SHAPES[klass])
    shape.update(CLASS_DETAILS[klass])
    shape.update(changes)
    shape["paint"] = hexcolor(paint)
    return shape


def car_template(index, klass, paint, changes):
    name = "Car%02d" % index
    shape = car_shape(klass, paint, changes)
    # Wheels flush with the body's sides.
    shape["track"] = round(shape["width"] - shape["wheelWidth"] * 0.8, 3)
    p = name + "/"
    wheels = []
    for corner in ("FL", "FR", "RL", "RR"):
        wheels.append({"name": "Suspension" + corner,
                       "components": [{"type": "XWheelSuspension",
                                       "wheelEntity": p + "Suspension%s/Wheel%s" % (corner, corner)},
                                      wheel_skidmarks(name)],
                       "children": [renderer("Wheel" + corner)]})
    controller = {
        "type": "XCarController",
        "bodyRenderer": p + "Meshes/Body", "glassRenderer": p + "Meshes/Glass",
        "frontRotateCenter": p + "FrontRotateCenter", "backRotateCenter": p + "BackRotateCenter", "COM": p + "COM",
        "wheelFL": p + "SuspensionFL/WheelFL", "wheelFR": p + "SuspensionFR/WheelFR",
        "wheelRL": p + "SuspensionRL/WheelRL", "wheelRR": p + "SuspensionRR/WheelRR",
        "suspensionFL": p + "SuspensionFL", "suspensionFR": p + "SuspensionFR",
        "suspensionRL": p + "SuspensionRL", "suspensionRR": p + "SuspensionRR",
        "nightLightL": p + "Meshes/NightLightL", "nightLightR": p + "Meshes/NightLightR",
        "brakeLightL": p + "Meshes/BrakeLightL", "brakeLightR": p + "Meshes/BrakeLightR",
        "frontLightL": p + "Meshes/FrontLightL", "frontLightR": p + "Meshes/FrontLightR",
        "fxRunNitro": [p + "Meshes/Exhaust/RunFire"],
        "fxAccNitro1": [p + "Meshes/Exhaust/Nitro1"],
        "fxAccNitro2": [p + "Meshes/Exhaust/Nitro2"],
        "fastSpeedFx": p + "FastSpeedFx",
    }
    controller.update(car_clips(klass))
    controller.update({k: v for k, v in CURVES.items()})
    return car_tree(name, shape, controller, wheels, ai_driver(p))


def ai_driver(path, traffic=None):
    """The AI driver every car carries: its steering and brake inputs live on
    the child "AIInputs". A traffic car's driver also holds its own speed."""
    driver = {"type": "XAICar", "steerInput": path + "AIInputs/Steer", "brakeInput": path + "AIInputs/Brake",
              "nosInput": path + "AIInputs/Nitro"}
    if traffic:
        driver.update(obstacleAI=True, **traffic)
    return driver


def ai_inputs():
    return {"name": "AIInputs", "children": [{"name": n, "components": [{"type": "XAICarInput"}]}
                                             for n in ("Steer", "Brake", "Nitro")]}


def car_tree(name, shape, controller, wheels, driver):
    return {
        "name": name,
        "layer": "Vehicle",
        "components": [
            dict(type="XCarModel", **shape),
            {"type": "RigidBody", "mass": 1000, "angularDrag": 0.5, "sleepingAllowed": False},
            {"type": "BoxCollider", "friction": 0.2},
            controller,
            driver,
        ],
        "children": [
            {"name": "Meshes", "children": [
                renderer("Body"), renderer("Glass"), renderer("Trim"), renderer("Lights"),
                night_light("NightLightL", True), night_light("NightLightR", False),
                light("FrontLightL", [1, 0.72, 0.25], 1.5), light("FrontLightR", [1, 0.72, 0.25], 1.5),
                light("BrakeLightL", [1, 0.08, 0.05], 1.1, False, 1.3), light("BrakeLightR", [1, 0.08, 0.05], 1.1, False, 1.3),
                {"name": "Exhaust", "children": [renderer("RunFire", False), renderer("Nitro1", False),
                                                 renderer("Nitro2", False)]},
            ]},
            {"name": "FrontRotateCenter"}, {"name": "BackRotateCenter"}, {"name": "COM"},
            *wheels,
            renderer("MapCarPoint", True, "Camera"),
            # Built active so its particle pool exists from the start; the
            # car's set-up switches it off.
            {"name": "FastSpeedFx", "position": [0, 1.0, 6],
             "components": [{"type": "ParticleSystem", "maxParticles": 60, "emissionRate": 45,
                             "lifetime": [0.25, 0.4], "speed": [30, 40], "size": [0.05, 0.09], "coneAngle": 180,
                             "radius": 2.5, "sizeStart": 1, "sizeEnd": 1, "colorStart": [1, 1, 1, 0.5],
                             "colorEnd": [1, 1, 1, 0], "space": "Local", "blend": "Additive"}]},
            ai_inputs(),
        ],
    }


def showroom_template(index, klass, paint, changes):
    """The car's showroom model (the configuration's `standard`): the same
    shape in its showroom detail, lamps lit, no physics. CenterAxis marks the
    point the turntable turns it about (the middle of its wheel base)."""
    name = "Car%02d_Showroom" % index
    shape = car_shape(klass, paint, changes)
    shape["track"] = round(shape["width"] - shape["wheelWidth"] * 0.8, 3)
    shape["detail"] = "showroom"
    # Smoked glass: under the showroom's lamps a light tint lets the dark
    # cabin show through and the roof seems to float over the body.
    shape["glass"] = [0.03, 0.045, 0.065]
    head, tail = [1, 0.95, 0.85], [1, 0.1, 0.06]
    lamps = [dict(light("FrontLightL", head, 0.9, True, 1.1, True)),
             dict(light("FrontLightR", head, 0.9, True, 1.1, True)),
             dict(light("TailLightL", tail, 0.7, True, 1.0, True), rotation=[0, 180, 0]),
             dict(light("TailLightR", tail, 0.7, True, 1.0, True), rotation=[0, 180, 0])]
    wheels = [{"name": "Suspension" + c, "children": [renderer("Wheel" + c)]} for c in ("FL", "FR", "RL", "RR")]
    return {
        "name": name,
        "components": [dict(type="XCarModel", **shape)],
        "children": [
            {"name": "Meshes", "children": [renderer("Body"), renderer("Glass"), renderer("Trim"), renderer("Lights"),
                                            renderer("Interior"), *lamps]},
            {"name": "CenterAxis"},
            *wheels,
            {"name": "Shadow", "components": [{"type": "BlobShadow", "size": [shape["width"] + 0.5,
                                                                             shape["length"] + 0.6],
                                               "offset": [0, 0.02, 0], "opacity": 0.75}]},
        ],
    }


def traffic_template(index, kind, paint, shape, top_speed, acc, steer):
    """A traffic car: the racers' tree and controller with its own slow
    tuning; its driver re-applies the speed each time it is re-armed."""
    name = "Traffic%02d" % index
    shape = dict(shape)
    shape["paint"] = hexcolor(paint)
    shape["track"] = round(shape["width"] - shape["wheelWidth"] * 0.8, 3)
    tree = car_template(0, "D", paint, {})
    text = json.dumps(tree).replace('"Car00/', '"%s/' % name).replace('"Car00"', '"%s"' % name)
    tree = json.loads(text)
    tree["name"] = name
    model, _, _, controller, _ = tree["components"]
    model.clear()
    model.update(dict(type="XCarModel", **shape))
    controller.update(topSpeedKPH=top_speed, maxAcceleration=acc, maxSteerAngle=steer)
    tree["components"][4] = ai_driver(name + "/", dict(topSpeedKPH=top_speed, maxAcc=acc, maxSteerAngle=steer))
    return tree


def car_effect():
    def flash(name, color):
        return {"name": name, "components": [{"type": "LightSprite", "color": color, "size": 4.0, "intensity": 1.5}]}
    return {"name": "CarEffect", "children": [flash("NitroBlue", [0.3, 0.6, 1]), flash("NitroYellow", [1, 0.85, 0.2])]}


# ---- the car effects of the template registry ----------------------------------

def projector():
    """A car puts it above itself looking down; it lays the blob on the ground
    under the car, sized to the car's collider."""
    return {"name": "Projector", "components": [{"type": "ShadowProjector", "reach": 6}],
            "children": [{"name": "Shadow", "components": [
                {"type": "BlobShadow", "size": [2.2, 4.8], "offset": [0, 0.05, 0], "opacity": 0.7}]}]}


def fx_impact():
    """Sparks thrown along the contact's relative velocity; gone once they die."""
    return {"name": "FxImpact", "components": [
        {"type": "ParticleSystem", "maxParticles": 32, "emissionRate": 0, "bursts": [{"time": 0, "count": 24}],
         "duration": 0.2, "looping": False, "lifetime": [0.2, 0.45], "speed": [4, 9], "size": [0.05, 0.1],
         "coneAngle": 35, "gravity": [0, -9.81, 0], "drag": 1.5, "sizeStart": 1, "sizeEnd": 0.4,
         "colorStart": [1, 0.85, 0.45, 1], "colorEnd": [1, 0.35, 0.1, 0], "blend": "Additive"},
        {"type": "FxAutoDestruct"}]}


def fx_drift_smoke():
    """Tyre smoke under each wheel; the car starts and stops it."""
    return {"name": "FxDriftSmoke", "components": [
        # Small puffs at the contact patch that rise and swell, so the road
        # cuts little of them.
        {"type": "ParticleSystem", "maxParticles": 96, "emissionRate": 55, "playOnAwake": False,
         "lifetime": [0.9, 1.6], "speed": [1.0, 2.5], "size": [0.35, 0.6], "sizeStart": 1, "sizeEnd": 5,
         "coneAngle": 30, "radius": 0.2, "gravity": [0, 1.4, 0], "drag": 1.2,
         "colorStart": [0.86, 0.86, 0.88, 0.42], "colorEnd": [0.8, 0.8, 0.82, 0]}]}


def write(name, template):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(template, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (klass, paint, changes) in enumerate(CARS):
        with open(os.path.join(OUT, "Car%02d.json" % i), "w") as f:
            json.dump(car_template(i, klass, paint, changes), f, indent=1)
            f.write("\n")
        write("Car%02d_Showroom" % i, showroom_template(i, klass, paint, changes))
    for i, (kind, paint, shape, top_speed, acc, steer) in enumerate(TRAFFIC):
        with open(os.path.join(OUT, "Traffic%02d.json" % i), "w") as f:
            json.dump(traffic_template(i, kind, paint, shape, top_speed, acc, steer), f, indent=1)
            f.write("\n")
    with open(os.path.join(OUT, "CarEffect.json"), "w") as f:
        json.dump(car_effect(), f, indent=1)
        f.write("\n")
    write("Projector", projector())
    write("FxImpact", fx_impact())
    write("FxDriftSmoke", fx_drift_smoke())


if __name__ == "__main__":
    main()
