// The road network of a race scene: the closed loop of path nodes the cars pass
// in turn, the grid's starting points, the race direction, the spline laid
// along the road and the bounds of the lowest road surface. It has no per-frame
// work; the race director, the AI drivers and the car controllers query it.
#pragma once

#include <limits>
#include <vector>

#include "platform/anim/spline.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/mesh.h"

namespace sl {
class MeshRenderer;
class SceneObject;
}  // namespace sl

class XRoadSystem : public sl::Component {
 public:
  // The running race scene's road system (set when the component is created).
  static sl::Ref<XRoadSystem> instance;

  void readFields(sl::FieldReader& r) override;

  // Path nodes, 0..N-1, a closed loop; only their positions are read.
  std::vector<sl::Ref<sl::SceneObject>> pathNodes;
  // Grid slots: a car is placed at a slot's position with its rotation.
  std::vector<sl::Ref<sl::SceneObject>> startingPoints;
  // False: the race runs in increasing node index; true: in decreasing index.
  bool antiClockwise = false;
  sl::Ref<sl::MeshRenderer> lowestRoad;
  // World bounds of lowestRoad, captured when created; the zero box without it.
  sl::Bounds lowestBounds;
  sl::Ref<sl::SceneObject> pathRoot;
  sl::Ref<sl::SceneObject> startingPointRoot;
  // The spline on this object, taken when created (null without one).
  const sl::Spline* roadSpline = nullptr;

  // ---- run-time queries ----------------------------------------------------
  // Nearest node whose height differs from pos by less than maxY; -1 if none.
  // Ties go to the lower index.
  int GetNearestPathNode(const sl::Vec3& pos, float maxY) const;
  int GetNextIndex(int index) const;
  int GetPrevIndex(int index) const;
  // Next node's position minus this node's (not normalised).
  sl::Vec3 GetPathNodeDirection(int index) const;
  float getPassedTimeOnSpline(const sl::Vec3& pos) const;
  sl::Vec3 getPositionOnSpline(float passedTime) const;
  sl::Quat getRotationOnSpline(float passedTime) const;
  float getSplineLength() const;
  int nodeCount() const { return static_cast<int>(pathNodes.size()); }
  sl::Vec3 nodePosition(int index) const;

  // ---- authoring (track tools; nothing calls these during a race) ----------
  sl::SceneObject* AddPathRoot();
  sl::SceneObject* AddRegionRoot();
  sl::SceneObject* AddStartingPointRoot();
  sl::SceneObject* AddPathNode(const sl::Vec3& position);
  sl::SceneObject* AddStartingPoint(const sl::Vec3& position);
  // Drops empty starting-point entries, keeping the order of the rest.
  void Normalize();
  // Nearest node with no height filter; minDis gets the squared distance.
  int GetNearestPathNodeDis(const sl::Vec3& pos, float& minDis) const;
  // pt projected onto the line from the previous node through the target node.
  sl::Vec3 GetNearestPointOnPath(int targetNodeIndex, const sl::Vec3& pt) const;

  // Re-reads the spline and lowestRoad's bounds (after a builder filled the fields).
  void captureScene();

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  sl::SceneObject* makeRoot(const char* name);
};

// World-space box around a renderer's mesh (the zero box without a mesh).
sl::Bounds worldBounds(const sl::MeshRenderer& renderer);
