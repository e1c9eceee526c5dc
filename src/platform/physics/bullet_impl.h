// Private to sl_physics (included only by its .cpp files): the Bullet objects
// behind RigidBody, Collider and PhysicsWorld, and how they refer to each other.
#pragma once

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/physics/contacts.h"
#include "platform/physics/mesh_ray_tree.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace sl {

namespace phys {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline unsigned layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

// What a Bullet collision object stands for; it is the object's user pointer.
// A body's object holds all its solid colliders as one compound shape; static
// colliders, triggers and body-following meshes are objects of their own.
struct Entry {
  enum class Kind : uint8_t { Body, Collider };
  Kind kind = Kind::Collider;
  RigidBody::Impl* body = nullptr;     // the body, or the body a collider follows
  Collider::Impl* collider = nullptr;  // Kind::Collider only
  unsigned layerBits = 0;              // layers of the colliders it stands for
  unsigned collideBits = 0;            // layers those collide with
  bool dynamic = false;                // a body moved by the simulation
  bool trigger = false;

  // The collider behind a contact or ray hit on this object; `child` is the
  // compound child index Bullet reports for bodies.
  Collider::Impl* colliderAt(int child) const;
};

inline Entry* entryOf(const btCollisionObject* o) {
  return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr;
}

}  // namespace phys

struct Collider::Impl {
  // Where the collider lives in the simulation.
  //   None:     not in the world (disabled, not built yet, or its body is off)
  //   Static:   an object of its own that never moves unless code moves it
  //   Child:    a child shape of its body's compound
  //   Follower: an object of its own that follows its body each step
  //             (triggers and meshes under a body)
  enum class Placement { None, Static, Child, Follower };

  explicit Impl(Collider& c) : owner(c) {}
  ~Impl();

  Collider& owner;
  PhysicsWorld::Impl* world = nullptr;  // while registered
  Ref<Collider> ref;
  unsigned serial = 0;   // registration order: sorts contact pairs
  bool enabled = false;  // between onEnable and onDisable
  bool needsBuild = true;
  bool needsPlace = false;
  Placement placement = Placement::None;
  RigidBody::Impl* body = nullptr;
  int childIndex = -1;
  int layer = 0;
  unsigned version = ~0u;  // transform version last synced
  bool queued = false;     // Static: in the world's list of moved statics

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;
  std::vector<int> meshIndices;
  phys::MeshRayTree rayTree;                  // meshes only: ray casts walk this, not Bullet's tree
  std::unique_ptr<btCollisionObject> object;  // Static and Follower placements
  phys::Entry entry;

  bool isTrigger() const { return owner.trigger_; }
  bool isMesh() const { return shape && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE; }
  // Pose of the shape in the world: the object's transform moved by `center`.
  btTransform worldPose() const;
  void buildShape();
  void buildMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices, const Vec3& scale);
};

struct RigidBody::Impl {
  explicit Impl(RigidBody& b);
  ~Impl();

  RigidBody& owner;
  PhysicsWorld::Impl* world = nullptr;  // while registered
  bool enabled = false;
  bool inWorld = false;
  bool destroyed = false;
  bool needsRebuild = true;
  unsigned version = ~0u;
  Vec3 comOffset{0};  // centre of mass from the object's origin, scaled, object axes

  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  phys::Entry entry;
  std::vector<Collider::Impl*> children;   // compound order
  std::vector<Collider::Impl*> followers;  // triggers and meshes under the body
  std::vector<Collider::Impl*> attached;   // every collider resolved to this body

  // Velocities before the step (after the components' physics-step calls), for
  // the relative velocity of contacts.
  Vec3 preLinear{0}, preAngular{0}, preCom{0};

  bool movePending = false;
  bool movePosSet = false, moveRotSet = false;
  Vec3 movePos{0};
  Quat moveRot{1, 0, 0, 0};

  bool dynamic() const { return !owner.kinematic_; }
  Vec3 centerOfMassLocal() const;
  // The Bullet pose (centre-of-mass frame) for the object's current transform.
  btTransform poseFromTransform() const;
  void writeTransform();
  void applyMove();
  void applyDrag(float dt);
  void recordVelocities();
  void applyGravityFlag(const Vec3& gravity);
  void applyMassProps();
  void applySleeping();
  Vec3 velocityAt(const Vec3& p, bool before) const;
};

// Watches the transforms of static colliders: of the hundreds a track has,
// only the few that code moves (or moves to another layer) are looked at.
struct PhysicsWorld::Impl final : TransformWatcher {
  Impl();
  ~Impl();
  void transformChanged(Transform& t) override;

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  struct Filter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } filter;

  std::vector<RigidBody::Impl*> bodies;       // registered, in registration order
  std::vector<Collider::Impl*> colliders;     // registered, in registration order
  std::vector<Collider::Impl*> statics;       // placed Static
  std::vector<Collider::Impl*> movedStatics;  // statics whose transform or layer changed since the sync
  std::vector<Collider::Impl*> followers;     // placed Follower
  bool structureDirty = false;
  bool querySyncNeeded = true;
  unsigned nextSerial = 1;
  unsigned matrixGeneration = 0;
  Vec3 gravity{0};
  long steps = 0;
  phys::ContactTracker contacts;
  std::vector<const btDbvtNode*> rayStack = std::vector<const btDbvtNode*>(64);  // reused by every ray cast
  // The objects a ray of one mask may hit, kept for the few masks in use (a
  // car's spring rays cast hundreds of times a step with one mask, and most
  // masks match a handful of objects): built again once objects join, leave
  // or change layers (`rayGeneration` counts those).
  struct RayCandidates {
    unsigned mask = 0;
    bool triggers = false;
    bool many = false;  // too many: the broadphase trees find them faster
    unsigned generation = ~0u;
    std::vector<const btCollisionObject*> objects;
  };
  RayCandidates rayCandidates[4];
  unsigned rayGeneration = 0;

  void addBody(RigidBody::Impl& b);
  void removeBody(RigidBody::Impl& b);
  void addCollider(Collider::Impl& c);
  void removeCollider(Collider::Impl& c);
  void markDirty() { structureDirty = true; }

  // Structural changes (new, removed or rebuilt bodies and colliders).
  void flush();
  // Transforms moved by code since the last sync: bodies teleport, static
  // colliders and followers move, changed layers re-filter.
  void syncPoses();
  void syncBodies();
  void syncStandalones(std::vector<Collider::Impl*>& list);
  void syncStandaloneIfChanged(Collider::Impl& c);
  void syncStatics();  // the statics code moved since the last sync
  void unwatch(Collider::Impl& gone);
  void syncForQuery();
  void prepareBodies(float dt);
  void simulate(float dt);
  void writeBack();
  void collectContacts();

  // Placement helpers.
  void unplace(Collider::Impl& c);
  void place(Collider::Impl& c);
  void rebuildBody(RigidBody::Impl& b);
  void removeBodyObject(RigidBody::Impl& b);
  void addBodyObject(RigidBody::Impl& b);
  void addStandalone(Collider::Impl& c);
  void readdObject(btCollisionObject& o, bool isBody);
  void refreshEntryBits(phys::Entry& e);
  void syncStandalone(Collider::Impl& c);
  bool syncChildPoses(RigidBody::Impl& b);
  void teleport(RigidBody::Impl& b);
  void checkGlobalSettings();
};

}  // namespace sl
