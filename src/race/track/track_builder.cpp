/*
 * Turns a TrackDesc into scene objects: build computes the layout, derives the terrain sampler and
 * the meshes from it, then fills one part after another. Meshes are moved out of TrackMeshes as
 * they are used, so the order of those steps matters. Parts start inactive, and activateContent
 * switches them on once a build and awake have both happened, in either order. readFields builds
 * while the scene loads and refuses a second builder; build called from code replaces the parts of
 * an earlier build. The static instance is set at the end of build and cleared by onDestroy.
 */
#include "race/track/track_builder.h"

#include <functional>

#include "platform/anim/spline.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/occluder.h"
#include "platform/render/primitives.h"
#include "platform/render/texture.h"
#include "race/guide/guide_item.h"
#include "race/road/road_markers.h"
#include "race/road/road_system.h"
#include "race/track/track_items.h"
#include "race/track/track_meshes.h"
#include "race/track/track_rain.h"
#include "race/track/track_scenery.h"
#include "race/track/track_textures.h"
#include "race/track/track_view.h"

using sl::Color;
using sl::Vec3;

sl::Ref<XTrackBuilder> XTrackBuilder::instance;

namespace {

constexpr const char* kRoadSideTag = "RoadSide";
constexpr float kFlagDepth = 3;      // metres of the finish trigger along the road
constexpr float kItemSize = 1.6f;    // pick-up trigger cube, metres
constexpr float kItemLift = 0.02f;   // metres: obstacles stand on the road
constexpr float kPickupLift = 1.2f;  // metres: the pick-up trigger's centre above the road
constexpr const char* kPickupSound = "sfx_pickup";
constexpr const char* kSmashSound = "sfx_city_break";
constexpr float kLampGlowSize = 5;      // metres across a night lamp's glow
constexpr float kWetDarkening = 0.45f;  // share of the colour a soaked road loses
constexpr float kWetSpecular = 0.7f;
constexpr float kWetShininess = 48;
constexpr float kWetReflectivity = 0.55f;
constexpr float kNeonGlowIntensity = 0.55f;

// A negative result becomes 0, so the object lands on layer 0 instead of getting an invalid
// number.
int layer(const char* name) { return std::max(0, sl::Layers::nameToLayer(name)); }

// Uses up the mesh: data is moved into the new Mesh, so a caller that passes std::move must not
// read its own copy afterwards. The renderer is returned so that callers can set unlit, blending
// or gloss on its material.
sl::MeshRenderer* addRenderer(sl::SceneObject* o, sl::MeshData data, std::shared_ptr<sl::Texture> tex,
                              Color color = {1, 1, 1, 1}) {
  auto* mr = o->addComponent<sl::MeshRenderer>();
  if (data.normals.empty()) data.computeFlatNormals();
  mr->mesh = sl::Mesh::create(std::move(data));
  mr->material = sl::Material::make(color);
  mr->material->texture = std::move(tex);
  return mr;
}

// Adds a registered game component by type name with designer fields, so the
// track can place components of Parts built separately (the track items).
sl::Component* addByName(sl::SceneObject* o, const std::string& type, const sl::Json& fields,
                         const std::string& file) {
  auto& reg = sl::ComponentRegistry::instance();
  // An unregistered type is skipped without an error: the object keeps its collider and model but
  // gets no behaviour.
  if (!reg.has(type)) return nullptr;
  sl::Component* c = o->addComponent(reg.create(type));
  std::vector<std::function<void()>> none;
  // The reference lookup finds nothing, and callbacks put into none are dropped without being run.
  // Fields passed here must therefore be plain values, not references to other objects.
  sl::FieldReader r(fields, file, *o, none, [](const std::string&) { return nullptr; });
  c->readFields(r);
  return c;
}

sl::SceneObject* child(sl::SceneObject* parent, const std::string& name) {
  return parent->world().createObject(name, &parent->transform());
}

void place(sl::SceneObject* o, const TrackSlot& s) {
  o->transform().setPositionAndRotation(s.position, s.rotation);
}

}  // namespace

