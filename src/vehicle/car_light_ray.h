// The light-beam sprite of a headlight: a long additive quad whose up axis
// runs along the beam. Every frame it turns about that axis to face the
// camera; every physics step its alpha follows `curve` at the angle between
// the beam and the camera's view (a beam seen side-on looks different from
// one seen along its length).
#pragma once

#include "platform/anim/curve.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Camera;
class MeshRenderer;
}  // namespace sl

class CarLightRay : public sl::Component {
 public:
  float maxAngle = 75;                     // degrees: the curve's time 1
  sl::AnimationCurve curve;                // alpha at angle / maxAngle
  sl::Ref<sl::MeshRenderer> meshRenderer;  // the beam (this object's renderer when empty)
  sl::Camera* mainCam = nullptr;           // the scene's main camera, taken before the first frame
  // The beam built when the renderer has no mesh: metres along and across its far end.
  float length = 10, width = 2.2f;

  void readFields(sl::FieldReader& r) override;
  // The alpha for the camera's current view (the physics step applies it).
  float beamAlpha() const;

 protected:
  void start() override;
  void update() override;
  void physicsStep() override;

 private:
  sl::Camera* camera();
};
