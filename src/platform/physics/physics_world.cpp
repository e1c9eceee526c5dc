// The physics system of a World: Bullet's world, its filters and callbacks, and
// one simulation step (sync from transforms, step, write back, gather contacts).
#include "platform/physics/physics_world.h"

#include "platform/physics/bullet_impl.h"
#include "platform/physics/settings.h"

namespace sl {

using phys::Entry;
using phys::entryOf;
using phys::fromBt;
using phys::toBt;

namespace {

// ---- which pairs may touch -----------------------------------------------------

// Object level: layers (the union over a body's colliders), triggers only with
// a body on one side, solid pairs only with a dynamic body on one side.
bool pairAllowed(const Entry& a, const Entry& b) {
  if (a.body && a.body == b.body) return false;  // parts of one body
  // Tested one way only, a's layers against what b's layers collide with. For a body these are
  // unions over its children, so a pair passed here can still be refused child by child in
  // childPairAllowed.
  if (!(a.layerBits & b.collideBits)) return false;
  // Any body counts here, kinematic or dynamic. A static trigger and a static collider both have a
  // null body, so they never pair.
  if (a.trigger || b.trigger) return a.body || b.body;
  // Followers carry dynamic = false even under a dynamic body, so a mesh on a moving platform
  // pairs with dynamic bodies but not with static colliders.
  return a.dynamic || b.dynamic;
}

// Child level, inside compound bodies: each collider's own layer.
bool childPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const Collider::Impl*>(s0->getUserPointer());
  auto* c1 = static_cast<const Collider::Impl*>(s1->getUserPointer());
  if (!c0 || !c1) return true;  // a whole compound: decided at its children
  // Uses the layers cached on the colliders, so a layer changed on an object counts only once a
  // sync has copied it over.
  return Physics::layersCollide(c0->layer, c1->layer);
}

// Climbs from the touching child shape to its parents until a shape names its collider. Failing
// that, the object's Entry gives it, which may be null for a body.
const Collider::Impl* colliderOf(const btCollisionObjectWrapper* w) {
  for (const btCollisionObjectWrapper* x = w; x; x = x->m_parent)
    if (auto* c = static_cast<const Collider::Impl*>(x->getCollisionShape()->getUserPointer())) return c;
  const Entry* e = entryOf(w->getCollisionObject());
  return e ? e->collider : nullptr;
}

// Friction and bounciness of a contact: the average of the two colliders'.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  const Collider::Impl* a = colliderOf(w0);
  const Collider::Impl* b = colliderOf(w1);
  // The fallbacks 0.5 and 0 equal a Collider's own defaults. Friction 0.5 against 0.9 gives 0.7.
  float fa = a ? a->owner.friction() : 0.5f, fb = b ? b->owner.friction() : 0.5f;
  float ra = a ? a->owner.bounciness() : 0.f, rb = b ? b->owner.bounciness() : 0.f;
  cp.m_combinedFriction = 0.5f * (fa + fb);
  cp.m_combinedRestitution = 0.5f * (ra + rb);
  return true;
}

// Removes the first match and keeps the order of the rest; a value that is not in the list changes
// nothing.
template <class T>
void eraseValue(std::vector<T*>& v, const T* x) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == x) {
      v.erase(v.begin() + static_cast<long>(i));
      return;
    }
}

// Compares squared lengths, so the bound is 1e-12: a shift of 0.001 gives 1e-6 and counts as a
// move. The basis is compared row by row.
bool nearlyEqual(const btTransform& a, const btTransform& b) {
  constexpr float kEps = 1e-6f;
  if ((a.getOrigin() - b.getOrigin()).length2() > kEps * kEps) return false;
  for (int i = 0; i < 3; ++i)
    if ((a.getBasis()[i] - b.getBasis()[i]).length2() > kEps * kEps) return false;
  return true;
}

// The nearest body on the object or its ancestors. Destroyed bodies are passed over and the search
// goes on upward, but a disabled one is still returned; place() makes its colliders wait.
RigidBody* findBody(SceneObject& o) {
  for (SceneObject* p = &o; p; p = p->parent())
    if (auto* rb = p->getComponent<RigidBody>())
      if (!rb->impl()->destroyed) return rb;
  return nullptr;
}

// Statics and followers share this group and mask. For pairs, Bullet asks the installed overlap
// filter instead of comparing these.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

}  // namespace