void XTrackBuilder::readFields(sl::FieldReader& r) {
  r.field("track", track);
  if (track.empty()) r.fail("track", "names no track file");
  // The race, the cameras and the road queries all take the scene's one track.
  if (XTrackBuilder* other = instance.get(); other && other != this)
    r.fail("track", "the scene has a track already, built by '" + other->object().path() + "'");
  build(track);
}

void XTrackBuilder::awake() {
  awoken_ = true;
  activateContent();
}

void XTrackBuilder::onDestroy() {
  // Only the builder that instance names may clear it. One that was replaced by a later build
  // elsewhere must not wipe the newer track when it goes.
  if (instance.get() == this) instance.reset();
}

// Called from both awake and build, so whichever comes second switches the parts on. A rebuild
// after awake shows its parts at the end of that same build.
void XTrackBuilder::activateContent() {
  if (!awoken_) return;
  for (auto& p : parts_)
    if (p) p->setActive(true);
}

// The object is switched off before it gets any component, so what the build adds waits for
// activateContent. Listing it in parts_ lets the next build remove it.
sl::SceneObject* XTrackBuilder::part(const char* name) {
  sl::SceneObject* o = world().createObject(name, &transform());
  o->setActive(false);
  parts_.push_back(o->ref());
  return o;
}

XRoadSystem* XTrackBuilder::roadSystem() const { return road_.get(); }

void XTrackBuilder::build(const std::string& name) {
  track = name;
  // The file is loaded and checked before the other overload destroys the old parts, so bad data
  // leaves the present track standing, although track already holds the new name.
  build(loadTrackDesc(name));
}

