// Input scripts: timed key, touch and tilt events read from JSON.
#include <algorithm>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/input/input.h"

namespace sl {

namespace {
// Turns JSON text into a checked, time-sorted list of events that Input replays. load reads the
// file under a size limit and hands it to parse, which checks each event through an EventReader
// and throws a DataError at the first problem, so a caller gets a whole script or none. Names,
// ranges and order are settled here, which lets the replay walk the list with a single index.
constexpr std::size_t kMaxScriptBytes = 8u << 20;  // hours of events; a device or a wrong file stops here
constexpr std::size_t kMaxEvents = 200000;
constexpr Range kScriptSeconds{0, 1e6};
constexpr Range kScreenFraction{0, 1};  // touches: fractions of the screen
constexpr Range kTiltG{-2, 2};          // the accelerometer reads within about ±1 g held still
constexpr Range kFinger{0, 9};
}  // namespace

std::shared_ptr<InputScript> InputScript::load(const std::string& path) {
  // The path is passed on as the file name too, so that errors can point to it.
  return parse(readBoundedFile(path, kMaxScriptBytes, path), path);
}

namespace {
// Holds references to the event and the file name, so a reader must not outlive either; parse
// makes a new one for each event.
struct EventReader {
  const Json& j;
  const std::string& file;
  std::string where;  // "events[3]"

  // Never returns, so code after a failed check can use the iterator or value without testing it
  // again.
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw DataError::at(file, where, field, what);
  }
  double number(const char* name, Range range) const {
    auto it = j.find(name);
    if (it == j.end()) fail(name, "missing");
    double v = 0;
    std::string problem = readNumber(*it, v, range);
    // readNumber reports trouble as text; an empty string means v was filled in.
    if (!problem.empty()) fail(name, problem);
    return v;
  }
  std::string string(const char* name) const {
    auto it = j.find(name);
    if (it == j.end()) fail(name, "missing");
    if (!it->is_string()) fail(name, "expected a string");
    return it->get<std::string>();
  }
  // Every member must be one this kind of event knows. (An iterator, not a
  // structured binding: clang 14, the sanitizer build's compiler, cannot
  // capture a binding in the lambda.)
  void onlyFields(std::initializer_list<const char*> known) const {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& name = it.key();
      if (std::find_if(known.begin(), known.end(), [&](const char* k) { return name == k; }) == known.end())
        fail(name, "unknown field");
    }
  }
};
}  // namespace

std::shared_ptr<InputScript> InputScript::parse(const std::string& text, const std::string& file) {
  Json doc = parseJsonText(text, file);
  if (!doc.is_object()) throw DataError::at(file, "", "", "expected an object with \"events\"");
  for (auto& [name, v] : doc.items())
    if (name != "events") throw DataError::at(file, "", name, "unknown field");
  if (!doc.contains("events") || !doc["events"].is_array())
    throw DataError::at(file, "", "events", "expected an array of events");
  auto script = std::make_shared<InputScript>();
  const Json& events = doc["events"];
  // Checked before the loop, so an oversized list is refused before any event is built.
  if (events.size() > kMaxEvents)
    throw DataError::at(file, "", "events", "more than " + std::to_string(kMaxEvents) + " events");
  for (size_t i = 0; i < events.size(); ++i) {
    const Json& j = events[i];
    EventReader r{j, file, "events[" + std::to_string(i) + "]"};
    if (!j.is_object()) r.fail("", "expected an object");
    Event e;
    e.t = r.number("t", kScriptSeconds);
    // The first of key, touch and tilt found sets the kind, and onlyFields then rejects the fields
    // of the others: an event with both "key" and "tilt" fails on "tilt".
    if (j.contains("key")) {
      r.onlyFields({"t", "key", "down"});
      e.kind = Event::Kind::Key;
      e.key = r.string("key");
      // Checked at load because onKey would silently ignore an unknown key during replay.
      if (Input::scancodeOf(e.key) < 0) r.fail("key", "unknown key name '" + e.key + "'");
      auto d = j.find("down");
      // "down" has no default; leaving it out is an error.
      if (d == j.end() || !d->is_boolean()) r.fail("down", "expected true or false");
      e.down = d->get<bool>();
    } else if (j.contains("touch")) {
      r.onlyFields({"t", "touch", "x", "y", "phase"});
      e.kind = Event::Kind::Touch;
      if (!readNumber(j["touch"], e.touch, kFinger).empty()) r.fail("touch", "expected a finger number 0..9");
      e.at = {static_cast<float>(r.number("x", kScreenFraction)),
              static_cast<float>(r.number("y", kScreenFraction))};
      std::string phase = r.string("phase");
      if (phase == "down")
        e.phase = TouchPhase::Began;
      else if (phase == "move")
        e.phase = TouchPhase::Moved;
      else if (phase == "up")
        e.phase = TouchPhase::Ended;
      else
        r.fail("phase", "expected \"down\", \"move\" or \"up\"");
    } else if (j.contains("tilt")) {
      r.onlyFields({"t", "tilt"});
      e.kind = Event::Kind::Tilt;
      e.tilt = static_cast<float>(r.number("tilt", kTiltG));
    } else {
      // Runs before the general failure so that a misspelled field is named: an event with just
      // "t" and "kye" is reported for "kye".
      r.onlyFields({"t"});
      r.fail("", "expected a key, touch or tilt event");
    }
    script->events_.push_back(std::move(e));
  }
  // The replay stops at the first event that is not yet due, so the list must be in time order.
  // The sort is stable because events with equal times depend on file order: a key's down and up
  // both at 2.0 must stay a press followed by a release.
  std::stable_sort(script->events_.begin(), script->events_.end(),
                   [](const Event& a, const Event& b) { return a.t < b.t; });
  return script;
}

}  // namespace sl