// Stands in for Bullet's own group and mask test. An object without an Entry pairs with nothing.
bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Entry* a = entryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const Entry* b = entryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return a && b && pairAllowed(*a, *b);
}

// Maps a contact's child index to a collider. An index outside the list still resolves when the
// body has a single child; with several it gives null, and collectContacts drops the point.
Collider::Impl* phys::Entry::colliderAt(int child) const {
  if (kind == Kind::Collider) return collider;
  const auto& kids = body->children;
  if (child >= 0 && child < static_cast<int>(kids.size())) return kids[static_cast<size_t>(child)];
  return kids.size() == 1 ? kids[0] : nullptr;
}

// ---- construction --------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  if (!phys::bulletHeapInstalled()) log::warn("physics: Bullet's heap is not pooled");
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders never move by themselves; we update their bounds when code
  // moves them, so the world only refreshes the bounds of active bodies.
  world.setForceUpdateAllAabbs(false);
  // These three callbacks are Bullet globals, shared by all physics worlds in the process, so they
  // must not depend on this instance.
  gCompoundChildShapePairCallback = childPairAllowed;
  gCompoundCompoundChildShapePairCallback = childPairAllowed;
  gContactAddedCallback = combineMaterials;
  const auto& s = phys::projectSettings();
  gravity = s.gravity;
  world.setGravity(toBt(gravity));
  // Remembered so that the first checkGlobalSettings does not re-filter pairs for a matrix already
  // in use.
  matrixGeneration = s.generation;
}

// Each call erases its own entry from the list, which is what ends these loops.
PhysicsWorld::Impl::~Impl() {
  // Components may outlive this world (the World frees systems and objects in
  // either order): take every Bullet object out and forget the components.
  while (!colliders.empty()) removeCollider(*colliders.back());
  while (!bodies.empty()) removeBody(*bodies.back());
}

// ---- registration (component enable and disable) -------------------------------

void PhysicsWorld::Impl::addBody(RigidBody::Impl& b) {
  // Only registers the body. Its Bullet object is made by the next flush, after the colliders
  // below have found their places.
  if (b.world) return;
  b.world = this;
  b.enabled = true;
  b.needsRebuild = true;
  bodies.push_back(&b);
  // Colliders under the body (until now static or waiting) attach to it.
  std::vector<Collider*> under;
  // This also reaches colliders under a nested body; place() looks up the nearest body again, so
  // those return to their own.
  b.owner.object().getComponentsInChildren<Collider>(under);
  for (Collider* c : under)
    if (c->impl()->world == this) c->impl()->needsPlace = true;
  markDirty();
}

void PhysicsWorld::Impl::removeBody(RigidBody::Impl& b) {
  if (b.world != this) return;
  removeBodyObject(b);
  // unplace() erases the collider from b.attached, so the loop ends. needsPlace then lets the next
  // flush find each collider a new home: a body further up, or static.
  while (!b.attached.empty()) {
    Collider::Impl* c = b.attached.back();
    unplace(*c);
    contacts.forget(c);
    c->needsPlace = true;
  }
  eraseValue(bodies, &b);
  b.enabled = false;
  b.world = nullptr;
  markDirty();
}

void PhysicsWorld::Impl::addCollider(Collider::Impl& c) {
  if (c.world) return;
  c.world = this;
  c.enabled = true;
  c.needsPlace = true;
  c.ref = c.owner.ref<Collider>();
  // Given once and kept when the collider is disabled and enabled again.
  if (c.serial == 0) c.serial = nextSerial++;
  colliders.push_back(&c);
  markDirty();
}

void PhysicsWorld::Impl::removeCollider(Collider::Impl& c) {
  if (c.world != this) return;
  // Must run while c.body and c.placement still tell which lists and which Bullet object hold the
  // collider.
  unplace(c);
  contacts.forget(&c);
  eraseValue(colliders, &c);
  c.enabled = false;
  c.world = nullptr;
}

// ---- structure -----------------------------------------------------------------

void PhysicsWorld::Impl::flush() {
  if (!structureDirty) return;
  structureDirty = false;
  // Colliders go before bodies: placing or unplacing a child sets needsRebuild on its body, and
  // the loop below then rebuilds each such body once, however many children changed.
  for (Collider::Impl* c : colliders)
    if (c->needsPlace) {
      c->needsPlace = false;
      unplace(*c);
      place(*c);
    }
  for (RigidBody::Impl* b : bodies)
    if (b->needsRebuild) rebuildBody(*b);
}

