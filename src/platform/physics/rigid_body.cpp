// RigidBody: the component and its Bullet body. The Bullet pose is the centre
// of mass frame (the object's rotation, at the centre of mass); the compound
// shape holds the body's solid colliders relative to that frame.
#include <algorithm>

#include "platform/core/fields.h"
#include "platform/physics/bullet_impl.h"

namespace sl {

using phys::fromBt;
using phys::toBt;

namespace {

constexpr float kMinMass = 1e-4f;       // kg: Bullet needs a positive mass
// A body slower than both of these limits becomes a candidate for sleep; Bullet then waits for it
// to stay slow before it stops simulating it.
constexpr float kSleepLinear = 0.05f;   // m/s below which a body may fall asleep
constexpr float kSleepAngular = 0.05f;  // rad/s

// Volume of a collider's shape, for the automatic centre of mass.
float shapeVolume(const btCollisionShape& s) {
  // The measure is the volume of the bounding box in the shape's own axes, so a sphere of radius 1
  // weighs as much as a 2 m cube: 8. The floor of 1e-9 keeps a flat shape from making the total
  // zero, by which centerOfMassLocal divides.
  btVector3 mn, mx;
  s.getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 d = mx - mn;
  return std::max(d.x() * d.y() * d.z(), 1e-9f);
}

}  // namespace

// ---- Impl ------------------------------------------------------------------------

RigidBody::Impl::Impl(RigidBody& b) : owner(b) {
  compound = std::make_unique<btCompoundShape>(false, 0);
  // No motion state is passed: poses are read and written directly on the body. Mass and inertia
  // are placeholders until applyMassProps runs.
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, compound.get(), btVector3(1, 1, 1));
  info.m_linearDamping = 0;  // drag is ours (applyDrag), so that 0 means none
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&entry);
  // Bullet runs its contact-added callback only for pairs in which an object carries this flag.
  body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  entry.kind = phys::Entry::Kind::Body;
  entry.body = this;
  entry.dynamic = true;
}

RigidBody::Impl::~Impl() {
  // The Bullet world holds a raw pointer to the body, so it has to leave the world before the
  // members are destroyed.
  if (world) world->removeBody(*this);
  // Colliders still waiting for this body re-resolve (static, or an outer body).
  for (Collider::Impl* c : attached) {
    c->body = nullptr;
    c->needsPlace = true;
    if (c->world) c->world->markDirty();
  }
}

// comOffset is scaled but not rotated, hence the turn by r. With the object at (1,0,0), an offset
// of (0,0,2) and a 90 degree turn about y, the centre of mass lies at (3,0,0).
btTransform RigidBody::Impl::poseFromTransform() const {
  const Transform& t = owner.transform();
  Quat r = t.rotation();
  return btTransform(toBt(r), toBt(t.position() + r * comOffset));
}

void RigidBody::Impl::writeTransform() {
  const btTransform& pose = body->getWorldTransform();
  Quat r = fromBt(pose.getRotation());
  Transform& t = owner.transform();
  // The inverse of poseFromTransform: the rotated offset is taken off the centre of mass to get
  // back to the object's origin.
  t.setPositionAndRotation(fromBt(pose.getOrigin()) - r * comOffset, r);
  // Computing the world matrix now lets the next move of a parent bump the
  // version again (a transform already out of date does not).
  (void)t.localToWorld();
  // Read last, so that the stored version includes this write. An earlier reading would differ
  // from the transform's version although no other code had moved it.
  version = t.version();
}

void RigidBody::Impl::applyMove() {
  const Transform& t = owner.transform();
  // A half that was not requested comes from the current transform, so moveRotation alone turns
  // the body about the object's origin, not about its centre of mass. Needs `world` to be set,
  // since the bounding box is refreshed through it below.
  Vec3 p = movePosSet ? movePos : t.position();
  Quat r = moveRotSet ? moveRot : t.rotation();
  btTransform pose(toBt(r), toBt(p + r * comOffset));
  body->setWorldTransform(pose);
  // A kinematic body keeps its last pose as the interpolation pose: Bullet
  // derives its velocity from the move, so it pushes what it meets.
  if (dynamic()) body->setInterpolationWorldTransform(pose);
  body->updateInertiaTensor();
  body->activate(true);
  world->world.updateSingleAabb(body.get());
  movePending = movePosSet = moveRotSet = false;
  writeTransform();
  // Triggers on the body take part in this step at the new pose.
  for (Collider::Impl* c : followers) world->syncStandalone(*c);
}

