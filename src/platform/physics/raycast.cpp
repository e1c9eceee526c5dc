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

  bool needsCollision(btBroadphaseProxy* proxy) const override {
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

// Bullet's world ray test, with mesh colliders answered by their own ray
// tree: the broadphase finds the objects along the ray, the callback's
// filter picks them, and each is tested in turn.
struct RayWalk : btBroadphaseRayCallback {
  btTransform from, to;
  MaskedRay& result;

  RayWalk(const btVector3& f, const btVector3& t, MaskedRay& r) : result(r) {
    from.setIdentity();
    from.setOrigin(f);
    to.setIdentity();
    to.setOrigin(t);
    btVector3 dir = (t - f).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(t - f);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result.m_closestHitFraction == btScalar(0)) return false;  // nothing can be nearer
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return true;
    const Entry* e = entryOf(object);
    if (e && e->kind == Entry::Kind::Collider && !e->collider->rayTree.empty()) {
      castMesh(*object, e->collider->rayTree);
      return true;
    }
    btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(),
                                    object->getWorldTransform(), result);
    return true;
  }

  // As Bullet's mesh ray test reports: the normal in mesh space, triangle and part.
  void castMesh(const btCollisionObject& object, const phys::MeshRayTree& tree) {
    btTransform inverse = object.getWorldTransform().inverse();
    tree.cast(inverse * from.getOrigin(), inverse * to.getOrigin(), result.m_closestHitFraction,
              [&](const btVector3& normal, float fraction, int triangle) {
                btCollisionWorld::LocalShapeInfo info;
                info.m_shapePart = 0;
                info.m_triangleIndex = triangle;
                btCollisionWorld::LocalRayResult r(&object, &info, normal, fraction);
                return result.addSingleResult(r, false);
              });
  }
};

void castRay(PhysicsWorld::Impl& impl, const Vec3& origin, const Vec3& end, MaskedRay& result) {
  RayWalk walk(toBt(origin), toBt(end), result);
  impl.broadphase.rayTest(walk.from.getOrigin(), walk.to.getOrigin(), walk);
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
