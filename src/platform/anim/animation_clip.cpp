/*
 * Turns JSON into the clips and controllers that the animator plays. Names are resolved to indices
 * while parsing, so playback can index the lists directly, and bad data stops the load with a
 * DataError raised through Ctx::fail. A controller is read in the order parameters, clips, states,
 * transitions, because later parts refer to earlier ones by name. The two load functions keep what
 * they parsed in a cache by path, so users of one path share one object.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"

namespace sl {
namespace {

// Parsing context: where we are, for one-line errors.
struct Ctx {
  // Held by reference, so the file name passed in must outlive the context.
  const std::string& file;
  std::string where;
  // Marked noreturn, which lets parseOp and parseParamType end in a call to it without returning a
  // value.
  [[noreturn]] void fail(const std::string& what) const { throw DataError::at(file, "", where, what); }
};

constexpr Range kClipSeconds{0, 3600};  // times and lengths in a clip

// A missing key gives def as it is; the range applies only to a value that is present.
float number(const Json& j, const char* key, float def, const Ctx& c, Range range = kAnyFloat) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  float v = def;
  std::string problem = readNumber(*it, v, range);
  if (!problem.empty()) c.fail(std::string("\"") + key + "\": " + problem);
  return v;
}

bool flag(const Json& j, const char* key, bool def, const Ctx& c) {
  auto it = j.find(key);
  if (it == j.end()) return def;
  // Strict about the type: 0 and 1 are refused.
  if (!it->is_boolean()) c.fail(std::string("\"") + key + "\" must be true or false");
  return it->get<bool>();
}

// Absent and empty optional strings both come back as "", so callers treat them alike. With
// `required` the key must exist, but its string may still be empty.
std::string text(const Json& j, const char* key, const Ctx& c, bool required = false) {
  auto it = j.find(key);
  if (it == j.end()) {
    if (required) c.fail(std::string("missing \"") + key + "\"");
    return {};
  }
  if (!it->is_string()) c.fail(std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

// Appends the curve to the clip's common list and returns its index, which is what a track stores.
// A malformed curve is reported again as a DataError, so that the message names the file and the
// clip.
int addCurve(AnimationClip& clip, const Json& j, const Ctx& c) {
  try {
    clip.curves.push_back(AnimationCurve::fromJson(j));
  } catch (const std::invalid_argument& e) {
    c.fail(e.what());
  }
  return static_cast<int>(clip.curves.size()) - 1;
}

// Each letter of `components` is one JSON key, and its position is the slot in the track's curve
// array, which has room for four. An empty string marks a property with a single value.
struct ChannelName {
  const char* name;
  AnimChannel channel;
  const char* components;  // JSON keys of the components, in order
};
constexpr ChannelName kChannels[] = {
    {"position", AnimChannel::Position, "xyz"}, {"rotation", AnimChannel::Rotation, "xyz"},
    {"scale", AnimChannel::Scale, "xyz"},       {"color", AnimChannel::Color, "rgba"},
    {"alpha", AnimChannel::Alpha, ""},          {"active", AnimChannel::Active, ""},
};

// Accepts two forms. "position.y" with "curve" fills only slot 1, and "alpha" with "curve" fills
// slot 0; "scale" without a suffix reads whichever of the keys "x", "y" and "z" are there. Slots
// that get no curve stay -1, which the animator takes as leaving that component alone.
void parseTrack(AnimationClip& clip, const Json& t, const Ctx& c) {
  if (!t.is_object()) c.fail("a track is an object");
  AnimationTrack track;
  track.path = text(t, "path", c);
  std::string prop = text(t, "property", c, true);
  std::string comp;
  if (auto dot = prop.find('.'); dot != std::string::npos) {
    comp = prop.substr(dot + 1);
    prop.resize(dot);
  }
  const ChannelName* ch = nullptr;
  for (const ChannelName& n : kChannels)
    if (prop == n.name) ch = &n;
  if (!ch) c.fail("unknown property '" + prop + "' (position, rotation, scale, color, alpha, active)");
  track.channel = ch->channel;
  std::string keys = ch->components;
  if (keys.empty() || !comp.empty()) {
    size_t slot = comp.empty() ? 0 : keys.find(comp);
    // The length test is needed because find matches substrings: "xy" would be found in "xyz" at
    // slot 0.
    if (comp.size() > 1 || slot == std::string::npos) c.fail("unknown component '" + comp + "' of " + prop);
    if (!t.contains("curve")) c.fail("missing \"curve\"");
    track.curves[slot] = addCurve(clip, t["curve"], c);
  } else {
    for (size_t i = 0; i < keys.size(); ++i) {
      // A one-letter, null-terminated string to serve as the JSON key.
      const char key[2] = {keys[i], 0};
      if (t.contains(key)) track.curves[i] = addCurve(clip, t[key], c);
    }
  }
  clip.tracks.push_back(std::move(track));
}

// Only the name is required. The time must lie within 0 to 3600 s, and the other fields default to
// 0 or an empty string.
AnimEvent parseEvent(const Json& e, const Ctx& c) {
  if (!e.is_object()) c.fail("an event is an object");
  AnimEvent ev;
  ev.time = number(e, "time", 0, c, kClipSeconds);
  ev.name = text(e, "name", c, true);
  ev.stringParameter = text(e, "string", c);
  ev.floatParameter = number(e, "float", 0, c);
  if (auto it = e.find("int"); it != e.end()) {
    std::string problem = readNumber(*it, ev.intParameter);
    if (!problem.empty()) c.fail("\"int\": " + problem);
  }
  return ev;
}

// The latest curve key or event, used when the clip gives no length: with curves ending at 0.3 s
// and an event at 0.4 s it is 0.4, so the event still falls inside the clip.
float naturalLength(const AnimationClip& clip) {
  float len = 0;
  for (const AnimationCurve& cv : clip.curves)
    if (!cv.empty()) len = std::max(len, cv.keys().back().time);
  for (const AnimEvent& e : clip.events) len = std::max(len, e.time);
  return len;
}

// Each operator has a symbol and a word form, except that "true" and "false" pair with "if" and
// "ifNot".
AnimConditionOp parseOp(const std::string& op, const Ctx& c) {
  if (op == "==" || op == "equals") return AnimConditionOp::Equals;
  if (op == "!=" || op == "notEqual") return AnimConditionOp::NotEqual;
  if (op == ">" || op == "greater") return AnimConditionOp::Greater;
  if (op == "<" || op == "less") return AnimConditionOp::Less;
  if (op == "true" || op == "if") return AnimConditionOp::IsTrue;
  if (op == "false" || op == "ifNot") return AnimConditionOp::IsFalse;
  c.fail("unknown condition operator '" + op + "'");
}

AnimCondition parseCondition(const AnimatorController& ac, const Json& j, const Ctx& c) {
  std::string param, op;
  float value = 0;
  if (j.is_array() && j.size() >= 2 && j[0].is_string() && j[1].is_string()) {
    param = j[0].get<std::string>();
    op = j[1].get<std::string>();
    // The value may be left out, as for "true" and "false"; it is then 0.
    if (j.size() > 2) {
      std::string problem = readNumber(j[2], value);
      if (!problem.empty()) c.fail("a condition's value: " + problem);
    }
  } else if (j.is_object()) {
    param = text(j, "param", c, true);
    op = text(j, "op", c, true);
    value = number(j, "value", 0, c);
  } else {
    c.fail("a condition is [\"param\", \"op\", value] or {\"param\", \"op\", \"value\"}");
  }
  AnimCondition out;
  // Stored as an index, so the controller's parameters must already be complete when conditions
  // are parsed.
  out.param = ac.paramIndex(param);
  if (out.param < 0) c.fail("condition on unknown parameter '" + param + "'");
  out.op = parseOp(op, c);
  out.value = value;
  return out;
}

AnimParamType parseParamType(const std::string& s, const Ctx& c) {
  if (s == "int") return AnimParamType::Int;
  if (s == "float") return AnimParamType::Float;
  if (s == "bool") return AnimParamType::Bool;
  if (s == "trigger") return AnimParamType::Trigger;
  c.fail("unknown parameter type '" + s + "' (int, float, bool, trigger)");
}

// A failed lookup must not slip through as -1, because in a transition's `from` that means any
// state: a misspelt name would quietly apply everywhere.
int stateOrFail(const AnimatorController& ac, const std::string& name, const Ctx& c) {
  int i = ac.stateIndex(name);
  if (i < 0) c.fail("unknown state '" + name + "'");
  return i;
}

// Fills the controller's clips and records each name's position in clipIndex, which parseStates
// uses to turn clip names into indices.
void parseClips(AnimatorController& ac, const Json& j, const std::string& file,
                std::map<std::string, int>& clipIndex) {
  if (!j.contains("clips")) return;
  const Json& clips = j["clips"];
  Ctx c{file, "clips"};
  if (!clips.is_object()) c.fail("\"clips\" maps clip names to clips");
  for (auto it = clips.begin(); it != clips.end(); ++it) {
    // A string is a path to a shared clip file; anything else is parsed on the spot, and its
    // errors name the controller's file.
    if (it->is_string())
      ac.clips.push_back(AnimationClip::load(it->get<std::string>()));
    else
      ac.clips.push_back(AnimationClip::parse(*it, it.key(), file));
    clipIndex[it.key()] = static_cast<int>(ac.clips.size()) - 1;
  }
}

void parseStates(AnimatorController& ac, const Json& j, const std::string& file,
                 const std::map<std::string, int>& clipIndex) {
  Ctx c{file, "states"};
  // Requiring at least one state is what makes index 0 a valid default state.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    c.fail("a controller needs a non-empty \"states\" array");
  for (const Json& s : j["states"]) {
    if (!s.is_object()) c.fail("a state is an object");
    AnimState st;
    st.name = text(s, "name", c, true);
    // From here on, errors name this state.
    c.where = "states." + st.name;
    std::string clip = text(s, "clip", c);
    // A state without a clip keeps index -1 and plays nothing.
    if (!clip.empty()) {
      auto it = clipIndex.find(clip);
      if (it == clipIndex.end()) c.fail("unknown clip '" + clip + "'");
      st.clip = it->second;
    }
    st.speed = number(s, "speed", 1, c, {-100, 100});
    ac.states.push_back(std::move(st));
  }
}

void parseTransitions(AnimatorController& ac, const Json& j, const std::string& file) {
  if (!j.contains("transitions")) return;
  Ctx c{file, "transitions"};
  if (!j["transitions"].is_array()) c.fail("\"transitions\" is an array");
  for (const Json& t : j["transitions"]) {
    if (!t.is_object()) c.fail("a transition is an object");
    AnimTransition tr;
    std::string from = text(t, "from", c, true);
    // "*" becomes -1, the mark for any state.
    tr.from = from == "*" ? -1 : stateOrFail(ac, from, c);
    tr.to = stateOrFail(ac, text(t, "to", c, true), c);
    // The flag is separate from the value, because exitTime has a default of 1 even when no exit
    // time was given.
    if (t.contains("exitTime")) {
      tr.hasExitTime = true;
      tr.exitTime = number(t, "exitTime", 1, c, {0, 1000});
    }
    if (t.contains("conditions")) {
      if (!t["conditions"].is_array()) c.fail("\"conditions\" is an array");
      for (const Json& cond : t["conditions"]) tr.conditions.push_back(parseCondition(ac, cond, c));
    }
    // With neither, conditionsHold would be true at once and the source state would be left as
    // soon as it was checked.
    if (!tr.hasExitTime && tr.conditions.empty()) c.fail("a transition needs conditions or an exit time");
    ac.transitions.push_back(std::move(tr));
  }
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationClip::parse(const Json& j, const std::string& name,
                                                          const std::string& file) {
  Ctx c{file, "clip " + name};
  if (!j.is_object()) c.fail("a clip is an object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->loop = flag(j, "loop", false, c);
  if (j.contains("tracks")) {
    if (!j["tracks"].is_array()) c.fail("\"tracks\" is an array");
    for (const Json& t : j["tracks"]) parseTrack(*clip, t, c);
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) c.fail("\"events\" is an array");
    for (const Json& e : j["events"]) clip->events.push_back(parseEvent(e, c));
    // fireEvents stops at the first event past its span, so the list must be ordered by time. The
    // stable sort keeps events with equal times in file order.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  }
  // Read last because its default depends on the curves and events collected above.
  clip->length = number(j, "length", naturalLength(*clip), c, kClipSeconds);
  return clip;
}

// The cache key is the path without ".json", and entries stay for the life of the program. If
// loading or parsing throws, nothing is cached and the next call tries again.
std::shared_ptr<const AnimationClip> AnimationClip::load(const std::string& relative) {
  static std::map<std::string, std::shared_ptr<const AnimationClip>> cache;
  auto it = cache.find(relative);
  if (it != cache.end()) return it->second;
  std::string file = relative + ".json";
  auto doc = Assets::loadJsonShared(file);
  // "ui/anim/clips/PopIn" gives "PopIn". With no slash, npos + 1 wraps to 0 and the whole path is
  // the name.
  std::string name = relative.substr(relative.find_last_of('/') + 1);
  auto clip = parse(*doc, name, file);
  cache[relative] = clip;
  return clip;
}

std::shared_ptr<const AnimatorController> AnimatorController::parse(const Json& j, const std::string& file) {
  Ctx c{file, "controller"};
  if (!j.is_object()) c.fail("a controller is an object");
  auto ac = std::make_shared<AnimatorController>();
  if (j.contains("parameters")) {
    if (!j["parameters"].is_array()) c.fail("\"parameters\" is an array");
    for (const Json& p : j["parameters"]) {
      if (!p.is_object()) c.fail("a parameter is an object");
      AnimParam ap;
      ap.name = text(p, "name", c, true);
      // A missing type means int.
      ap.type = parseParamType(p.contains("type") ? text(p, "type", c) : "int", c);
      // Parameter values are floats whatever their type, so a boolean default becomes 1 or 0.
      if (p.contains("default") && p["default"].is_boolean())
        ap.defaultValue = p["default"].get<bool>() ? 1.f : 0.f;
      else
        ap.defaultValue = number(p, "default", 0, c);
      ac->parameters.push_back(std::move(ap));
    }
  }
  // Needed only while parsing; the finished states hold indices instead.
  std::map<std::string, int> clipIndex;
  parseClips(*ac, j, file, clipIndex);
  parseStates(*ac, j, file, clipIndex);
  std::string def = text(j, "defaultState", c);
  // Resolved after parseStates, since the name has to be looked up among the parsed states;
  // without one, the first state is the default.
  ac->defaultState = def.empty() ? 0 : stateOrFail(*ac, def, c);
  parseTransitions(*ac, j, file);
  return ac;
}

std::shared_ptr<const AnimatorController> AnimatorController::load(const std::string& relative) {
  static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
  auto it = cache.find(relative);
  if (it != cache.end()) return it->second;
  std::string file = relative + ".json";
  auto ac = parse(*Assets::loadJsonShared(file), file);
  cache[relative] = ac;
  return ac;
}

// A linear search in which the first of several equal names wins.
int AnimatorController::stateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::paramIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace sl
