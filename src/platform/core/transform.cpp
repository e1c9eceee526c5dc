/*
 * Keeps a tree of transforms whose world matrices are computed on demand. Local values are what is
 * stored; the setters for world values convert through the parent and end in a local setter, whose
 * markDirty() call invalidates the subtree. localToWorld() later rebuilds the stale matrices,
 * ancestors first. A clean node therefore has clean ancestors, and markDirty() relies on this to
 * stop early. A change of parent is also passed to the owning World.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"

namespace sl {

void Transform::markDirty() {
  // The version and the watcher are handled before the early return, so a second move with no
  // matrix read in between is still reported for this transform.
  ++version_;
  if (watcher_) watcher_->transformChanged(*this);
  if (dirty_) return;  // descendants are dirty already
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPos_ = p;
  markDirty();
}

void Transform::setLocalRotation(const Quat& q) {
  localRot_ = glm::normalize(q);
  markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
    Mat4 local =
        glm::translate(Mat4(1), localPos_) * glm::mat4_cast(localRot_) * glm::scale(Mat4(1), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRot_) : localRot_;
}

Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const Vec3& p) {
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1)) : p);
}

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }
Vec3 Transform::transformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const Vec3& delta, Space space) {
  if (space == Space::World)
    setPosition(position() + delta);
  else
    setPosition(position() + rotation() * delta);
}

void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  Quat q = quatFromEuler(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRot_ * q);
  else
    setRotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRot_ * angleAxis(degrees, axis));
  else
    setRotation(angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = angleAxis(degrees, axis);
  Vec3 p = position();
  // For a half turn about a y axis through (1, 0, 0), an object at (3, 0, 0) has offset (2, 0, 0),
  // which turns to (-2, 0, 0) and puts it at (-1, 0, 0).
  setPosition(point + q * (p - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(lookRotation(d, up));
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->isChildOf(*this)) return;  // would make a cycle
  // World values must be captured before the links change, since they are computed through
  // parent_.
  Vec3 p = position();
  Quat q = rotation();
  Vec3 s = lossyScale();
  Transform* old = parent_;
  detachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    dirty_ = false;  // force propagation below
    markDirty();
    setPosition(p);
    setRotation(q);
    // Divides out the new parent's scale: a world scale of 6 under a parent scaled by 2 becomes a
    // local 3. Where the parent's axis is zero, the world value is kept to avoid dividing by zero.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    setLocalScale(
        Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z));
  } else {
    dirty_ = false;
    markDirty();
  }
  owner_.world().reparent(&owner_, old, parent_);
}

int Transform::siblingIndex() const {
  if (!parent_) {
    auto& roots = owner_.world().roots();
    auto it = std::find(roots.begin(), roots.end(), &owner_);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after the removal, so with three siblings an index of 5 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;
    // The first child with the name wins; if the rest of the path fails below it, a later sibling
    // of the same name is not tried.
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so a transform counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

}  // namespace sl
