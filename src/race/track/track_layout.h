// A track's geometry computed from its description, before any scene object
// exists: road cross-sections every two metres, the road spline's points, path
// nodes, the grid's slots and the frames of everything placed along the road.
// Pure data, so tests check it without a renderer or physics.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "race/track/track_desc.h"

// The road at one distance along the centre line.
struct TrackSection {
  float s = 0;          // metres from centre-line point 0
  sl::Vec3 centre{0};   // centre of the road surface
  sl::Vec3 forward{0};  // along increasing s
  sl::Vec3 right{0};    // across the surface (banked)
  sl::Vec3 normal{0};   // surface up
  float halfWidth = 7;
};

struct TrackSlot {
  sl::Vec3 position{0};
  sl::Quat rotation{1, 0, 0, 0};
};

struct TrackLayout {
  static constexpr float kSectionStep = 2;  // metres between cross-sections
  static constexpr float kSlotLift = 0.5f;  // grid slots float this high above the road
  static constexpr float kNodeLift = 0.5f;  // path nodes sit this high above the road

  float length = 0;
  std::vector<TrackSection> sections;  // a closed loop: the last joins the first
  std::vector<sl::Vec3> splinePoints;
  std::vector<sl::Vec3> splineUps;
  std::vector<sl::Vec3> pathNodes;  // increasing s
  std::vector<TrackSlot> startingPoints;
  float raceDir = 1;  // +1 along increasing s, -1 against it
  float startS = 0;   // the start/finish line
  float edge = 0;     // metres from the road edge to the barrier face (kerb + shoulder)
  float minHeight = 0, maxHeight = 0;

  // Section at a distance (wrapped, interpolated).
  TrackSection at(float s) const;
  float wrapS(float s) const;
  // A frame on the road at a fraction of the lap and a lateral offset (+ right
  // of increasing s), facing the race direction (or along s with alongS).
  TrackSlot frameAt(float fraction, float lateral, float lift, bool alongS = false) const;
  // The grid's frame: origin on the start line, +z the race direction.
  sl::Vec3 gridPoint(const sl::Vec3& aheadRightUp) const;
};

TrackLayout computeTrackLayout(const TrackDesc& desc);
