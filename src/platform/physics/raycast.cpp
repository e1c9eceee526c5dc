// Ray casts against the running world's colliders, filtered by layer mask and
// trigger flag (each collider's own layer, also inside compound bodies).
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace sl {

using phys::Entry;
using phys::entryOf;
using phys::fromBt;
using phys::toBt;

namespace {

constexpr float kMaxRayLength = 1e5f;  // metres: keeps hit fractions precise in floats

struct MaskedRay : btCollisionWorld::RayResultCallback {
  unsigned mask;
  bool triggers;
  // Convex shapes are cast with GJK: the default sub-simplex cast loses rays
  // that start a few centimetres above a large box (a wheel's spring ray on a
  // big flat ground).
  MaskedRay(unsigned m, bool t) : mask(m), triggers(t) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return wants(proxy); }
  bool wants(const btBroadphaseProxy* proxy) const {
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return e && (e->layerBits & mask) && (triggers || !e->trigger);
  }
  // The collider hit, if its own layer is in the mask.
  Collider::Impl* accept(const btCollisionWorld::LocalRayResult& r) const {
    const Entry* e = entryOf(r.m_collisionObject);
    if (!e) return nullptr;
    int child = e->kind == Entry::Kind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider::Impl* c = e->colliderAt(child);
    return c && (phys::layerBit(c->layer) & mask) ? c : nullptr;
  }
  static Vec3 worldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
    btVector3 n = inWorld ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return fromBt(n.safeNormalize());
  }
};

struct ClosestRay : MaskedRay {
  using MaskedRay::MaskedRay;
  Collider::Impl* best = nullptr;
  Vec3 normal{0};

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    Collider::Impl* c = accept(r);
    if (!c || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = c;
    normal = worldNormal(r, inWorld);
    return r.m_hitFraction;
  }
};

struct AllRays : MaskedRay {
  std::vector<RaycastHit>& out;
  Vec3 from, to;
  float length;
  AllRays(unsigned m, bool t, std::vector<RaycastHit>& o, const Vec3& f, const Vec3& e, float len)
      : MaskedRay(m, t), out(o), from(f), to(e), length(len) {}

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
    Collider::Impl* c = accept(r);
    if (!c) return m_closestHitFraction;
    float f = r.m_hitFraction;
    // A ray through a shared mesh edge hits both triangles: keep one.
    for (const RaycastHit& h : out)
      if (h.collider == &c->owner && std::abs(h.distance - f * length) < 1e-4f) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    RaycastHit& h = out.emplace_back();
    h.point = from + (to - from) * f;
    h.normal = worldNormal(r, inWorld);
    h.distance = f * length;
    h.collider = &c->owner;
    h.rigidBody = c->body ? &c->body->owner : nullptr;
    return m_closestHitFraction;  // keep going: every hit counts
  }
};

// Bullet's world ray test, walked here: Bullet's own walk of its broadphase
// trees takes a fresh stack from the heap for every ray (its thread-safe
// build), and its mesh test walks Bullet's mesh tree. Objects whose box the
// ray enters (found in the broadphase trees or in a short list) are filtered
// by the callback and tested one by one; meshes are answered by their own ray
// tree, every other shape by Bullet.
struct RayWalk {
  btVector3 from, to;
  btVector3 inverse;  // 1 / (to - from): finite along axes the ray does not move on
  MaskedRay& result;

  RayWalk(const btVector3& f, const btVector3& t, MaskedRay& r) : from(f), to(t), result(r) {
    inverse.setZero();
    for (int a = 0; a < 3; ++a) {
      float d = t[a] - f[a];
      inverse[a] = std::abs(d) < 1e-30f ? 1e30f : 1 / d;
    }
  }

  // Whether the segment enters the box before `limit` (a fraction of it),
  // widened a little so rounding never drops a box Bullet would visit.
  bool enters(const btVector3& mins, const btVector3& maxs, float limit) const {
    btVector3 lo = (mins - from) * inverse, hi = (maxs - from) * inverse;
    btVector3 t0 = lo, t1 = hi;
    t0.setMin(hi);
    t1.setMax(lo);
    float near = std::max(std::max(t0.x(), t0.y()), std::max(t0.z(), 0.f));
    float far = std::min(std::min(t1.x(), t1.y()), std::min(t1.z(), limit));
    return near <= far * 1.0001f + 1e-6f;
  }

  // Each listed object whose bounds the segment enters.
  void scan(const std::vector<const btCollisionObject*>& objects) {
    for (const btCollisionObject* o : objects) {
      const btBroadphaseProxy* p = o->getBroadphaseHandle();
      if (!enters(p->m_aabbMin, p->m_aabbMax, result.m_closestHitFraction)) continue;
      if (result.m_closestHitFraction == btScalar(0)) return;
      test(*o);
    }
  }

