// Colliders: the component base, the five shape types, and building their
// Bullet shapes (the object's scale baked in).
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/fields.h"
#include "platform/physics/bullet_impl.h"

namespace sl {

using phys::toBt;

namespace {

// Turns a collider's fields and its object's scale into a Bullet shape, and flags the physics
// world when that shape or its place is out of date. Setters change fields and raise flags on the
// Impl; while the collider is registered they also mark the world dirty, and the rebuilding itself
// is left for later. buildShape() then asks the component for a ShapeDesc through describeShape(),
// applies the scale and picks the matching builder. A collider can be changed while unregistered,
// because its flags stay set.
constexpr float kMinSize = 1e-3f;     // metres: smaller shapes are clamped
constexpr float kBoxMargin = 0.04f;   // Bullet's margin, kept inside boxes
constexpr float kHullMargin = 0.01f;  // added around convex hulls

float maxOf(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

std::unique_ptr<btCollisionShape> makeBox(const Vec3& half) {
  Vec3 h = glm::max(glm::abs(half), Vec3(kMinSize));
  // The margin is at most a fifth of the smallest half extent, so it cannot fill a thin box: a
  // half extent of 0.05 gives 0.01, and from 0.2 upward the full 0.04 applies.
  auto box = std::make_unique<btBoxShape>(toBt(h));
  // Bullet keeps a box's outer size when its margin changes.
  box->setMargin(std::min(kBoxMargin, 0.2f * std::min(h.x, std::min(h.y, h.z))));
  return box;
}

// `height` runs from tip to tip, while Bullet wants only the cylinder between the caps. With
// radius 0.5, height 2, axis 1 and scale (1, 2, 3), r is 0.5 * 3 = 1.5 and the cylinder 2 * 2 - 2
// * 1.5 = 1. A height below the diameter leaves a cylinder of 0, which is a sphere.
std::unique_ptr<btCollisionShape> makeCapsule(float radius, float height, int axis, const Vec3& s) {
  axis = std::clamp(axis, 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, s[i]);
  float r = std::max(radius * across, kMinSize);
  float cylinder = std::max(height * s[axis] - 2 * r, 0.f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btCollisionShape> makeHull(const std::vector<Vec3>& points, const Vec3& s) {
  if (points.empty()) return nullptr;
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false puts off the bounds update, which then runs once for all points instead of once
  // per point.
  for (const Vec3& p : points) hull->addPoint(toBt(p * s), false);
  hull->recalcLocalAabb();
  hull->setMargin(kHullMargin);
  return hull;
}

// Bullet's mesh shape, with contact queries answered by the collider's own
// tree: the same triangles in the same order as Bullet's tree gives them, in
// less time.
class MeshShape : public btBvhTriangleMeshShape {
 public:
  // The base constructor builds Bullet's tree (the last `true`), so getOptimizedBvh() already has
  // something for bvh_ to refer to. `tree` is held by reference and must outlive the queries.
  MeshShape(btStridingMeshInterface* mesh, const phys::MeshRayTree& tree)
      : btBvhTriangleMeshShape(mesh, true, true), tree_(tree), bvh_(*getOptimizedBvh()) {}

  void processAllTriangles(btTriangleCallback* callback, const btVector3& lo,
                           const btVector3& hi) const override {
    auto report = [&](btVector3* triangle, int index) { callback->processTriangle(triangle, 0, index); };
    // When the collider's tree cannot answer, Bullet's own walk handles the same box. Part 0 is
    // reported because buildMesh() adds a single indexed mesh.
    if (tree_.answersBoxes() && tree_.overlapping(bvh_, lo, hi, report)) return;
    btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi);
  }

 private:
  const phys::MeshRayTree& tree_;
  const btQuantizedBvh& bvh_;
};

}  // namespace

// ---- Impl ------------------------------------------------------------------------

Collider::Impl::~Impl() {
  // The world keeps raw pointers to this Impl, so it must let go before the members are destroyed.
  if (world) world->removeCollider(*this);
  if (body) {
    // Still waiting on a body of a world that is gone.
    auto& a = body->attached;
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
  }
}

// Carries rotation and position only, since the scale is already in the shape; a changed scale
// therefore needs buildShape() again.
btTransform Collider::Impl::worldPose() const {
  const Transform& t = owner.transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(owner.center_)));
}

void Collider::Impl::buildShape() {
  // Cleared even if building fails, so a collider without a shape is not retried until something
  // like refresh() sets the flag again.
  needsBuild = false;
  ShapeDesc d;
  owner.describeShape(d);
  Vec3 s = glm::abs(owner.transform().lossyScale());
  meshArray.reset();
  rayTree.clear();
  switch (d.kind) {
    case ShapeDesc::Kind::Box:
      shape = makeBox(d.halfExtents * s);
      break;
    case ShapeDesc::Kind::Sphere:
      // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under scale (1, 2, 1)
      // becomes 1.
      shape = std::make_unique<btSphereShape>(std::max(d.radius * maxOf(s), kMinSize));
      break;
    case ShapeDesc::Kind::Capsule:
      shape = makeCapsule(d.radius, d.height, d.axis, s);
      break;
    case ShapeDesc::Kind::Convex:
      shape = makeHull(*d.points, s);
      break;
    case ShapeDesc::Kind::Mesh:
      buildMesh(*d.points, *d.indices, s);
      break;
  }
  // An empty hull or mesh leaves `shape` null rather than keeping the previous one, so this test
  // also catches a rebuild that lost its geometry.
  if (!shape) {
    log::error("{}: collider has no shape (no points or triangles); it is left out of physics",
               owner.object().path());
    return;
  }
  shape->setUserPointer(this);
}

void Collider::Impl::buildMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                               const Vec3& s) {
  // The old shape goes first because it reads the vertex and index arrays that are about to be
  // refilled.
  shape.reset();
  meshVertices.clear();
  meshIndices.clear();
  for (const Vec3& v : vertices) meshVertices.push_back(toBt(v * s));
  size_t dropped = 0;
  // Leftover indices are ignored: with 7 of them, triangles start at 0 and 3, and index 6 is never
  // read. setMesh() does not check its input, so both this bound and the range test below matter.
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      ++dropped;
      continue;
    }
    meshIndices.insert(meshIndices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (dropped)
    log::error("{}: MeshCollider: {} triangles name missing vertices", owner.object().path(), dropped);
  if (meshIndices.empty()) return;
  btIndexedMesh m;
  m.m_numTriangles = static_cast<int>(meshIndices.size() / 3);
  // Bullet keeps these pointers and does not copy the data, so meshIndices and meshVertices must
  // not change or reallocate while the shape exists.
  m.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(meshIndices.data());
  m.m_triangleIndexStride = 3 * sizeof(int);
  m.m_numVertices = static_cast<int>(meshVertices.size());
  m.m_vertexBase = reinterpret_cast<const unsigned char*>(meshVertices.data());
  m.m_vertexStride = sizeof(btVector3);
  meshArray = std::make_unique<btTriangleIndexVertexArray>();
  meshArray->addIndexedMesh(m, PHY_INTEGER);
  rayTree.build(meshVertices, meshIndices);
  auto mesh = std::make_unique<MeshShape>(meshArray.get(), rayTree);
  // Needs both the leaves made by build() and the Bullet tree made by the MeshShape constructor,
  // so it has to come after both.
  rayTree.adoptOrder(*mesh->getOptimizedBvh());
  shape = std::move(mesh);
}

