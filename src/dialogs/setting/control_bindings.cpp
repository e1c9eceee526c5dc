/*
 * Looks up, changes and resets the keys of the race actions, using a table read from the profile
 * on first use and then served from memory. keys, keysText and rebind go through table(), which
 * refills the cache when it was read from another store. rebind writes the profile and the cached
 * entry together, while reset deletes the stored keys and drops the cache.
 */
#include "dialogs/setting/control_bindings.h"

#include <optional>

#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"

namespace {

// The order must follow ControlAction, because the enum value is the index here and in the profile
// keys.
constexpr std::array<ControlBinding, ControlBindings::kCount> kBindings{{
    {"Steer left", {"Left", "A"}},
    {"Steer right", {"Right", "D"}},
    {"Brake / drift", {"Space", nullptr}},
    {"Nitro", {"Left Shift", "N"}},
    {"Pause", {"Escape", "P"}},
    {"Camera", {"V", nullptr}},
}};

using KeyTable = std::array<std::vector<std::string>, ControlBindings::kCount>;

struct Cache {
  const sl::PrefStore* store = nullptr;  // the profile the table was read from
  KeyTable keys;
};
Cache& cache() {
  static Cache c;
  return c;
}

std::string profileKey(int i) { return ControlBindings::KEY + std::to_string(i); }

std::vector<std::string> defaults(int i) {
  std::vector<std::string> out;
  for (const char* k : kBindings[i].keys)
    if (k) out.emplace_back(k);
  return out;
}

// The back key always pauses, whatever else the player picks for it.
std::vector<std::string> chosenKeys(int i, const std::string& key) {
  if (i == static_cast<int>(ControlAction::Pause)) return {"Escape", key};
  return {key};
}

// A chosen key the game does not know (a profile from another keyboard
// layout, a damaged value) falls back to the defaults.
const KeyTable& table() {
  Cache& c = cache();
  // Only the store's address is compared, so new contents in the same store object go unnoticed
  // until reload() is called.
  if (c.store == &LocalDB::store()) return c.keys;
  c.store = &LocalDB::store();
  for (int i = 0; i < ControlBindings::kCount; ++i) {
    const std::string chosen = LocalDB::store().getString(profileKey(i), "");
    c.keys[i] = !chosen.empty() && sl::Input::scancodeOf(chosen) >= 0 ? chosenKeys(i, chosen) : defaults(i);
  }
  return c.keys;
}

// Compares scancodes, so two names for one physical key count as the same key.
bool sameKey(std::string_view a, std::string_view b) {
  return sl::Input::scancodeOf(a) == sl::Input::scancodeOf(b);
}

}  // namespace

const ControlBinding& ControlBindings::binding(ControlAction a) { return kBindings[static_cast<int>(a)]; }

const std::vector<std::string>& ControlBindings::keys(ControlAction a) {
  return table()[static_cast<int>(a)];
}

std::string ControlBindings::keysText(ControlAction a) {
  std::string s;
  for (const std::string& k : keys(a)) s += (s.empty() ? "" : " / ") + k;
  return s;
}

ControlBindings::Refusal ControlBindings::rebind(ControlAction a, std::string_view keyName,
                                                 ControlAction* other) {
  if (keyName.empty() || sl::Input::scancodeOf(keyName) < 0) return Refusal::UnknownKey;
  for (const char* r : kReserved)
    if (sameKey(keyName, r)) return Refusal::Reserved;
  // The action's own keys are skipped, so Nitro on Left Shift and N may be rebound to N alone.
  // Default keys of other actions count as taken: with Steer left on its defaults, A for Nitro
  // gives InUse and sets other to SteerLeft.
  for (int i = 0; i < kCount; ++i) {
    if (i == static_cast<int>(a)) continue;
    for (const std::string& k : keys(static_cast<ControlAction>(i)))
      if (sameKey(k, keyName)) {
        if (other) *other = static_cast<ControlAction>(i);
        return Refusal::InUse;
      }
  }
  const int i = static_cast<int>(a);
  LocalDB::store().setString(profileKey(i), std::string(keyName));
  // The loop above has already filled the cache through keys(), so changing this one entry is
  // enough and the next table() call will not overwrite it.
  cache().keys[i] = chosenKeys(i, std::string(keyName));
  return Refusal::None;
}

void ControlBindings::reset() {
  for (int i = 0; i < kCount; ++i) LocalDB::store().deleteKey(profileKey(i));
  reload();
}

// Clearing the pointer is enough: no store has a null address, so the next table() call reads
// every action again.
void ControlBindings::reload() { cache().store = nullptr; }