  // False once nothing nearer can be hit.
  bool walk(const btDbvtNode* root, std::vector<const btDbvtNode*>& stack) {
    if (!root) return true;
    size_t depth = 0;
    stack[depth++] = root;
    while (depth) {
      const btDbvtNode* n = stack[--depth];
      // The nearest hit only gets nearer: boxes beyond it hold nothing to add
      // (for every-hit casts it stays at the segment's end).
      if (!enters(n->volume.Mins(), n->volume.Maxs(), result.m_closestHitFraction)) continue;
      if (n->isinternal()) {
        if (depth + 2 > stack.size()) stack.resize(2 * stack.size());
        stack[depth++] = n->childs[1];
        stack[depth++] = n->childs[0];
        continue;
      }
      if (result.m_closestHitFraction == btScalar(0)) return false;
      test(*static_cast<btCollisionObject*>(static_cast<const btBroadphaseProxy*>(n->data)->m_clientObject));
    }
    return true;
  }

  void test(const btCollisionObject& object) {
    if (!result.wants(object.getBroadphaseHandle())) return;
    const Entry* e = entryOf(&object);
    if (e && e->kind == Entry::Kind::Collider && !e->collider->rayTree.empty()) {
      castMesh(object, e->collider->rayTree);
      return;
    }
    btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(start, end, const_cast<btCollisionObject*>(&object),
                                    object.getCollisionShape(), object.getWorldTransform(), result);
  }

  // As Bullet's mesh ray test reports: the normal in mesh space, triangle and part.
  void castMesh(const btCollisionObject& object, const phys::MeshRayTree& tree) {
    btTransform inverse = object.getWorldTransform().inverse();
    tree.cast(inverse * from, inverse * to, result.m_closestHitFraction,
              [&](const btVector3& normal, float fraction, int triangle) {
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = 0;
                info.m_triangleIndex = triangle;
                btCollisionWorld::LocalRayResult r(&object, &info, normal, fraction);
                return result.addSingleResult(r, false);
              });
  }
};

constexpr size_t kMaxScanned = 24;  // more candidates than this: walk the broadphase trees

// The objects a ray with this mask may hit, or null when there are many.
const std::vector<const btCollisionObject*>* candidates(PhysicsWorld::Impl& impl, const MaskedRay& ray) {
  PhysicsWorld::Impl::RayCandidates* free = nullptr;
  for (auto& c : impl.rayCandidates) {
    if (c.generation != impl.rayGeneration) {
      free = &c;
      continue;
    }
    if (c.mask == ray.mask && c.triggers == ray.triggers) return c.many ? nullptr : &c.objects;
  }
  // Every list is in use for other masks: this one walks the trees rather
  // than rebuild a list at every cast when many masks take turns.
  if (!free) return nullptr;
  auto& c = *free;
  c.mask = ray.mask;
  c.triggers = ray.triggers;
  c.generation = impl.rayGeneration;
  c.objects.clear();
  c.many = false;
  const btCollisionObjectArray& all = impl.world.getCollisionObjectArray();
  for (int i = 0; i < all.size() && !c.many; ++i) {
    if (!ray.wants(all[i]->getBroadphaseHandle())) continue;
    c.many = c.objects.size() == kMaxScanned;
    if (!c.many) c.objects.push_back(all[i]);
  }
  return c.many ? nullptr : &c.objects;
}

void castRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& end, MaskedRay& result) {
  RayWalk walk(toBt(origin), toBt(end), result);
  if (const auto* objects = candidates(impl, result)) {
    walk.scan(*objects);
    return;
  }
  // Moving objects first, then fixed ones, as Bullet walks them.
  for (const btDbvt& set : impl.broadphase.m_sets)
    if (!walk.walk(set.m_root, impl.rayStack)) return;
}

// The ray's end points, or false for a ray that cannot hit anything.
bool rayEnds(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& end, float& length) {
  float n = glm::length(direction);
  if (!(n > 1e-12f) || !(maxDistance > 0) || !std::isfinite(n)) return false;
  length = std::min(maxDistance, kMaxRayLength);
  end = origin + direction * (length / n);
  return true;
}

}  // namespace

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, bool hitTriggers) {
  PhysicsWorld* w = world();
  Vec3 end;
  float length = 0;
  if (!w || !rayEnds(origin, direction, maxDistance, end, length)) return false;
  auto& impl = w->impl();
  impl.syncForQuery();
  ClosestRay cb(layerMask, hitTriggers);
  castRay(impl, origin, end, cb);
  if (!cb.best) return false;
  float f = cb.m_closestHitFraction;
  hit.point = origin + (end - origin) * f;
  hit.normal = cb.normal;
  hit.distance = f * length;
  hit.collider = &cb.best->owner;
  hit.rigidBody = cb.best->body ? &cb.best->body->owner : nullptr;
  return true;
}

int Physics::raycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& out,
                        float maxDistance, unsigned layerMask, bool hitTriggers) {
  out.clear();
  PhysicsWorld* w = world();
  Vec3 end;
  float length = 0;
  if (!w || !rayEnds(origin, direction, maxDistance, end, length)) return 0;
  auto& impl = w->impl();
  impl.syncForQuery();
  AllRays cb(layerMask, hitTriggers, out, origin, end, length);
  castRay(impl, origin, end, cb);
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return static_cast<int>(out.size());
}

}  // namespace sl
