// A scene object's place in the world: local position, rotation and scale under
// an ordered list of children. World values are cached and recomputed lazily
// when a transform or one of its ancestors moves. Conventions: see math.h.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace sl {

class SceneObject;
class Transform;

enum class Space { Self, World };

// Told whenever a watched transform's world pose may have changed, or its
// object's layer did: lets a system keep a short list of what moved instead
// of checking every object it holds each step.
class TransformWatcher {
 public:
  virtual void transformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  // Local values, relative to the parent.
  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRot_); }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

  // World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const;         // rotation only
  Vec3 inverseTransformDirection(const Vec3& d) const;  // rotation only

  void translate(const Vec3& delta, Space space = Space::Self);
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& target, const Vec3& up = kUp);

  // Hierarchy. Children keep their order; the last child draws last in UI.
  Transform* parent() const { return parent_; }
  void setParent(Transform* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling() { setSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0) - 1); }
  // Child by slash-separated path of names ("TOP/BG/BtnBack"); null when absent.
  Transform* find(std::string_view path) const;
  Transform* root();
  bool isChildOf(const Transform& ancestor) const;

  // Bumped whenever the world matrix may have changed (renderers and physics
  // compare it with their own copy).
  unsigned version() const { return version_; }
  // One watcher at most (null to stop); it must outlive the watch.
  void setWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* watcher() const { return watcher_; }

 private:
  friend class SceneObject;
  friend class World;
  void markDirty();
  void detachFromParent();

  SceneObject& owner_;
  Vec3 localPos_{0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  unsigned version_ = 0;
  TransformWatcher* watcher_ = nullptr;
};

}  // namespace sl