void RigidBody::Impl::applyDrag(float dt) {
  // Each step scales the velocity by 1 - drag * dt: drag 2 at dt 0.02 keeps 96 percent. With drag
  // 100 the factor would be -1 and reverse the motion, so it is held at 0.
  if (owner.drag_ > 0)
    body->setLinearVelocity(body->getLinearVelocity() * std::max(0.f, 1 - owner.drag_ * dt));
  if (owner.angularDrag_ > 0)
    body->setAngularVelocity(body->getAngularVelocity() * std::max(0.f, 1 - owner.angularDrag_ * dt));
}

// Keeps velocity and centre of mass together as one snapshot, which velocityAt reads when `before`
// is true; a mix of old and new values would give wrong point velocities.
void RigidBody::Impl::recordVelocities() {
  preLinear = fromBt(body->getLinearVelocity());
  preAngular = fromBt(body->getAngularVelocity());
  preCom = fromBt(body->getWorldTransform().getOrigin());
}

Vec3 RigidBody::Impl::velocityAt(const Vec3& p, bool before) const {
  // Linear velocity plus spin crossed with the arm from the centre of mass. A spin of (0,0,2) at a
  // point 3 m along x adds (0,6,0).
  if (before) return preLinear + glm::cross(preAngular, p - preCom);
  btVector3 rel = toBt(p) - body->getWorldTransform().getOrigin();
  return fromBt(body->getVelocityInLocalPoint(rel));
}

