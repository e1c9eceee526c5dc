// XCarModel: builds a car's low-poly look from its shape parameters when the
// car is created, and puts the marker points, wheels, suspensions, lights and
// the body collider where those parameters say. It must be the first
// component of the car's root so that everything else sees the built car.
// docs/cars.md describes the parameters and how each class uses them.
//
// The car's tree (names the car templates give; a part that is missing is
// skipped):
//   Meshes/{Body, Glass, Trim, Lights}   mesh renderers (body paint, glass,
//                                        dark trim, light lenses)
//   Meshes/Interior                      seats and dashboard (showroom only)
//   Meshes/{NightLightL/R, BrakeLightL/R, FrontLightL/R, TailLightL/R}
//   Meshes/Exhaust/{RunFire, Nitro1, Nitro2}
//   FrontRotateCenter, BackRotateCenter, COM, MapCarPoint, FastSpeedFx, CenterAxis
//   SuspensionFL/WheelFL, SuspensionFR/WheelFR, SuspensionRL/WheelRL, SuspensionRR/WheelRR
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

// How finely a car is built: the race model is cheap enough for a grid of
// racers and traffic; the showroom model stands alone under the turntable
// light (rounder body and wheels, see-through glass, an interior).
enum class CarDetail { Race, Showroom };

struct CarShape {
  // Body (metres): the lower hull, from the ground clearance up.
  float length = 4.3f, width = 1.85f, bodyHeight = 0.62f, clearance = 0.2f;
  float noseLength = 0.9f;     // the bonnet's slope, from the front bumper back
  float noseHeight = 0.55f;    // share of bodyHeight at the front bumper
  float tailLength = 0.35f;    // the boot lid's slope
  float tailHeight = 0.8f;     // share of bodyHeight at the rear bumper
  float tumblehome = 0.06f;    // metres the hull narrows at its top on each side
  float noseTaper = 0.1f;      // metres the hull narrows at the front bumper, each side (plan view)
  float tailTaper = 0.06f;     // the same at the rear bumper
  float fenderHeight = 0.03f;  // metres the wheel arches rise over the hull's line
  float archGap = 0.05f;       // between the tyre and its arch
  // Cabin (glass house) on top of the hull.
  float cabinLength = 2.0f, cabinHeight = 0.5f;
  float cabinOffset = -0.2f;  // z of the cabin's centre
  float windshield = 0.75f;   // slope of the windscreen, metres of z
  float rearWindow = 0.55f;   // slope of the rear window
  float cabinInset = 0.16f;   // narrowing of the roof on each side
  // Aero and details; 0 leaves a part out.
  float spoilerHeight = 0;  // a wing on two struts over the tail
  float spoilerDepth = 0.3f;
  float ducktail = 0;       // a lip rising from the boot lid's end
  float splitter = 0;       // metres the front splitter reaches out
  float sideSkirt = 0.04f;  // metres the dark skirts stick out
  float scoopHeight = 0;    // bonnet scoop
  float roofScoop = 0;      // engine intake on the roof (mid-engined cars)
  int diffuserFins = 0;     // vertical fins of the rear diffuser
  int sideVents = 0;        // slats of the intake ahead of each rear wheel
  int bonnetVents = 0;      // slats on the bonnet
  bool roofRack = false;    // a rally light pod on the roof
  // Lights: 0 round pairs, 1 wide clusters, 2 thin slits.
  int headlightStyle = 1, tailLightStyle = 1;
  bool tailLightBar = false;  // a lit strip across the tail between the clusters
  int exhausts = 2;           // tips: 1, 2 (one each side) or 4
  // Wheels.
  float wheelRadius = 0.33f, wheelWidth = 0.24f;
  int rimSpokes = 5;
  float wheelBase = 2.6f;  // front to rear axle
  float track = 1.6f;      // wheel centre to wheel centre across
  float comHeight = 0.45f, comForward = 0.05f;
  sl::Color paint{0.8f, 0.1f, 0.1f, 1};
  sl::Color trim{0.08f, 0.08f, 0.09f, 1};
  sl::Color rim{0.75f, 0.76f, 0.78f, 1};
  sl::Color glass{0.08f, 0.12f, 0.18f, 1};
  sl::Color interior{0.16f, 0.15f, 0.15f, 1};
  CarDetail detail = CarDetail::Race;
};

// Where the lamps sit, shared by the lens meshes and the light sprites.
struct CarLamps {
  sl::Vec3 head{0}, tail{0};  // the right-hand lamp; the left one mirrors x
  sl::Vec3 exhaust{0};        // the right-hand (or only) tip's mouth
};
CarLamps carLamps(const CarShape& s);

class XCarModel : public sl::Component {
 public:
  CarShape shape;

  void readFields(sl::FieldReader& r) override;
  // Builds the meshes and places the parts (done when the car is created).
  void build();

  // The mesh builders (src/vehicle/car_mesh.cpp), for tools and tests.
  static sl::MeshData bodyMesh(const CarShape& s);
  static sl::MeshData glassMesh(const CarShape& s);
  static sl::MeshData trimMesh(const CarShape& s);
  static sl::MeshData lightsMesh(const CarShape& s);
  static sl::MeshData wheelMesh(const CarShape& s);
  static sl::MeshData interiorMesh(const CarShape& s);

 protected:
  void awake() override { build(); }

 private:
  bool built_ = false;
};