// ---- Collider -------------------------------------------------------------------

Collider::Collider() : impl_(std::make_unique<Impl>(*this)) {}
Collider::~Collider() = default;

void Collider::readFields(FieldReader& r) {
  r.field("center", center_);
  r.field("isTrigger", trigger_);
  r.field("friction", friction_);
  r.field("bounciness", bounciness_);
}

void Collider::awake() {}

void Collider::onEnable() { PhysicsWorld::of(world()).impl().addCollider(*impl_); }

void Collider::onDisable() {
  if (impl_->world) impl_->world->removeCollider(*impl_);
}

void Collider::onDestroy() {}

void Collider::setTrigger(bool t) {
  if (t == trigger_) return;
  // A trigger under a body is an object of its own instead of a child of the compound, so the
  // change needs new placement as well as a rebuild.
  trigger_ = t;
  refresh();
}

void Collider::setCenter(const Vec3& c) {
  center_ = c;
  // The centre enters through worldPose() and not the shape, so placing again is enough.
  impl_->needsPlace = true;
  if (impl_->world) impl_->world->markDirty();
}

void Collider::setFriction(float f) { friction_ = std::max(0.f, f); }
void Collider::setBounciness(float b) { bounciness_ = std::clamp(b, 0.f, 1.f); }

RigidBody* Collider::attachedRigidBody() const {
  if (impl_->body) return &impl_->body->owner;
  // Before the world has resolved a body, the nearest one on this object or its ancestors is used,
  // passing over bodies already destroyed.
  for (SceneObject* p = &object(); p; p = p->parent())
    if (auto* rb = p->getComponent<RigidBody>())
      if (!rb->impl()->destroyed) return rb;
  return nullptr;
}

void Collider::refresh() {
  // Only raises flags, so several changes in a row can share one rebuild.
  impl_->needsBuild = true;
  impl_->needsPlace = true;
  if (impl_->world) impl_->world->markDirty();
}

// ---- shape types -------------------------------------------------------------------

void BoxCollider::readFields(FieldReader& r) {
  Collider::readFields(r);
  r.field("size", size);
}
void BoxCollider::describeShape(ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Box;
  out.halfExtents = glm::abs(size) * 0.5f;
}

void SphereCollider::readFields(FieldReader& r) {
  Collider::readFields(r);
  r.field("radius", radius);
}
void SphereCollider::describeShape(ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Sphere;
  out.radius = std::abs(radius);
}

void CapsuleCollider::readFields(FieldReader& r) {
  Collider::readFields(r);
  r.field("radius", radius);
  r.field("height", height);
  r.field("direction", direction);
  if (direction < 0 || direction > 2) r.fail("direction: expected 0 (x), 1 (y) or 2 (z)");
}
void CapsuleCollider::describeShape(ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Capsule;
  out.radius = std::abs(radius);
  out.height = std::abs(height);
  out.axis = direction;
}

void ConvexCollider::readFields(FieldReader& r) {
  Collider::readFields(r);
  r.field("points", points);
}
void ConvexCollider::describeShape(ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Convex;
  // Lends a pointer to the component's own array; buildShape() reads it at once and does not keep
  // it.
  out.points = &points;
}

void MeshCollider::readFields(FieldReader& r) {
  Collider::readFields(r);
  r.field("vertices", vertices_);
  r.field("indices", indices_);
  if (indices_.size() % 3 != 0) r.fail("indices: expected whole triangles (a multiple of 3 indices)");
  for (uint32_t i : indices_)
    if (i >= vertices_.size()) r.fail("indices: " + std::to_string(i) + " names no vertex");
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Bullet works from scaled copies, so the new mesh has no effect until the shape is rebuilt.
  refresh();
}

void MeshCollider::describeShape(ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::Mesh;
  out.points = &vertices_;
  out.indices = &indices_;
}

}  // namespace sl