namespace {

// ---- the pieces -----------------------------------------------------------------

struct Ctx {
  // Both references point at the builder's own desc_ and layout_. A Ctx lasts for one build call,
  // so helpers must not keep it.
  const TrackDesc& d;
  const TrackLayout& l;
  std::function<float(const Vec3&)> ground;
};

// A wet surface: darker, with a sharp highlight of the sun and the sky
// mirrored at grazing angles (the mesh shader's specular variant).
void wetten(sl::Material& m, float wetness) {
  if (wetness <= 0) return;
  // Wetness 0.5 scales the colour by 1 - 0.45 * 0.5 = 0.775 and gives specular 0.35. Shininess
  // does not scale: a damp road has a weaker highlight, not a wider one.
  float dark = 1 - kWetDarkening * wetness;
  m.color = Color(m.color.r * dark, m.color.g * dark, m.color.b * dark, m.color.a);
  m.specular = kWetSpecular * wetness;
  m.shininess = kWetShininess;
  m.reflectivity = kWetReflectivity * wetness;
}

XRoadSystem* buildRoadSystem(sl::SceneObject* o, const Ctx& c, sl::MeshRenderer* lowest) {
  auto* spline = o->addComponent<sl::SplinePath>();
  spline->spline.setPoints(c.l.splinePoints, true, c.l.splineUps);
  auto* road = o->addComponent<XRoadSystem>();
  road->antiClockwise = c.d.antiClockwise;
  road->lowestRoad = lowest->ref<sl::MeshRenderer>();
  for (const Vec3& p : c.l.pathNodes) road->AddPathNode(p);
  // AddStartingPoint takes only the position, so place follows to give the new object the slot's
  // rotation.
  for (const TrackSlot& s : c.l.startingPoints) place(road->AddStartingPoint(s.position), s);
  sl::SceneObject* regions = road->AddRegionRoot();
  for (size_t i = 0; i < c.d.brakeRegions.size(); ++i) {
    const TrackBrakeRegion& b = c.d.brakeRegions[i];
    sl::SceneObject* r = child(regions, "BrakeRegion " + std::to_string(i));
    TrackSlot f = c.l.frameAt(b.at, 0, 2, true);
    place(r, f);
    auto* box = r->addComponent<sl::BoxCollider>();
    // The box reaches 1 m past the road on both sides: a half width of 6 gives 14 m. It is 5 m
    // high around a point 2 m up, so it also dips 0.5 m below the surface.
    box->size = {c.l.at(b.at * c.l.length).halfWidth * 2 + 2, 5, b.length};
    r->addComponent<XRoadBrakeRegion>()->maxSpeedKPH = b.maxSpeedKPH;
  }
  return road;
}

// Moves the road mesh out of m but only copies the kerbs and shoulders, which build still has to
// draw. It must therefore run before those two are moved away. The returned asphalt renderer
// becomes the road system's lowestRoad.
sl::MeshRenderer* buildRoad(sl::SceneObject* o, const Ctx& c, TrackMeshes& m) {
  o->setLayer(layer("Road"));
  // One collider for everything a wheel may roll on.
  sl::MeshData surface = m.road;
  surface.append(m.kerbs);
  surface.append(m.shoulders);
  auto* col = o->addComponent<sl::MeshCollider>();
  col->setMesh(surface.positions, surface.indices);
  auto* mr = addRenderer(o, std::move(m.road), track_textures::asphalt(c.d.lanes));
  wetten(*mr->material, c.d.environment.wetness);
  return mr;
}

// One mesh draws the barriers, while collisions use a separate box child for each BarrierBox.
void buildBarriers(sl::SceneObject* o, const Ctx& c, TrackMeshes& m) {
  auto* mr = addRenderer(o, std::move(m.barriers), track_textures::barrier());
  mr->material->doubleSided = true;
  int idx = 0;
  for (const BarrierBox& b : m.barrierBoxes) {
    sl::SceneObject* box = child(o, "Barrier " + std::to_string(idx++));
    box->setTag(kRoadSideTag);
    box->transform().setPositionAndRotation(b.centre, b.rotation);
    box->addComponent<sl::BoxCollider>()->size = b.size;
  }
  (void)c;
}

// The sky's sun and the light take their direction from one vector, so the drawn sun and the
// shading agree. That vector is normalized here and must not be zero; the parser refuses anything
// shorter than 0.001.
void buildEnvironment(sl::SceneObject* env, sl::SceneObject* sun, const TrackEnvironment& e) {
  auto* se = env->addComponent<sl::SceneEnvironment>();
  sl::EnvironmentSettings& s = se->settings;
  s.skyTop = e.skyTop, s.skyHorizon = e.skyHorizon, s.skyGround = e.skyGround;
  s.sunColor = e.sunColor, s.sunSize = e.night ? 0.6f : 1.f;
  s.night = e.night;
  s.ambientSky = e.ambientSky, s.ambientGround = e.ambientGround;
  s.fog = true, s.fogColor = e.fogColor, s.fogStart = e.fogStart, s.fogEnd = e.fogEnd;
  // When the sun stands almost straight up or down, the usual up vector is nearly parallel to the
  // light's direction and cannot fix its roll, so forward replaces it below. The night preset
  // {-0.3, 0.7, 0.4} normalizes to y = 0.81, under the 0.99 limit, and keeps the usual up.
  s.sunDirection = glm::normalize(e.sunDirection);
  // The light shines along its forward, away from the sun.
  sun->transform().setRotation(
      sl::lookRotation(-s.sunDirection, std::abs(s.sunDirection.y) > 0.99f ? sl::kForward : sl::kUp));
  auto* light = sun->addComponent<sl::Light>();
  light->color = e.sunColor;
  light->intensity = e.sunIntensity;
}

// Places what the three-argument overload generates. A mesh without vertices gets no child object,
// and the others are moved out of s.
void buildScenery(sl::SceneObject* o, const Ctx& c) {
  o->setLayer(layer("Scenery"));
  SceneryMeshes s = buildScenery(c.l, c.d, c.ground);
  bool night = c.d.environment.night;
  if (!s.buildings.positions.empty()) {
    sl::SceneObject* b = child(o, "Buildings");
    auto* mr = addRenderer(b, std::move(s.buildings), track_textures::facade(night));
    mr->material->unlit = night;  // lit windows glow at night
    b->addComponent<sl::Occluder>()->boxes = std::move(s.buildingOccluders);
  }
  if (!s.props.positions.empty()) addRenderer(child(o, "Props"), std::move(s.props), nullptr);
  if (!s.signs.positions.empty()) {
    auto* mr = addRenderer(child(o, "Signs"), std::move(s.signs), track_textures::chevron());
    mr->material->doubleSided = true;
  }
  if (!s.concrete.positions.empty())
    addRenderer(child(o, "Structures"), std::move(s.concrete), track_textures::ground("concrete"));
  if (!s.lake.positions.empty()) {
    auto* mr = addRenderer(child(o, "Reservoir"), std::move(s.lake), track_textures::water());
    mr->material->specular = 0.6f;
    mr->material->shininess = 64;
  }
  for (size_t i = 0; i < s.neon.size(); ++i) {
    NeonBoards& n = s.neon[i];
    auto* mr = addRenderer(child(o, "Neon " + std::to_string(i)), std::move(n.mesh),
                           track_textures::sign(n.brand, 0x120818, n.ink));
    mr->material->unlit = true;
    mr->material->doubleSided = true;
  }
  for (size_t i = 0; i < s.billboards.size(); ++i) {
    PrintedBoards& b = s.billboards[i];
    auto* mr = addRenderer(child(o, "Billboard " + std::to_string(i)), std::move(b.mesh),
                           track_textures::sign(b.brand, b.paper, b.ink));
    mr->material->unlit = night;  // floodlit at night
    // Unlit boards ignore the dark scene light, so their colour is cut to 0.8 to tone them down.
    if (night) mr->material->color = {0.8f, 0.8f, 0.8f, 1};
  }
  if (night && !s.wetGlow.positions.empty()) {
    auto* mr = addRenderer(child(o, "WetGlow"), std::move(s.wetGlow), nullptr);
    // Adds to the colours beneath, so the glow brightens the road instead of covering it.
    mr->material->blend = sl::BlendMode::Additive;
    mr->material->unlit = true;
  }
  sl::SceneObject* glows = nullptr;
  for (size_t i = 0; i < s.glows.size(); ++i) {
    const SceneryGlow& gl = s.glows[i];
    // A skipped glow still uses up its index, so names can have gaps: if glow 0 is for night only,
    // a day track starts at "Glow 1".
    if (gl.nightOnly && !night) continue;
    if (!glows) glows = child(o, "Glows");
    sl::SceneObject* g = child(glows, "Glow " + std::to_string(i));
    g->transform().setPosition(gl.p);
    auto* ls = g->addComponent<sl::LightSprite>();
    ls->color = gl.color;
    ls->size = gl.size;
    if (gl.nightOnly) ls->intensity = kNeonGlowIntensity;
  }
  if (night && !s.lampHeads.empty()) {
    sl::SceneObject* lamps = child(o, "Lamps");
    for (size_t i = 0; i < s.lampHeads.size(); ++i) {
      sl::SceneObject* g = child(lamps, "Lamp " + std::to_string(i));
      g->transform().setPosition(s.lampHeads[i]);
      auto* ls = g->addComponent<sl::LightSprite>();
      ls->color = Color(1, 0.82f, 0.5f, 1);
      ls->size = kLampGlowSize;
    }
  }
}

// The board's pose comes from the gantry in world space; the parent only decides when it is shown.
sl::SceneObject* signBoard(sl::SceneObject* parent, const char* name, const GantryMeshes& g, const char* word,
                           unsigned bg, unsigned ink) {
  sl::SceneObject* o = child(parent, name);
  o->transform().setPositionAndRotation(g.signCentre, g.rotation);
  sl::MeshData quad = sl::makeBox({g.signSize.x, g.signSize.y, 0.12f});
  // The box is centred on 0, so p.x / g.signSize.x runs from -0.5 to 0.5. At the +x edge u is 0 on
  // the +z face and 1 on the -z face. On both faces v is 0 at the top and 1 at the bottom.
  for (size_t i = 0; i < quad.positions.size(); ++i) {
    const Vec3& p = quad.positions[i];
    // The word reads left to right from either side: seen from +z the board's
    // +x lies on the viewer's left.
    float u = p.z < 0 ? 0.5f + p.x / g.signSize.x : 0.5f - p.x / g.signSize.x;
    quad.uvs[i] = {u, 0.5f - p.y / g.signSize.y};
  }
  auto* mr = addRenderer(o, std::move(quad), track_textures::sign(word, bg, ink));
  mr->material->unlit = true;
  return o;
}

void buildFinish(sl::SceneObject* o, const Ctx& c) {
  GantryMeshes g = buildGantry(c.l);
  sl::SceneObject* frame = child(o, "Gantry");
  frame->setLayer(layer("Scenery"));
  addRenderer(frame, std::move(g.frame), nullptr);
  auto* banner = addRenderer(child(o, "Banner"), std::move(g.banner), track_textures::checker());
  banner->material->unlit = true;
  // The finish-line flag: a trigger across the road, with the gantry's signs.
  sl::SceneObject* flag = child(o, "EndFlag");
  flag->setLayer(layer("Item"));
  TrackSlot f = c.l.frameAt(c.d.grid.at, 0, 2.5f);
  place(flag, f);
  auto* trig = flag->addComponent<sl::BoxCollider>();
  // The box is 5 m high and centred 2.5 m up, so it stands on the road. A half width of 6 with an
  // edge of 4 makes it 12 + 8 = 20 m wide.
  trig->size = {c.l.at(c.l.startS).halfWidth * 2 + c.l.edge * 2, 5, kFlagDepth};
  trig->setTrigger(true);
  sl::SceneObject* display = child(flag, "display");
  // Both boards share one pose, so only one should be active at a time. As built, switching
  // display on shows FINISH; LAP2 has to be switched on by itself.
  signBoard(display, "LAP2", g, "LAP 2", 0xffd21f, 0x151515)->setActive(false);
  signBoard(display, "FINISH", g, "FINISH", 0xf5f5f5, 0x151515);
  display->setActive(false);  // the flag shows it once the first lap is under way
  // iType tells the Item what it is: 2 for this flag, 1 for obstacles, 0 for blue pick-ups and 3
  // for yellow ones.
  addByName(flag, "Item", {{"iType", 2}}, c.d.file);
}

void buildObstacle(sl::SceneObject* item, const TrackPlacement& it, size_t i, const Ctx& c) {
  // Off the items' layer: wheels do not ride on them, and the wheels' ground
  // rays keep their short list of road and item colliders.
  item->setLayer(layer("Obstacle"));
  // The item's index plus the scenery seed varies the model from item to item, yet gives the same
  // number whenever this track is built.
  ItemModel model = obstacleModel(it.kind, static_cast<unsigned>(i) + c.d.scenery.seed);
  place(item, c.l.frameAt(it.at, it.lateral, kItemLift));
  addRenderer(item, std::move(model.mesh), nullptr);
  auto* box = item->addComponent<sl::BoxCollider>();
  box->size = model.boxSize;
  box->setCenter(model.boxCentre);
  item->addComponent<sl::RigidBody>()->setMass(model.mass);
  addByName(item, "Item", {{"iType", 1}, {"hitCarSndName", kSmashSound}}, c.d.file);
}

void buildPickup(sl::SceneObject* item, const TrackPlacement& it, const Ctx& c) {
  // Any type other than NitroBlue ends up as the yellow canister with iType 3. From a parsed file
  // that can only be NitroYellow, as obstacles have gone to buildObstacle.
  const bool blue = it.type == "NitroBlue";
  place(item, c.l.frameAt(it.at, it.lateral, kPickupLift));
  auto* trig = item->addComponent<sl::BoxCollider>();
  // The cube is twice kItemSize, 3.2 m on a side. Centred 1.2 m up, it reaches from 0.4 m below
  // the road to 2.8 m above it.
  trig->size = Vec3(kItemSize * 2);
  trig->setTrigger(true);
  addByName(item, "Item", {{"iType", blue ? 0 : 3}, {"hitCarSndName", kPickupSound}}, c.d.file);
  // The canister turns and bobs on a child, so the trigger stays put.
  sl::SceneObject* model = child(item, "Model");
  model->setLayer(layer("Item"));
  // Half a metre below the trigger's centre, which puts the canister about 0.7 m above the road.
  model->transform().setLocalPosition({0, -0.5f, 0});
  auto* mr = addRenderer(model, nitroModel(blue), nullptr);
  const Color glow = blue ? Color(0.2f, 0.6f, 1.f, 0.55f) : Color(1.f, 0.8f, 0.15f, 0.55f);
  mr->material->emission = glow;
  addByName(model, "ItemSpin", sl::Json::object(), c.d.file);
}

void buildItems(sl::SceneObject* o, const Ctx& c) {
  o->setLayer(layer("Item"));
  for (size_t i = 0; i < c.d.items.size(); ++i) {
    const TrackPlacement& it = c.d.items[i];
    sl::SceneObject* item = child(o, it.type + " " + std::to_string(i));
    // Set before the branch, because buildObstacle replaces it with the Obstacle layer.
    item->setLayer(layer("Item"));
    if (it.type == "Obstacle")
      buildObstacle(item, it, i, c);
    else
      buildPickup(item, it, c);
  }
}

// The tutorial's guide volumes: a trigger wall across the road and its
// shoulders, so the player's car cannot pass one by.
void buildGuides(sl::SceneObject* o, const Ctx& c) {
  o->setLayer(layer("Item"));
  for (size_t i = 0; i < c.d.guides.size(); ++i) {
    const TrackPlacement& g = c.d.guides[i];
    sl::SceneObject* v = child(o, "Guide " + std::to_string(i) + " " + g.type);
    v->setLayer(layer("Item"));
    place(v, c.l.frameAt(g.at, 0, 2.5f));
    auto* trig = v->addComponent<sl::BoxCollider>();
    trig->size = {c.l.at(g.at * c.l.length).halfWidth * 2 + c.l.edge * 2, 5, kFlagDepth};
    trig->setTrigger(true);
    addByName(v, "GuideItem", {{"guideType", GuideItem::typeFromName(g.type)}}, c.d.file);
  }
}

void buildTraffic(sl::SceneObject* o, const Ctx& c) {
  for (size_t i = 0; i < c.d.traffic.size(); ++i) {
    const TrackPlacement& t = c.d.traffic[i];
    sl::SceneObject* p = child(o, "Point " + std::to_string(i));
    TrackSlot s = c.l.frameAt(t.at, t.lateral, TrackLayout::kSlotLift, true);
    // Multiplying on the right turns the slot about its own up axis, so on a banked road the point
    // still lies flat on the surface and only its heading is reversed.
    if (!t.clockwise) s.rotation = s.rotation * sl::angleAxis(180, sl::kUp);
    place(p, s);
  }
}

void buildStartCams(sl::SceneObject* o, const Ctx& c) {
  sl::SceneObject* focus = child(o, "Focus");
  // Looks one row spacing behind the first row: with firstRow 8 and rowSpacing 10 that is 18 m
  // behind the line.
  focus->transform().setPosition(c.l.gridPoint({-c.d.grid.firstRow - c.d.grid.rowSpacing, 0, 1}));
  for (size_t k = 0; k < c.d.startCams.size(); ++k) {
    sl::SceneObject* cam = child(o, "Cam" + std::to_string(k));
    const TrackCamPath& path = c.d.startCams[k];
    for (size_t i = 0; i < path.points.size(); ++i) {
      sl::SceneObject* p = child(cam, "P" + std::to_string(i));
      Vec3 at = path.points[i];
      Vec3 pos = c.l.gridPoint({at.x, at.y, 0});
      // The height is measured from the road's centre line at that distance, not from the grid. A
      // point {-20, 5, 3} is 20 m behind the line, 5 m to the side and 3 m above the road there,
      // even if the road slopes.
      pos.y = c.l.at(c.l.startS + at.x * c.l.raceDir).centre.y + at.z;
      p->transform().setPosition(pos);
    }
  }
}

void buildWater(sl::SceneObject* o, const Ctx& c) {
  o->setLayer(layer("Scenery"));
  sl::MeshData plane = sl::makePlane({4000, 4000}, 16, {160, 160});
  Vec3 mid(0);
  for (const TrackSection& s : c.l.sections) mid += s.centre;
  // Needs at least one section, or this divides by zero. Only x and z of the mean are used, to
  // centre the sea under the track.
  mid /= static_cast<float>(c.l.sections.size());
  o->transform().setPosition({mid.x, c.d.scenery.waterLevel, mid.z});
  auto* mr = addRenderer(o, std::move(plane), track_textures::water());
  mr->material->specular = c.d.scenery.waterGloss;  // 0: no per-pixel shading, the cheap sea
  mr->material->shininess = 64;
}

}  // namespace

