// XCarModel: builds a car's low-poly look from its shape parameters when the
// car is created, and puts the marker points, wheels, suspensions, lights and
// the body collider where those parameters say. It must be the first
// component of the car's root so that everything else sees the built car.
//
// The car's tree (names the car template gives):
//   Meshes/{Body, Glass, Trim, Lights}   mesh renderers (body paint, glass,
//                                        dark trim, light lenses)
//   Meshes/{HeadLightL/R, NightLightL/R, BrakeLightL/R, FrontLightL/R}
//   Meshes/Exhaust/{RunFire, Nitro1, Nitro2}
//   FrontRotateCenter, BackRotateCenter, COM, MapCarPoint, FastSpeedFx
//   SuspensionFL/WheelFL, SuspensionFR/WheelFR, SuspensionRL/WheelRL, SuspensionRR/WheelRR
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

struct CarShape {
  // Body (metres): the lower hull, from the ground clearance up.
  float length = 4.3f, width = 1.85f, bodyHeight = 0.62f, clearance = 0.2f;
  float noseLength = 0.9f;   // the bonnet's slope, from the front bumper back
  float noseHeight = 0.55f;  // share of bodyHeight at the front bumper
  float tailLength = 0.35f;  // the boot lid's slope
  float tailHeight = 0.8f;   // share of bodyHeight at the rear bumper
  float tumblehome = 0.06f;  // metres the hull narrows at its top on each side
  // Cabin (glass house) on top of the hull.
  float cabinLength = 2.0f, cabinHeight = 0.5f;
  float cabinOffset = -0.2f;  // z of the cabin's centre
  float windshield = 0.75f;   // slope of the windscreen, metres of z
  float rearWindow = 0.55f;   // slope of the rear window
  float cabinInset = 0.16f;   // narrowing of the roof on each side
  // Extras.
  float spoilerHeight = 0;  // 0: none
  float spoilerDepth = 0.3f;
  float sideSkirt = 0.04f;  // metres the dark skirts stick out
  float scoopHeight = 0;    // bonnet scoop; 0: none
  // Wheels.
  float wheelRadius = 0.33f, wheelWidth = 0.24f;
  float wheelBase = 2.6f;  // front to rear axle
  float track = 1.6f;      // wheel centre to wheel centre across
  float comHeight = 0.45f, comForward = 0.05f;
  sl::Color paint{0.8f, 0.1f, 0.1f, 1};
  sl::Color trim{0.08f, 0.08f, 0.09f, 1};
  sl::Color rim{0.75f, 0.76f, 0.78f, 1};
  sl::Color glass{0.08f, 0.12f, 0.18f, 1};
};

class XCarModel : public sl::Component {
 public:
  CarShape shape;

  void readFields(sl::FieldReader& r) override;
  // Builds the meshes and places the parts (done when the car is created).
  void build();

  // The mesh builders, for tools and tests.
  static sl::MeshData bodyMesh(const CarShape& s);
  static sl::MeshData glassMesh(const CarShape& s);
  static sl::MeshData trimMesh(const CarShape& s);
  static sl::MeshData lightsMesh(const CarShape& s);
  static sl::MeshData wheelMesh(const CarShape& s);

 protected:
  void awake() override { build(); }

 private:
  bool built_ = false;
};