void RigidBody::Impl::applyGravityFlag(const Vec3& gravity) {
  int flags = body->getFlags();
  if (owner.useGravity_) {
    body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(toBt(gravity));
  } else {
    // Zero gravity alone would not last: Bullet gives its world gravity to a body when it is added
    // or the world's gravity changes, unless this flag is set.
    body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
}

void RigidBody::Impl::applyMassProps() {
  int flags = body->getCollisionFlags();
  if (!dynamic()) {
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Zero mass means infinite mass to Bullet: contacts and forces cannot move the body, while it
    // still pushes dynamic ones.
    body->setMassProps(0, btVector3(0, 0, 0));
  } else {
    body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    float m = std::max(owner.mass_, kMinMass);
    // A cube of side s has inertia m * s * s / 6 about each axis, so 6 kg gives 1 here. Zero
    // inertia would leave the body unable to rotate.
    btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube, for a body without colliders
    if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(m, inertia);
    body->setMassProps(m, inertia);
  }
  body->updateInertiaTensor();
  entry.dynamic = dynamic();
}

void RigidBody::Impl::applySleeping() {
  if (!dynamic() || !owner.sleepingAllowed_) {
    // Forced, because Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION. The
    // second branch acts only on that state, so a body already asleep is not woken by this call.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
    body->forceActivationState(ACTIVE_TAG);
  }
}

// Continuous collision for fast bodies: above half their thinnest size per step
// a sphere is swept along the motion so that they do not pass through walls.
static void setupContinuousCollision(btRigidBody& body, const btCompoundShape& shape) {
  if (shape.getNumChildShapes() == 0) {
    // A threshold of 0 turns the sweep off, and also clears one left from a time when the body had
    // colliders.
    body.setCcdMotionThreshold(0);
    return;
  }
  btVector3 mn, mx;
  shape.getAabb(btTransform::getIdentity(), mn, mx);
  btVector3 half = (mx - mn) * 0.5f;
  float thinnest = std::min(half.x(), std::min(half.y(), half.z()));
  // A box of 2 x 1 x 0.4 m gets a threshold of 0.2 m per step, which is 10 m/s at steps of 0.02 s,
  // and a swept sphere of radius 0.16 m.
  body.setCcdMotionThreshold(thinnest);
  body.setCcdSweptSphereRadius(thinnest * 0.8f);
}

void PhysicsWorld::Impl::rebuildBody(RigidBody::Impl& b) {
  b.needsRebuild = false;
  // The body leaves the simulation before its shape changes. The next line frees the old compound,
  // which the body still points at until setCollisionShape, so nothing in between may use the
  // body's shape.
  removeBodyObject(b);
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
  const Transform& t = b.owner.transform();
  Vec3 localCom = b.centerOfMassLocal();
  Vec3 scale = t.lossyScale();
  // Must be set before poseFromTransform, which reads it. A local centre of (0,1,0) under scale 2
  // becomes an offset of (0,2,0).
  b.comOffset = localCom * scale;
  btTransform frame = b.poseFromTransform();
  btTransform toFrame = frame.inverse();
  for (size_t i = 0; i < b.children.size(); ++i) {
    Collider::Impl* c = b.children[i];
    // Has to equal the order of addChildShape: for a hit on a compound Bullet reports the child's
    // index, and ray casts look the collider up by it.
    c->childIndex = static_cast<int>(i);
    c->version = c->owner.transform().version();
    // The compound only borrows the shape; the collider keeps ownership, so the shape must outlive
    // its place here.
    b.compound->addChildShape(toFrame * c->worldPose(), c->shape.get());
  }
  b.body->setCollisionShape(b.compound.get());
  // Runs after the children are added, because the inertia is computed from the filled compound.
  b.applyMassProps();
  b.applySleeping();
  setupContinuousCollision(*b.body, *b.compound);
  refreshEntryBits(b.entry);
  b.body->setWorldTransform(frame);
  // Both poses are set, even for a kinematic body, so that a rebuild is not taken for a move and
  // turned into velocity.
  b.body->setInterpolationWorldTransform(frame);
  b.body->updateInertiaTensor();
  b.version = t.version();
  addBodyObject(b);
  b.body->activate(true);
}

// The designer's centre of mass, or the volume-weighted centre of the colliders.
Vec3 RigidBody::Impl::centerOfMassLocal() const {
  if (owner.comSet_ || children.empty()) return owner.com_;
  const Transform& t = owner.transform();
  Vec3 sum(0);
  float volume = 0;
  for (const Collider::Impl* c : children) {
    float v = shapeVolume(*c->shape);
    sum += fromBt(c->worldPose().getOrigin()) * v;
    volume += v;
  }
  // The mean is taken in world space and then made local: volumes 1 and 3 at x = 0 and x = 4 give
  // x = 3. This removes the scale, which rebuildBody applies again.
  return t.inverseTransformPoint(sum / volume);
}

// ---- RigidBody ------------------------------------------------------------------

RigidBody::RigidBody() : impl_(std::make_unique<Impl>(*this)) {}
RigidBody::~RigidBody() = default;

void RigidBody::readFields(FieldReader& r) {
  float m = mass_;
  r.field("mass", m, {kMinMass, 1e6});  // kg; heavier bodies make the solver stiff
  setMass(m);
  // Asked for first because setCenterOfMass also switches off the automatic centre, even when
  // given zero.
  if (r.has("centerOfMass")) {
    Vec3 c{0};
    r.field("centerOfMass", c);
    setCenterOfMass(c);
  }
  bool k = kinematic_;
  r.field("kinematic", k);
  r.field("isKinematic", k);
  setKinematic(k);
  bool g = useGravity_;
  r.field("useGravity", g);
  setUseGravity(g);
  float d = drag_, ad = angularDrag_;
  r.field("drag", d);
  r.field("angularDrag", ad);
  setDrag(d);
  setAngularDrag(ad);
  bool sleep = sleepingAllowed_;
  r.field("sleepingAllowed", sleep);
  setSleepingAllowed(sleep);
}

void RigidBody::awake() {}

void RigidBody::onEnable() { PhysicsWorld::of(world()).impl().addBody(*impl_); }

void RigidBody::onDisable() {
  if (impl_->world) impl_->world->removeBody(*impl_);
}

void RigidBody::onDestroy() {
  impl_->destroyed = true;
  for (Collider::Impl* c : impl_->attached) {
    c->needsPlace = true;
    if (c->world) c->world->markDirty();
  }
}

void RigidBody::setMass(float m) {
  // Written as a negation so that NaN is caught too. A positive mass below kMinMass is stored as
  // given and raised to it where it is used.
  if (!(m > 0)) {
    log::warn("RigidBody: mass must be positive, got {}; using {}", m, kMinMass);
    m = kMinMass;
  }
  mass_ = m;
  if (impl_->dynamic()) impl_->applyMassProps();
}

void RigidBody::setCenterOfMass(const Vec3& local) {
  com_ = local;
  comSet_ = true;
  // Child shapes are placed relative to the centre of mass, so moving it means building the
  // compound again.
  impl_->needsRebuild = true;
  if (impl_->world) impl_->world->markDirty();
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (impl_->inWorld) return fromBt(impl_->body->getWorldTransform().getOrigin());
  return transform().transformPoint(com_);
}

Vec3 RigidBody::velocity() const { return fromBt(impl_->body->getLinearVelocity()); }

void RigidBody::setVelocity(const Vec3& v) {
  impl_->body->setLinearVelocity(toBt(v));
  // Bullet does not wake a sleeping body when its velocity is set, so the new velocity would have
  // no effect until something else woke it.
  if (impl_->inWorld && impl_->dynamic()) impl_->body->activate(true);
}

Vec3 RigidBody::angularVelocity() const { return fromBt(impl_->body->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const Vec3& w) {
  impl_->body->setAngularVelocity(toBt(w));
  if (impl_->inWorld && impl_->dynamic()) impl_->body->activate(true);
}

Vec3 RigidBody::pointVelocity(const Vec3& worldPoint) const { return impl_->velocityAt(worldPoint, false); }

void RigidBody::setKinematic(bool k) {
  if (k == kinematic_) return;
  kinematic_ = k;
  // Updated at once, since the rebuild that changes the Bullet body comes later.
  impl_->entry.dynamic = !k;
  impl_->needsRebuild = true;
  if (impl_->world) impl_->world->markDirty();
}

void RigidBody::setUseGravity(bool g) {
  useGravity_ = g;
  impl_->applyGravityFlag(impl_->world ? impl_->world->gravity : Physics::gravity());
  if (impl_->inWorld) impl_->body->activate(true);
}

void RigidBody::setDrag(float d) { drag_ = std::max(0.f, d); }
void RigidBody::setAngularDrag(float d) { angularDrag_ = std::max(0.f, d); }

void RigidBody::setSleepingAllowed(bool allowed) {
  sleepingAllowed_ = allowed;
  impl_->applySleeping();
}

bool RigidBody::isSleeping() const {
  return impl_->inWorld && impl_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
  if (impl_->inWorld) impl_->body->activate(true);
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
  // Bullet multiplies angular effects by this factor per world axis, so 0 locks the axis.
  impl_->body->setAngularFactor(btVector3(x ? 0.f : 1.f, y ? 0.f : 1.f, z ? 0.f : 1.f));
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
  if (!impl_->dynamic()) return;
  btRigidBody& b = *impl_->body;
  // Bullet takes only forces and impulses, so the mass-independent modes multiply by the same
  // clamped mass that applyMassProps uses. At 2 kg, a VelocityChange of 3 becomes an impulse of 6
  // and adds 3 m/s.
  float m = std::max(mass_, kMinMass);
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(toBt(f));
      break;
    case ForceMode::Acceleration:
      b.applyCentralForce(toBt(f * m));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(toBt(f));
      break;
    case ForceMode::VelocityChange:
      b.applyCentralImpulse(toBt(f * m));
      break;
  }
  if (impl_->inWorld) b.activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  if (!impl_->dynamic()) return;
  btRigidBody& b = *impl_->body;
  float m = std::max(mass_, kMinMass);
  // Bullet expects the arm from the centre of mass, in world axes. A force of (0,10,0) applied 2 m
  // along x gives a torque of (0,0,20).
  btVector3 rel = toBt(worldPoint - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(toBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b.applyForce(toBt(f * m), rel);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(toBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b.applyImpulse(toBt(f * m), rel);
      break;
  }
  if (impl_->inWorld) b.activate(true);
}

// Torque needed for an angular acceleration `a` (world), from the inertia.
static btVector3 torqueFor(const btRigidBody& b, const btVector3& a) {
  const btMatrix3x3& r = b.getWorldTransform().getBasis();
  btVector3 inv = b.getInvInertiaDiagLocal();
  btVector3 local = r.transpose() * a;
  // The inertia is diagonal only in the body's axes, hence the turn there and back. An inverse of
  // 0.5 and an acceleration of 3 need a torque of 6; an inverse of 0 marks an axis that cannot be
  // spun.
  for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
  return r * local;
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
  if (!impl_->dynamic()) return;
  btRigidBody& b = *impl_->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(toBt(t));
      break;
    case ForceMode::Acceleration:
      b.applyTorque(torqueFor(b, toBt(t)));
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(toBt(t));
      break;
    case ForceMode::VelocityChange:
      // Setting the velocity bypasses the angular factor that Bullet's torque calls apply, so it
      // is multiplied in here to keep frozen axes still.
      b.setAngularVelocity(b.getAngularVelocity() + toBt(t) * b.getAngularFactor());
      break;
  }
  if (impl_->inWorld) b.activate(true);
}

void RigidBody::movePosition(const Vec3& p) {
  // Only records the request; applyMove carries it out, and a later call before that replaces the
  // target. The position is that of the object's origin.
  impl_->movePending = impl_->movePosSet = true;
  impl_->movePos = p;
}

void RigidBody::moveRotation(const Quat& q) {
  impl_->movePending = impl_->moveRotSet = true;
  impl_->moveRot = glm::normalize(q);
}

}  // namespace sl
