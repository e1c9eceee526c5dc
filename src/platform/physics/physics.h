// The game's view of rigid-body physics: bodies, colliders, layers, ray casts and
// contact notifications. The implementation (Bullet) stays behind this header;
// no game file includes a physics library.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace sl {

class RigidBody;
class Collider;
class PhysicsWorld;

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};  // pointing from the other collider toward this one
  float separation = 0;
};

// One contact as seen by the receiving object.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  SceneObject* object = nullptr;     // the other collider's object
  RigidBody* rigidBody = nullptr;    // the other body, if any
  Collider* thisCollider = nullptr;  // the receiver's own collider
  Vec3 relativeVelocity{0};          // other minus this, at the contact
  int contactCount = 0;
  static constexpr int kMaxContacts = 4;
  ContactPoint contacts[kMaxContacts];
};

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;
  SceneObject* object() const;
};

class Physics {
 public:
  static constexpr unsigned kAllLayers = 0xffffffffu;
  // Nearest hit along the ray within maxDistance, among colliders whose layer is
  // in `layerMask`. Triggers count only when `hitTriggers`.
  static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask = kAllLayers, bool hitTriggers = false);
  // Every hit, nearest first; clears `out`.
  static int raycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance, unsigned layerMask = kAllLayers, bool hitTriggers = false);
  static Vec3 gravity();
  static void setGravity(const Vec3& g);
  // Whether two layers collide, from assets/settings/physics.json.
  static bool layersCollide(int a, int b);
  static void setLayersCollide(int a, int b, bool collide);
  static PhysicsWorld* world();
  // Brings the physics world in line with transforms moved by code. Ray casts
  // see teleported bodies by themselves, and static colliders moved by code
  // from the first query after each simulation step on.
  static void syncTransforms();
};

// Registers RigidBody and the collider types with the component registry.
void registerPhysicsComponents();

// A dynamic or kinematic body. Its pose follows the object's transform (written
// back after every simulation step); writing the transform teleports the body.
class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;
  void readFields(FieldReader& r) override;

  float mass() const { return mass_; }
  void setMass(float m);
  Vec3 centerOfMass() const { return com_; }  // local
  void setCenterOfMass(const Vec3& local);
  Vec3 worldCenterOfMass() const;
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world
  void setAngularVelocity(const Vec3& w);
  Vec3 pointVelocity(const Vec3& worldPoint) const;
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool k);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool g);
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  // Sleeping: a body at rest stops being simulated until something touches or
  // moves it. Cars turn it off so that a velocity write is never lost.
  void setSleepingAllowed(bool allowed);
  bool sleepingAllowed() const { return sleepingAllowed_; }
  bool isSleeping() const;
  void wakeUp();
  // Freezes rotation about world axes (x, y, z flags).
  void setFreezeRotation(bool x, bool y, bool z);

  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  void movePosition(const Vec3& p);  // kinematic bodies: move during the next step
  void moveRotation(const Quat& q);

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  float mass_ = 1;
  Vec3 com_{0};
  bool comSet_ = false;
  bool kinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool sleepingAllowed_ = true;
  std::unique_ptr<Impl> impl_;
};

// Base of all collider shapes. A collider on an object with a RigidBody (or
// under one) is part of that body; otherwise it is static.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;
  void readFields(FieldReader& r) override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool t);
  const Vec3& center() const { return center_; }  // offset in the object's space
  void setCenter(const Vec3& c);
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);
  RigidBody* attachedRigidBody() const;
  // The shape is built at the first simulation step or ray cast after the
  // collider is enabled, so fields set right after addComponent count. Later
  // changes of size fields, scale or parent need refresh().
  void refresh();

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  friend class PhysicsWorld;
  // What a collider type asks the physics library to build, in the object's
  // space before scale (the world applies the object's scale).
  struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Convex, Mesh };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2;                                // capsule: end to end, caps included
    int axis = 1;                                    // capsule: 0 = x, 1 = y, 2 = z
    const std::vector<Vec3>* points = nullptr;       // convex hull points, mesh vertices
    const std::vector<uint32_t>* indices = nullptr;  // mesh triangles
  };
  virtual void describeShape(ShapeDesc& out) const = 0;

 private:
  bool trigger_ = false;
  Vec3 center_{0};
  float friction_ = 0.5f;
  float bounciness_ = 0;
  std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
 public:
  void readFields(FieldReader& r) override;
  Vec3 size{1, 1, 1};

 protected:
  void describeShape(ShapeDesc& out) const override;
};

class SphereCollider : public Collider {
 public:
  void readFields(FieldReader& r) override;
  float radius = 0.5f;

 protected:
  void describeShape(ShapeDesc& out) const override;
};

// Axis 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
 public:
  void readFields(FieldReader& r) override;
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

 protected:
  void describeShape(ShapeDesc& out) const override;
};

// Convex hull of points in the object's space.
class ConvexCollider : public Collider {
 public:
  void readFields(FieldReader& r) override;
  std::vector<Vec3> points;

 protected:
  void describeShape(ShapeDesc& out) const override;
};

// Triangle mesh in the object's space (the road). Meant for static geometry;
// under a body it follows the body without adding mass (moving platforms).
class MeshCollider : public Collider {
 public:
  void readFields(FieldReader& r) override;
  void setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

 protected:
  void describeShape(ShapeDesc& out) const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace sl
