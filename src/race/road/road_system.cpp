/*
 * Answers questions about the race loop: which node is nearest, which comes next or before, and
 * where a point lies along the spline. The node queries work on pathNodes by index and follow
 * antiClockwise, while the spline queries go through a pointer taken by captureScene. That capture
 * runs in awake and must be repeated when the spline component or the lowest road changes. The
 * authoring methods build the roots, nodes and starting points that the queries and the grid rely
 * on.
 */
#include "race/road/road_system.h"

#include <algorithm>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "race/road/road_markers.h"

using sl::Vec3;

sl::Ref<XRoadSystem> XRoadSystem::instance;

namespace {
// The spline queries' closest-point search: a sample every 1 % of the length,
// then two passes at a tenth of the step each.
constexpr float kSplineSearchStep = 0.01f;
constexpr int kSplineSearchPasses = 2;
constexpr const char* kStartIcon = "ConfigIcon.png";
}  // namespace

void XRoadSystem::readFields(sl::FieldReader& r) {
  r.field("pathNodes", pathNodes);
  r.field("startingPoints", startingPoints);
  r.field("antiClockwise", antiClockwise);
  r.field("lowestRoad", lowestRoad);
  r.field("pathRoot", pathRoot);
  r.field("startingPointRoot", startingPointRoot);
}

void XRoadSystem::awake() {
  instance = ref<XRoadSystem>();
  captureScene();
  setEnabled(false);  // no per-frame work
}

void XRoadSystem::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void XRoadSystem::captureScene() {
  auto* path = object().getComponent<sl::SplinePath>();
  // This points into the path component and owns nothing, so it is valid only while that component
  // lives.
  roadSpline = path ? &path->spline : nullptr;
  lowestBounds = lowestRoad ? worldBounds(*lowestRoad) : sl::Bounds{};
}

sl::Bounds worldBounds(const sl::MeshRenderer& renderer) {
  if (!renderer.mesh) return {};
  const sl::Bounds& local = renderer.mesh->bounds();
  const sl::Mat4& m = renderer.transform().localToWorld();
  // The box starts inside out, so the first corner sets both its ends.
  sl::Bounds out{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose min or max on each axis: i = 5 is binary 101 and gives max x, min
    // y, max z. All eight corners are needed because under rotation any of them can be the
    // outermost.
    Vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                (i & 4) ? local.max.z : local.min.z);
    Vec3 w = Vec3(m * sl::Vec4(corner, 1));
    out.min = glm::min(out.min, w);
    out.max = glm::max(out.max, w);
  }
  return out;
}

Vec3 XRoadSystem::nodePosition(int index) const {
  // The index is not checked and must lie in 0..N-1. An empty entry yields the world origin, which
  // is why the nearest-node searches skip empty entries themselves.
  const sl::SceneObject* o = pathNodes[index].get();
  return o ? o->transform().position() : Vec3(0);
}

int XRoadSystem::GetNearestPathNode(const Vec3& pos, float maxY) const {
  float best = std::numeric_limits<float>::max();
  int result = -1;
  for (int i = 0; i < nodeCount(); ++i) {
    const sl::SceneObject* o = pathNodes[i].get();
    if (!o) continue;
    Vec3 d = o->transform().position() - pos;
    float sq = sl::sqrMagnitude(d);
    // The height limit keeps a road passing above or below from winning, even if its node is
    // closer. Squared distances order the nodes just as real ones do and save the root.
    if (std::abs(d.y) < maxY && sq < best) {
      best = sq;
      result = i;
    }
  }
  return result;
}

int XRoadSystem::GetNextIndex(int index) const {
  int n = nodeCount();
  if (n == 0) return 0;
  // With five nodes, 4 wraps to 0 in the normal direction and 0 wraps to 4 in the reverse one. An
  // empty loop returns 0, which is then no valid node.
  if (antiClockwise) return index == 0 ? n - 1 : index - 1;
  return index + 1 == n ? 0 : index + 1;
}

int XRoadSystem::GetPrevIndex(int index) const {
  int n = nodeCount();
  if (n == 0) return 0;
  // Mirrors GetNextIndex, so stepping forward and then back returns to the same node in either
  // direction.
  if (antiClockwise) return index + 1 == n ? 0 : index + 1;
  return index == 0 ? n - 1 : index - 1;
}