void XTrackBuilder::build(const TrackDesc& desc) {
  // The old parts go at once, before new ones are made, so two tracks never stand together.
  // References whose object is already gone are skipped.
  for (auto& p : parts_)
    if (p) world().destroyImmediate(p.get());
  parts_.clear();
  // The description is copied first because the Ctx and the layout work from the member, so the
  // caller's desc need not outlive this call.
  desc_ = desc;
  layout_ = computeTrackLayout(desc_);
  Ctx c{desc_, layout_, makeTerrainSampler(layout_, desc_)};
  // The steps below empty m piece by piece. buildRoad comes first because its collider needs the
  // kerbs and shoulders while they are still there.
  TrackMeshes m = buildTrackMeshes(layout_, desc_);

  sl::SceneObject* roadObj = part("Road");
  sl::MeshRenderer* lowest = buildRoad(roadObj, c, m);
  sl::SceneObject* kerbs = part("Kerbs");
  kerbs->setLayer(layer("Road"));
  wetten(*addRenderer(kerbs, std::move(m.kerbs), track_textures::kerb())->material,
         desc_.environment.wetness);
  sl::SceneObject* shoulders = part("Shoulders");
  shoulders->setLayer(layer("Road"));
  addRenderer(shoulders, std::move(m.shoulders), track_textures::ground(desc_.scenery.shoulder));
  buildBarriers(part("Barriers"), c, m);
  if (!m.structure.positions.empty()) {
    sl::SceneObject* st = part("Structure");
    st->setLayer(layer("Scenery"));
    addRenderer(st, std::move(m.structure), track_textures::ground("concrete"));
  }
  sl::SceneObject* terrain = part("Terrain");
  terrain->setLayer(layer("Scenery"));
  // The ground last among opaque surfaces: most of it lies under the road,
  // the buildings and the scenery, whose depth then rejects it unshaded.
  const std::string& groundKind = desc_.scenery.ground;
  // With cliffs the ground texture becomes rock whatever the file names, except that granite stays
  // granite: grass with cliffs draws as rock.
  addRenderer(terrain, std::move(m.terrain),
              track_textures::ground(desc_.scenery.cliffs && groundKind != "granite" ? "rock" : groundKind))
      ->material->renderQueue = 1;
  if (desc_.scenery.water) buildWater(part("Water"), c);
  buildScenery(part("Scenery"), c);
  buildFinish(part("Finish"), c);
  buildItems(part("Items"), c);
  buildTraffic(part("TrafficPoints"), c);
  if (!desc_.guides.empty()) buildGuides(part("Guides"), c);
  buildStartCams(part("StartCams"), c);
  buildEnvironment(part("Environment"), part("Sun"), desc_.environment);
  if (desc_.environment.rain > 0) part("Rain")->addComponent<XTrackRain>()->setup(desc_.environment.rain);
  // The road system last: its creation call reads the spline and the road's bounds.
  road_ = buildRoadSystem(part("RoadSystem"), c, lowest)->ref<XRoadSystem>();
  // Set after the parts are built, so a first build that throws leaves no half-built track here,
  // and before they are switched on, so code that runs on activation can find the track.
  instance = ref<XTrackBuilder>();
  activateContent();
}

// Scenes name components by these strings, so this must run before a race scene is loaded.
void registerTrackComponents() {
  registerRoadComponents();
  sl::ComponentRegistry::instance().add<XTrackBuilder>("XTrackBuilder");
  sl::ComponentRegistry::instance().add<XTrackView>("XTrackView");
}
