/*
 * Enters the vehicle component types into the shared component registry, each under a string equal
 * to its class name, after making sure the physics components are there.
 */
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "vehicle/car_camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/car_input.h"
#include "vehicle/car_keyboard_input.h"
#include "vehicle/car_light_ray.h"
#include "vehicle/car_model.h"
#include "vehicle/headlight_pool.h"
#include "vehicle/sandbox.h"
#include "vehicle/skidmarks.h"
#include "vehicle/wheel_suspension.h"

// The presence of "RigidBody" alone decides whether the physics set is added, so registering that
// one type separately beforehand would leave the others out. A new vehicle component needs its own
// line here to be found by name.
void registerVehicleComponents() {
  auto& r = sl::ComponentRegistry::instance();
  // Cars need bodies and colliders; registering twice is harmless.
  if (!r.has("RigidBody")) sl::registerPhysicsComponents();
  r.add<XCarController>("XCarController");
  r.add<XCarModel>("XCarModel");
  r.add<XWheelSuspension>("XWheelSuspension");
  r.add<XCarInput>("XCarInput");
  r.add<XCarButtonInput>("XCarButtonInput");
  r.add<XCarTiltInput>("XCarTiltInput");
  r.add<XAICarInput>("XAICarInput");
  r.add<XInputDevice>("XInputDevice");
  r.add<XCarKeyboardInput>("XCarKeyboardInput");
  r.add<XSkidmarks>("XSkidmarks");
  r.add<XWheelSkidmarks>("XWheelSkidmarks");
  r.add<CarLightRay>("CarLightRay");
  r.add<XHeadlightPool>("XHeadlightPool");
  r.add<XSandboxDriver>("XSandboxDriver");
  r.add<XCarCamera>("XCarCamera");
  r.add<XOverviewCamera>("XOverviewCamera");
}
