// Designer data of the animator: clips (curves on an object and its children,
// plus timed named events) and controllers (parameters, states that play clips,
// transitions on parameter conditions). Loaded from JSON, shared read-only.
//
// Controller file (assets/<path>.json, or inline in an Animator's "controller"):
//   {"parameters": [{"name": "State", "type": "int", "default": 0}],   // int|float|bool|trigger
//    "defaultState": "Idle",
//    "states": [{"name": "Idle"}, {"name": "Enter", "clip": "PopIn", "speed": 1}],
//    "transitions": [
//      {"from": "*", "to": "Enter", "conditions": [["State", "==", 1]]},  // "*" any state but itself
//      {"from": "Enter", "to": "Idle", "exitTime": 1.0}],                  // at the clip's end
//    "clips": {"PopIn": {...clip...} or "ui/anim/clips/PopIn" (a clip file)}}
// Condition operators: "==", "!=", ">", "<" (int, float), "true", "false" (bool,
// trigger; the value is left out).
//
// Clip: {"length": 0.4, "loop": false,
//   "tracks": [{"path": "", "property": "scale", "x": curve, "y": curve},
//              {"path": "BG/Icon", "property": "alpha", "curve": curve}],
//   "events": [{"time": 0.4, "name": "Done", "string": "", "float": 0, "int": 0}]}
// Properties: "position", "rotation" (local Euler degrees), "scale" with
// components x, y, z; "color" with r, g, b, a; "alpha" and "active" (on above
// 0.5) with "curve". "position.x" with "curve" is the one-component form.
// Missing components keep their current value. Curves: see curve.h.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_target.h"
#include "platform/anim/curve.h"

namespace sl {

enum class AnimChannel { Position, Rotation, Scale, Alpha, Color, Active };

struct AnimationTrack {
  std::string path;  // child path from the animator's object ("" = itself)
  AnimChannel channel = AnimChannel::Position;
  std::array<int, 4> curves{-1, -1, -1, -1};  // per component, index into the clip's curves
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimEvent> events;  // sorted by time

  // Throws DataError naming `file` and the part that is wrong.
  static std::shared_ptr<const AnimationClip> parse(const Json& j, const std::string& name,
                                                    const std::string& file);
  // assets/<relative>.json, parsed once and shared.
  static std::shared_ptr<const AnimationClip> load(const std::string& relative);
};

enum class AnimParamType { Int, Float, Bool, Trigger };

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Int;
  float defaultValue = 0;
};

enum class AnimConditionOp { Equals, NotEqual, Greater, Less, IsTrue, IsFalse };

struct AnimCondition {
  int param = 0;
  AnimConditionOp op = AnimConditionOp::Equals;
  float value = 0;
};

struct AnimState {
  std::string name;
  int clip = -1;  // index into the controller's clips; -1 plays nothing
  float speed = 1;
};

struct AnimTransition {
  int from = -1;  // -1: from any state (never into the state it is in)
  int to = 0;
  std::vector<AnimCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state's clip
};

class AnimatorController {
 public:
  std::vector<AnimParam> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  int defaultState = 0;

  static std::shared_ptr<const AnimatorController> parse(const Json& j, const std::string& file);
  // assets/<relative>.json, parsed once and shared.
  static std::shared_ptr<const AnimatorController> load(const std::string& relative);

  int stateIndex(std::string_view name) const;  // -1 when absent
  int paramIndex(std::string_view name) const;  // -1 when absent
};

}  // namespace sl