void PhysicsWorld::Impl::unplace(Collider::Impl& c) {
  // Raised wherever objects enter or leave the world or their layer bits are refreshed.
  ++rayGeneration;
  switch (c.placement) {
    case Collider::Impl::Placement::Static:
      world.removeCollisionObject(c.object.get());
      eraseValue(statics, &c);
      // A pointer left in movedStatics would make the next syncStatics handle a collider that is
      // no longer static.
      if (c.queued) eraseValue(movedStatics, &c);
      c.queued = false;
      unwatch(c);
      break;
    case Collider::Impl::Placement::Follower:
      world.removeCollisionObject(c.object.get());
      eraseValue(followers, &c);
      eraseValue(c.body->followers, &c);
      break;
    case Collider::Impl::Placement::Child:
      // The compound shape itself is not edited here. The body is flagged, and rebuildBody catches
      // up at the next flush.
      eraseValue(c.body->children, &c);
      c.body->needsRebuild = true;
      markDirty();
      break;
    case Collider::Impl::Placement::None:
      break;
  }
  // Outside the switch because a collider waiting for a disabled body has placement None and yet
  // is in that body's attached list.
  if (c.body) eraseValue(c.body->attached, &c);
  c.body = nullptr;
  c.childIndex = -1;
  c.placement = Collider::Impl::Placement::None;
}

void PhysicsWorld::Impl::place(Collider::Impl& c) {
  if (!c.enabled) return;
  if (c.needsBuild) c.buildShape();
  c.layer = c.owner.object().layer();
  RigidBody* rb = findBody(c.owner.object());
  // Without a shape the collider stays registered but unplaced, and its old contacts are dropped.
  if (!c.shape) {
    contacts.forget(&c);
    return;
  }
  if (!rb) {
    // Set before addStandalone, which reads the placement to choose between static and kinematic
    // flags.
    c.placement = Collider::Impl::Placement::Static;
    addStandalone(c);
    statics.push_back(&c);
    // From here on transformChanged queues the collider when its object moves, so statics at rest
    // cost nothing per step.
    c.owner.transform().setWatcher(this);
    return;
  }
  RigidBody::Impl& b = *rb->impl();
  c.body = &b;
  b.attached.push_back(&c);
  if (!b.enabled) {
    contacts.forget(&c);  // waits, out of the world, until its body is enabled
    return;
  }
  // The no-response flag belongs to a whole Bullet object, so a trigger needs its own and cannot
  // be one child of a solid compound. Meshes also stay out of the compound and so add no mass.
  if (c.isTrigger() || c.isMesh()) {
    c.placement = Collider::Impl::Placement::Follower;
    b.followers.push_back(&c);
    followers.push_back(&c);
    addStandalone(c);
  } else {
    c.placement = Collider::Impl::Placement::Child;
    b.children.push_back(&c);
    b.needsRebuild = true;
  }
}

void PhysicsWorld::Impl::refreshEntryBits(Entry& e) {
  ++rayGeneration;
  const auto& s = phys::projectSettings();
  // Rebuilt from zero as a union. A body with children on layers 2 and 5 gets s.collide[2] |
  // s.collide[5]; a body without children gets 0 and pairs with nothing.
  e.layerBits = 0;
  e.collideBits = 0;
  auto add = [&](int layer) {
    e.layerBits |= phys::layerBit(layer);
    // Keeps a layer outside 0 to 31 from indexing the matrix; it adds no layers to collide with.
    if (layer >= 0 && layer < 32) e.collideBits |= s.collide[layer];
  };
  if (e.kind == Entry::Kind::Collider) {
    add(e.collider->layer);
  } else {
    for (const Collider::Impl* c : e.body->children) add(c->layer);
  }
}

