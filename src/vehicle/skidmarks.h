// Tyre marks on the road. One XSkidmarks manager per scene keeps every mark
// section of every wheel in a fixed ring and rebuilds one mesh from it after
// the frame's updates whenever a section was added; each wheel's
// XWheelSkidmarks adds a section every physics step while its car slides, so
// a strip breaks as soon as one step does not slide. The ring overwrites its
// oldest sections once it is full.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class RigidBody;
class MeshRenderer;
class Mesh;
class World;
}  // namespace sl
class XCarController;
class XWheelSuspension;

// One ring entry: a point of a strip, in world space.
struct markSection {
  sl::Vec3 pos{0};      // centre, already lifted off the road
  sl::Vec3 normal{0};   // road normal
  sl::Vec4 tangent{0};  // side direction of the strip, w = 1
  sl::Vec3 posl{0}, posr{0};
  float intensity = 0;  // opacity, 0 … 1
  int lastIndex = -1;   // running number of the strip's previous section; -1 starts a strip
};

class XSkidmarks : public sl::Component {
 public:
  int maxMarks = 1024;         // ring size in sections
  float markWidth = 0.275f;    // metres
  float groundOffset = 0.02f;  // lift above the road along its normal, metres
  int numMarks = 0;            // running number of the next section (the slot is numMarks % maxMarks)
  std::vector<markSection> skidmarks;
  bool updated = false;  // a section was added since the last rebuild

  void readFields(sl::FieldReader& r) override;
  // Adds a section and returns its running number, or -1 when nothing was
  // added (a negative intensity). `lastIndex` links it to its strip.
  int AddSkidMark(const sl::Vec3& pos, const sl::Vec3& normal, float intensity, int lastIndex);
  // The mesh from the ring: one quad per section whose predecessor is still in it.
  void rebuildMesh();
  const sl::Mesh* mesh() const;

  // The scene's manager, made on an object of its own when there is none
  // (the sandbox and free drive).
  static XSkidmarks& ensure(sl::World& world);

 protected:
  void awake() override;
  void start() override;
  void lateUpdate() override;

 private:
  bool linked(const markSection& s) const { return s.lastIndex != -1 && s.lastIndex >= numMarks - maxMarks; }
  void allocate();
  sl::MeshRenderer* renderer_ = nullptr;
};

class XWheelSkidmarks : public sl::Component {
 public:
  static constexpr float kMinSlideAngle = 2;  // degrees of body-to-travel angle
  static constexpr float kMinSpeed = 1;       // m/s of body speed

  sl::Ref<XCarController> vehicle;  // the wheel's car (designer-set)
  float intensityFactor = 1;        // opacity scale, 0 … 1
  sl::Ref<sl::RigidBody> vehicleRigid;
  sl::Ref<XSkidmarks> skidmarks;
  sl::Ref<XWheelSuspension> wheelSuspension;
  int lastSkidmark = -1;  // this wheel's previous section, -1 while not sliding

  void readFields(sl::FieldReader& r) override;
  // One step's emission (the physics step calls it).
  void emit(float dt);

 protected:
  void start() override;
  void physicsStep() override;

 private:
  bool ready_ = false;
};