Vec3 XRoadSystem::GetPathNodeDirection(int index) const {
  // Follows the race direction through GetNextIndex. A loop of one node is its own successor and
  // gives the zero vector, so check the length before normalising.
  return nodePosition(GetNextIndex(index)) - nodePosition(index);
}

float XRoadSystem::getPassedTimeOnSpline(const Vec3& pos) const {
  // Without a spline the result is 0, which looks the same as a point at the start.
  if (!roadSpline) return 0;
  return roadSpline->closestParameter(pos, kSplineSearchStep, kSplineSearchPasses);
}

Vec3 XRoadSystem::getPositionOnSpline(float passedTime) const {
  return roadSpline ? roadSpline->position(passedTime) : Vec3(0);
}

sl::Quat XRoadSystem::getRotationOnSpline(float passedTime) const {
  return roadSpline ? roadSpline->rotation(passedTime) : sl::Quat(1, 0, 0, 0);
}

float XRoadSystem::getSplineLength() const { return roadSpline ? roadSpline->length() : 0.f; }

// ---- authoring ----------------------------------------------------------------

sl::SceneObject* XRoadSystem::makeRoot(const char* name) {
  sl::SceneObject* o = world().createObject(name, &transform());
  // Zeroed relative to the road system, so a new root sits exactly on this object.
  o->transform().setLocalPosition(Vec3(0));
  return o;
}

sl::SceneObject* XRoadSystem::AddPathRoot() {
  sl::SceneObject* o = makeRoot("Path");
  pathRoot = o->ref();
  return o;
}

sl::SceneObject* XRoadSystem::AddRegionRoot() { return makeRoot("Region"); }

sl::SceneObject* XRoadSystem::AddStartingPointRoot() {
  sl::SceneObject* o = makeRoot("StartingPoint");
  startingPointRoot = o->ref();
  return o;
}

sl::SceneObject* XRoadSystem::AddPathNode(const Vec3& position) {
  // The root is made on demand, so nodes can be added without calling AddPathRoot first.
  if (!pathRoot) AddPathRoot();
  // Named from the count before the node is added, so the number equals its index: the first is
  // "PathNode 0".
  std::string name = "PathNode " + std::to_string(pathNodes.size());
  sl::SceneObject* o = world().createObject(name, &pathRoot->transform());
  o->addComponent<XRoadPathNode>();
  pathNodes.push_back(o->ref());
  o->transform().setPosition(position);
  return o;
}

sl::SceneObject* XRoadSystem::AddStartingPoint(const Vec3& position) {
  if (!startingPointRoot) AddStartingPointRoot();
  std::string name = "StartingPoint " + std::to_string(startingPoints.size());
  sl::SceneObject* o = world().createObject(name, &startingPointRoot->transform());
  auto* handle = o->addComponent<XNodeHandle>();
  handle->displayMode = XNodeHandle::DisplayMode::Icon;
  handle->iconName = kStartIcon;
  startingPoints.push_back(o->ref());
  o->transform().setPosition(position);
  return o;
}

void XRoadSystem::Normalize() {
  // Later slots move up, so an index kept from before the call may name another slot. Object names
  // are not renumbered.
  std::erase_if(startingPoints, [](const sl::Ref<sl::SceneObject>& r) { return !r; });
}

int XRoadSystem::GetNearestPathNodeDis(const Vec3& pos, float& minDis) const {
  // When no node is found, minDis keeps this largest float and the result is -1.
  minDis = std::numeric_limits<float>::max();
  int result = -1;
  for (int i = 0; i < nodeCount(); ++i) {
    if (!pathNodes[i]) continue;
    float sq = sl::sqrMagnitude(nodePosition(i) - pos);
    if (sq < minDis) {
      minDis = sq;
      result = i;
    }
  }
  return result;
}

Vec3 XRoadSystem::GetNearestPointOnPath(int targetNodeIndex, const Vec3& pt) const {
  Vec3 p = nodePosition(GetPrevIndex(targetNodeIndex));
  Vec3 toTarget = nodePosition(targetNodeIndex) - p;
  float len = glm::length(toTarget);
  if (len < 1e-6f) return p;  // coincident nodes: no line to project on
  Vec3 d = toTarget / len;
  // The projection is on the endless line, not clamped to the segment. From (0,0,0) to (10,0,0),
  // the point (4,0,3) gives (4,0,0), while (12,0,3) gives (12,0,0), past the target node.
  return p + d * glm::dot(pt - p, d);
}