void PhysicsWorld::Impl::addStandalone(Collider::Impl& c) {
  // The object is reused when the collider is placed again, so each setting below is written anew.
  if (!c.object) c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  bool follower = c.placement == Collider::Impl::Placement::Follower;
  o.setCollisionShape(c.shape.get());
  o.setUserPointer(&c.entry);
  // Bullet calls combineMaterials only for contacts where at least one object has this flag.
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  flags |= follower ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // Only active objects get their bounds refreshed during a step, since the constructor turned off
  // the refresh for all. Followers therefore never deactivate, while statics sleep and rely on
  // syncStandalone.
  o.forceActivationState(follower ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  c.entry.kind = Entry::Kind::Collider;
  c.entry.collider = &c;
  c.entry.body = c.body;
  c.entry.trigger = c.isTrigger();
  c.entry.dynamic = false;
  refreshEntryBits(c.entry);
  btTransform pose = c.worldPose();
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  c.version = c.owner.transform().version();
  // Last, because Bullet takes the bounds from the shape and pose here and may ask the pair
  // filter, which reads the entry.
  world.addCollisionObject(&o, kStaticGroup, kStaticMask);
}

void PhysicsWorld::Impl::removeBodyObject(RigidBody::Impl& b) {
  ++rayGeneration;
  if (!b.inWorld) return;
  world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::Impl::addBodyObject(RigidBody::Impl& b) {
  ++rayGeneration;
  if (b.inWorld || !b.enabled) return;
  world.addRigidBody(b.body.get());
  // Comes after addRigidBody, which can set the body's gravity to the world's and so override the
  // body's own choice.
  b.applyGravityFlag(gravity);
  b.inWorld = true;
}

// Bullet keeps pairs it has already accepted or refused. Taking the object out and putting it back
// drops them and runs the filter again. The object must be in the world when this is called.
void PhysicsWorld::Impl::readdObject(btCollisionObject& o, bool isBody) {
  ++rayGeneration;
  if (isBody) {
    auto* rb = static_cast<btRigidBody*>(&o);
    world.removeRigidBody(rb);
    world.addRigidBody(rb);
  } else {
    world.removeCollisionObject(&o);
    world.addCollisionObject(&o, kStaticGroup, kStaticMask);
  }
}

// ---- syncing with transforms -----------------------------------------------------

void PhysicsWorld::Impl::teleport(RigidBody::Impl& b) {
  btTransform pose = b.poseFromTransform();
  b.body->setWorldTransform(pose);
  // Otherwise Bullet's interpolation pose would still hold the place the body left.
  b.body->setInterpolationWorldTransform(pose);
  // The world-space inertia depends on the rotation just set.
  b.body->updateInertiaTensor();
  b.body->activate(true);
  // Ray casts may come before the next step, so the bounds cannot wait for it. Velocities are left
  // as they were.
  world.updateSingleAabb(b.body.get());
  b.version = b.owner.transform().version();
}

void PhysicsWorld::Impl::syncStandalone(Collider::Impl& c) {
  btTransform pose = c.worldPose();
  c.object->setWorldTransform(pose);
  c.object->setInterpolationWorldTransform(pose);
  world.updateSingleAabb(c.object.get());
  c.version = c.owner.transform().version();
}

// Child objects of a body may move relative to it (a car leaning its body mesh)
// or change layer (a car blinking after a reset).
bool PhysicsWorld::Impl::syncChildPoses(RigidBody::Impl& b) {
  bool moved = false, relayered = false;
  SceneObject& bodyObject = b.owner.object();
  btTransform frame;
  bool haveFrame = false;
  for (Collider::Impl* c : b.children) {
    SceneObject& o = c->owner.object();
    if (o.layer() != c->layer) {
      c->layer = o.layer();
      relayered = true;
    }
    unsigned v = o.transform().version();
    // The version is a cheap first test: an unchanged transform needs no matrix work.
    if (v == c->version) continue;
    c->version = v;
    // A collider on the body's own object moves with it, so its local pose stays the same.
    if (&o == &bodyObject) continue;
    if (!haveFrame) {
      // Worked out at most once per call, and only if some child changed. With an unrotated body
      // at x = 10 and a child at x = 12, the local pose is x = 2.
      frame = b.poseFromTransform().inverse();
      haveFrame = true;
    }
    btTransform local = frame * c->worldPose();
    // A child's version can change while its place relative to the body does not; such a child
    // leaves the compound alone.
    if (nearlyEqual(local, b.compound->getChildTransform(c->childIndex))) continue;
    // False puts off recomputing the compound's bounds, which is done once after the loop.
    b.compound->updateChildTransform(c->childIndex, local, false);
    moved = true;
  }
  if (moved) {
    b.compound->recalculateLocalAabb();
    world.updateSingleAabb(b.body.get());
  }
  if (relayered) {
    refreshEntryBits(b.entry);
    readdObject(*b.body, true);
  }
  return moved || relayered;
}

void PhysicsWorld::Impl::checkGlobalSettings() {
  const auto& s = phys::projectSettings();
  if (s.gravity != gravity) {
    gravity = s.gravity;
    world.setGravity(toBt(gravity));
    for (RigidBody::Impl* b : bodies) {
      b->applyGravityFlag(gravity);
      // A sleeping body would otherwise hang where it is and not feel the new gravity.
      b->body->activate(true);
    }
  }
  if (s.generation != matrixGeneration) {
    // The layer matrix changed: re-filter every pair.
    matrixGeneration = s.generation;
    for (RigidBody::Impl* b : bodies) {
      refreshEntryBits(b->entry);
      // Bodies outside the world only get fresh bits; the filter reads them when the body is
      // added.
      if (b->inWorld) readdObject(*b->body, true);
    }
    for (auto* list : {&statics, &followers})
      for (Collider::Impl* c : *list) {
        refreshEntryBits(c->entry);
        readdObject(*c->object, false);
      }
  }
}

void PhysicsWorld::Impl::syncBodies() {
  for (RigidBody::Impl* b : bodies) {
    if (!b->inWorld) continue;
    if (b->owner.transform().version() != b->version) teleport(*b);
    syncChildPoses(*b);
  }
  // Followers come after the bodies and are matched to their own transforms by version and layer.
  syncStandalones(followers);
}

void PhysicsWorld::Impl::syncStandaloneIfChanged(Collider::Impl& c) {
  SceneObject& o = c.owner.object();
  if (o.layer() != c.layer) {
    c.layer = o.layer();
    refreshEntryBits(c.entry);
    readdObject(*c.object, false);
  }
  if (o.transform().version() != c.version) syncStandalone(c);
}

void PhysicsWorld::Impl::syncStandalones(std::vector<Collider::Impl*>& list) {
  for (Collider::Impl* c : list) syncStandaloneIfChanged(*c);
}

// Only queues; Bullet is updated later by syncStatics. The queued flag keeps one entry per
// collider however often the object moves before that.
void PhysicsWorld::Impl::transformChanged(Transform& t) {
  for (const auto& comp : t.object().components()) {
    auto* col = dynamic_cast<Collider*>(comp.get());
    Collider::Impl* c = col ? col->impl() : nullptr;
    if (!c || c->world != this || c->placement != Collider::Impl::Placement::Static || c->queued) continue;
    c->queued = true;
    movedStatics.push_back(c);
  }
}

// The object stops being watched once its last static collider leaves.
void PhysicsWorld::Impl::unwatch(Collider::Impl& gone) {
  Transform& t = gone.owner.transform();
  if (t.watcher() != this) return;
  for (const auto& comp : t.object().components()) {
    auto* col = dynamic_cast<Collider*>(comp.get());
    Collider::Impl* c = col ? col->impl() : nullptr;
    // `gone` still reads as Static at this point, so it has to be left out by address.
    if (c && c != &gone && c->world == this && c->placement == Collider::Impl::Placement::Static) return;
  }
  t.setWatcher(nullptr);
}

void PhysicsWorld::Impl::syncStatics() {
  for (Collider::Impl* c : movedStatics) {
    c->queued = false;
    syncStandaloneIfChanged(*c);
  }
  movedStatics.clear();
}

void PhysicsWorld::Impl::syncPoses() {
  // Settings come first, so that poses are synced into a world already filtered by the current
  // layer matrix.
  checkGlobalSettings();
  syncBodies();
  syncStatics();
}

// Everything at the first query after each step; after that only teleported
// bodies (a car reset by code) and the statics code moved, which are few.
void PhysicsWorld::Impl::syncForQuery() {
  flush();
  if (querySyncNeeded) {
    querySyncNeeded = false;
    syncPoses();
    return;
  }
  // This short path looks at body poses and queued statics only. Child poses, followers and body
  // layers wait for the next full sync.
  for (RigidBody::Impl* b : bodies)
    if (b->inWorld && b->owner.transform().version() != b->version) teleport(*b);
  if (!movedStatics.empty()) syncStatics();
}

void PhysicsWorld::Impl::prepareBodies(float dt) {
  for (RigidBody::Impl* b : bodies) {
    if (!b->inWorld) continue;
    // Runs after the pose sync, so a pending move starts from the body's current pose.
    if (b->movePending) b->applyMove();
    if (b->dynamic()) {
      b->applyDrag(dt);
      // Taken after drag and before the step, so a dynamic body's record is not yet changed by
      // this step's impacts.
      b->recordVelocities();
    }
  }
}

void PhysicsWorld::Impl::writeBack() {
  for (RigidBody::Impl* b : bodies) {
    if (!b->inWorld) continue;
    if (b->dynamic()) {
      // A sleeping body has not moved, so its transform is left unwritten and its version
      // unchanged.
      if (b->body->isActive()) b->writeTransform();
    } else {
      b->recordVelocities();  // the velocity Bullet derived from the move
    }
  }
  // Writing a body's transform can move the objects under it, so followers are brought up to date
  // after the loop above.
  for (Collider::Impl* c : followers)
    if (c->owner.transform().version() != c->version) syncStandalone(*c);
}

void PhysicsWorld::Impl::collectContacts() {
  contacts.beginStep();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int k = m->getNumContacts();
    if (k == 0) continue;
    const Entry* ea = entryOf(m->getBody0());
    const Entry* eb = entryOf(m->getBody1());
    if (!ea || !eb) continue;
    for (int j = 0; j < k; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      // Bullet keeps points in a manifold while the surfaces are still slightly apart; a positive
      // distance is a gap, and wider ones are not touches.
      if (p.getDistance() > phys::kTouchDistance) continue;
      Collider::Impl* ca = ea->colliderAt(p.m_index0);
      Collider::Impl* cb = eb->colliderAt(p.m_index1);
      if (!ca || !cb || ca == cb) continue;
      // The midpoint between the two surfaces: heights 0 and 0.02 give 0.01.
      Vec3 point = fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from B toward A, which suits ca as the receiver and cb as the other
      // collider.
      contacts.addPoint(ca, cb, point, fromBt(p.m_normalWorldOnB), p.getDistance());
    }
  }
  contacts.endStep();
}

void PhysicsWorld::Impl::simulate(float dt) {
  // Structure first, because the pose sync works on the Bullet objects and child indices that
  // flush sets up.
  flush();
  syncPoses();
  prepareBodies(dt);
  // maxSubSteps 0: exactly one internal step of dt, no interpolation.
  world.stepSimulation(dt, 0, dt);
  writeBack();
  collectContacts();
  ++steps;
  // The step moved things, so the next query makes one full sync before taking the short path.
  querySyncNeeded = true;
}

// ---- PhysicsWorld ---------------------------------------------------------------

namespace {
// Ray casts look up the running world's physics many times per step; the
// systems list is searched once per world and the answer kept until that
// physics system goes away.
World* gCachedWorld = nullptr;
PhysicsWorld* gCachedPhysics = nullptr;
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Without this, a later World at the same address would be handed a pointer to a destroyed
  // system.
  if (gCachedPhysics == this) gCachedWorld = nullptr, gCachedPhysics = nullptr;
}

PhysicsWorld& PhysicsWorld::of(World& world) {
  if (auto* p = world.system<PhysicsWorld>()) return *p;
  return *world.addSystem(std::make_unique<PhysicsWorld>());
}

void PhysicsWorld::simulate(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  impl_->simulate(dt);
}

// Receivers are called here, once the step is over, and not from inside Bullet's callbacks. Events
// stay queued until this runs.
void PhysicsWorld::afterSimulate() {
  const auto& events = impl_->contacts.events();
  for (size_t i = 0; i < events.size(); ++i) phys::deliver(events[i]);
  impl_->contacts.clearEvents();
}

void PhysicsWorld::step(float dt) {
  simulate(dt);
  afterSimulate();
}

void PhysicsWorld::syncTransforms() {
  impl_->flush();
  impl_->syncPoses();
  // The full sync has just been done, so the next query need not repeat it.
  impl_->querySyncNeeded = false;
}

long PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::touchingPairCount() const { return impl_->contacts.touchingCount(); }

PhysicsWorld* Physics::world() {
  World* w = World::current();
  if (w && w == gCachedWorld) return gCachedPhysics;
  PhysicsWorld* p = w ? w->system<PhysicsWorld>() : nullptr;
  // Only a found system is cached, so one added to the world later is still picked up.
  if (p) gCachedWorld = w, gCachedPhysics = p;
  return p;
}

void Physics::syncTransforms() {
  if (PhysicsWorld* w = world()) w->syncTransforms();
}

}  // namespace sl
