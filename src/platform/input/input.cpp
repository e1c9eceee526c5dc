// The input system: one pass over the frame's events, then derived state.
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sl {

namespace {
// Gathers keyboard, touch, controller, tilt, text and life-cycle input into a per-frame snapshot
// that the queries read. beginFrame drives it: the one-frame state is cleared, SDL's queue, the
// script and the injected events are applied in that order, and tilt is derived last. Keys,
// fingers, pad changes and app events from any of these sources pass through shared on...
// handlers, which turn raw events into held state and this-frame edges. touches_ and touchSources_
// are parallel arrays, so an insert, erase or swap in one must be matched in the other.
Input* g_current = nullptr;
constexpr long long kMouseFinger = -1;
// All finger sources share touchSources_, so the offset keeps injected finger 0 from being taken
// for an SDL finger with id 0.
constexpr long long kInjectedFinger = 1ll << 40;  // injected finger n is kInjectedFinger + n
constexpr float kStickDeadZone = 0.15f;
constexpr float kStickTilt = 0.6f;            // g at full stick
constexpr float kStandardGravity = 9.80665f;  // m/s^2 per g
}  // namespace

Input::Input(World& world, Source source) : world_(world), source_(source) {
  touches_.reserve(16);
  touchSources_.reserve(16);
  pointerEvents_.reserve(32);
  appEvents_.reserve(8);
  injected_.reserve(32);
  text_.reserve(64);
  if (source_ == Source::Sdl) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
      log::warn("input: SDL events unavailable ({}); keyboard and touches only from scripts", SDL_GetError());
      // With the source set to None, pollSdl, the text input calls and the destructor's
      // SDL_QuitSubSystem are all skipped after a failed start.
      source_ = Source::None;
    } else {
      SDL_StopTextInput();  // SDL starts with text input on; fields switch it on
      openSensor();
    }
  }
  // The Input constructed last is the one current() returns.
  g_current = this;
}

Input::~Input() {
  // The devices are closed while their SDL subsystems still run, so these two lines must stay
  // ahead of SDL_QuitSubSystem.
  if (gamepad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
  if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (source_ == Source::Sdl) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  // A newer Input may have taken over the pointer; destroying an older one must not clear it.
  if (g_current == this) g_current = nullptr;
}

Input* Input::current() { return g_current; }

int Input::scancodeOf(std::string_view name) {
  // SDL needs a null-terminated string, which a string_view does not promise.
  std::string n(name);
  SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) {
    // Key names ("Left Shift", "AC Back") and scancode names mostly agree; fall
    // back to the key name for the rest.
    SDL_Keycode k = SDL_GetKeyFromName(n.c_str());
    if (k != SDLK_UNKNOWN) sc = SDL_GetScancodeFromKey(k);
  }
  return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
}

// ---- queries --------------------------------------------------------------------

namespace {
// Unknown names are cached too, as -1, so asking for a bad name each frame costs one SDL lookup in
// total.
int cachedCode(std::unordered_map<std::string, int>& cache, std::string_view name) {
  std::string key(name);  // short names fit the string's own buffer: no allocation
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  int code = Input::scancodeOf(name);
  cache.emplace(std::move(key), code);
  return code;
}
}  // namespace

bool Input::key(std::string_view name) const {
  int c = cachedCode(nameCache_, name);
  // The lower bound rejects the -1 of an unknown name before it can index the array.
  return c >= 0 && c < kKeys && held_[c];
}
bool Input::keyDown(std::string_view name) const {
  int c = cachedCode(nameCache_, name);
  return c >= 0 && c < kKeys && down_[c];
}
bool Input::keyUp(std::string_view name) const {
  int c = cachedCode(nameCache_, name);
  return c >= 0 && c < kKeys && up_[c];
}
std::string Input::keyDownName() const {
  // When several keys go down in one frame the lowest scancode wins; keys SDL has no name for are
  // passed over.
  for (int c = 0; c < kKeys; ++c)
    if (down_[c])
      if (const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(c)); n && *n) return n;
  return "";
}

bool Input::backPressed() const { return down_[SDL_SCANCODE_ESCAPE] || down_[SDL_SCANCODE_AC_BACK]; }

// The pointer goes into touches_, so use it within the frame: the next beginFrame may erase
// entries or grow the vector.
const Touch* Input::touchById(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

float Input::gamepadAxis(GamepadAxis a) const {
  const float v = padAxis_[static_cast<int>(a)];
  if (a == GamepadAxis::TriggerLeft || a == GamepadAxis::TriggerRight) return clamp01(v);
  if (std::abs(v) < kStickDeadZone) return 0;
  // Rescales what lies beyond the dead zone so the output starts at 0 instead of jumping to 0.15.
  // A raw 0.575 gives (0.575 - 0.15) / 0.85 = 0.5, full stick still gives 1, and copysign makes
  // the negative side mirror this.
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

bool Input::gamepadButton(GamepadButton b) const { return padHeld_[static_cast<int>(b)]; }
bool Input::gamepadButtonDown(GamepadButton b) const { return padDown_[static_cast<int>(b)]; }

Vec2 Input::screenSize() const { return screenSize_ ? screenSize_() : Vec2{1280, 720}; }

void Input::startTextInput() {
  textInput_ = true;
  if (source_ == Source::Sdl) SDL_StartTextInput();
}

void Input::stopTextInput() {
  textInput_ = false;
  if (source_ == Source::Sdl) SDL_StopTextInput();
}

// ---- injection -------------------------------------------------------------------

void Input::injectKey(std::string_view name, bool down) {
  // The name is resolved at the call, so an unknown one is logged here and never enters the queue.
  int code = scancodeOf(name);
  if (code < 0) {
    log::warn("input: unknown key name '{}'", name);
    return;
  }
  Injected e{Injected::Kind::Key};
  e.code = code;
  e.down = down;
  injected_.push_back(std::move(e));
}

void Input::injectTouch(int id, Vec2 pixels, TouchPhase phase) {
  Injected e{Injected::Kind::Touch};
  // The caller's number is stored as it is; applyInjected adds kInjectedFinger.
  e.code = id;
  e.pos = pixels;
  e.phase = phase;
  injected_.push_back(std::move(e));
}

void Input::injectTilt(float g) {
  Injected e{Injected::Kind::Tilt};
  e.value = g;
  injected_.push_back(std::move(e));
}

void Input::injectText(std::string_view utf8) {
  Injected e{Injected::Kind::Text};
  // The text is copied, so the caller's buffer need not last until the next beginFrame.
  e.text = utf8;
  injected_.push_back(std::move(e));
}

void Input::injectAppEvent(AppEvent a) {
  Injected e{Injected::Kind::App};
  e.app = a;
  injected_.push_back(std::move(e));
}

void Input::injectGamepadButton(GamepadButton b, bool down) {
  Injected e{Injected::Kind::PadButton};
  e.code = static_cast<int>(b);
  e.down = down;
  injected_.push_back(std::move(e));
}

void Input::injectGamepadAxis(GamepadAxis a, float value) {
  Injected e{Injected::Kind::PadAxis};
  e.code = static_cast<int>(a);
  e.value = value;
  injected_.push_back(std::move(e));
}

// Only a change from up to held counts as a press. A press and release within one frame leave
// padDown_ true and padHeld_ false, so the tap is still seen. Button numbers past the end of
// GamepadButton are ignored.
void Input::onPadButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(padHeld_.size())) return;
  if (down && !padHeld_[button]) padDown_[button] = true;
  padHeld_[button] = down;
}

void Input::onPadAxis(int axis, float raw) {
  // NaN has to be turned away here, because std::clamp would let it through to the stored axis and
  // on to the tilt.
  if (axis < 0 || axis >= static_cast<int>(padAxis_.size()) || !std::isfinite(raw)) return;
  padAxis_[axis] = std::clamp(raw, -1.f, 1.f);
}

// Replaces any running script and starts from its first event. Event times are compared with the
// world's clock, not with the moment of this call, so events already in the past all fire in the
// next beginFrame. A null script ends the replay.
void Input::playScript(std::shared_ptr<const InputScript> script) {
  script_ = std::move(script);
  scriptNext_ = 0;
}

// ---- the frame --------------------------------------------------------------------

void Input::beginFrame() {
  // Clearing must come before any source is applied, and finishFrame after all of them. Where two
  // sources set the same axis or tilt value in one frame, the later one stands, so injected values
  // override the script's.
  startFrame();
  if (source_ == Source::Sdl) pollSdl();
  applyScript();
  applyInjected();
  finishFrame();
}

void Input::startFrame() {
  // Only the one-frame edges are cleared. held_, padHeld_ and padAxis_ carry over, because a
  // source reports changes and stays silent while a key or stick is kept still.
  down_.fill(false);
  up_.fill(false);
  padDown_.fill(false);
  anyKeyDown_ = false;
  text_.clear();
  pointerEvents_.clear();
  appEvents_.clear();
  // Touches that ended last frame go; the rest start the frame stationary.
  for (size_t i = 0; i < touches_.size();) {
    if (touches_[i].phase == TouchPhase::Ended) {
      // The next touch slides into slot i, so the loop continues without advancing.
      touches_.erase(touches_.begin() + i);
      touchSources_.erase(touchSources_.begin() + i);
      continue;
    }
    touches_[i].phase = TouchPhase::Stationary;
    touches_[i].delta = Vec2{0};
    ++i;
  }
}

// Edges come from comparing with held_, so a second down for a held key, or an up for a key that
// is not held, sets none. A tap within one frame sets both down_ and up_ and leaves held_ false.
void Input::onKey(int sc, bool down) {
  // Also absorbs the -1 that scancodeOf gives for an unknown name.
  if (sc < 0 || sc >= kKeys) return;
  if (down) {
    if (!held_[sc]) {
      down_[sc] = true;
      anyKeyDown_ = true;
    }
    held_[sc] = true;
  } else {
    if (held_[sc]) up_[sc] = true;
    held_[sc] = false;
  }
}

// With ids 0 and 2 down the next finger gets 1. An ended touch frees its id at once, although it
// stays listed until the next frame. The loop ends because finitely many touches can use up only
// that many ids.
int Input::lowestFreeTouchId() const {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const Touch& t : touches_) used |= t.id == id && t.phase != TouchPhase::Ended;
    if (!used) return id;
  }
}

// An ended touch does not count as down, so a finger that lifts and lands again in one frame gets
// a second entry. The first entry keeps its Ended phase for readers of that frame.
void Input::onFingerDown(long long finger, Vec2 pos) {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touchSources_[i] == finger && touches_[i].phase != TouchPhase::Ended) return;  // already down
  Touch t;
  t.id = lowestFreeTouchId();
  t.position = t.start = pos;
  t.phase = TouchPhase::Began;
  touches_.push_back(t);
  touchSources_.push_back(finger);
  pointerEvents_.push_back({t.id, pos, TouchPhase::Began});
}

void Input::onFingerMove(long long finger, Vec2 pos) {
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    if (touchSources_[i] != finger || t.phase == TouchPhase::Ended) continue;
    // A frame may bring several moves, so they add up: x going 10, 13, 18 gives a delta of 3 + 5 =
    // 8.
    t.delta += pos - t.position;
    t.position = pos;
    // A touch that lands and moves in one frame stays Began, so code polling touches does not miss
    // the press; the move still goes into pointerEvents_. Motion with no live touch, such as the
    // mouse with its button up, matches nothing and is dropped.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    pointerEvents_.push_back({t.id, pos, TouchPhase::Moved});
    return;
  }
}

void Input::onFingerUp(long long finger, Vec2 pos) {
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    if (touchSources_[i] != finger || t.phase == TouchPhase::Ended) continue;
    t.delta += pos - t.position;
    t.position = pos;
    // The entry is kept so that this frame's readers see the lift; startFrame removes it next
    // frame.
    t.phase = TouchPhase::Ended;
    pointerEvents_.push_back({t.id, pos, TouchPhase::Ended});
    return;
  }
}

void Input::onAppEvent(AppEvent e) {
  // Picks the flag the event belongs to, and then the value it asks for. Paused while paused_ is
  // already true changes nothing and is dropped, as is a FocusGained at startup, since focused_
  // begins true.
  bool& state = e == AppEvent::FocusLost || e == AppEvent::FocusGained ? focused_ : paused_;
  const bool on = e == AppEvent::FocusGained || e == AppEvent::Paused;
  if (state == on) return;
  state = on;
  appEvents_.push_back(e);
}

void Input::onWindowEvent(int event) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      onAppEvent(AppEvent::FocusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      onAppEvent(AppEvent::FocusLost);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      onAppEvent(AppEvent::Paused);
      break;
    case SDL_WINDOWEVENT_RESTORED:  // also after un-maximising: reported only when minimised
      onAppEvent(AppEvent::Resumed);
      break;
    default:
      break;
  }
}

void Input::pollSdl() {
  SDL_Event e;
  Vec2 screen = screenSize();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        world_.requestQuit(0);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Auto-repeat is filtered out here; presses are meant to be the first one only.
        if (!e.key.repeat) onKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        if (textInput_) text_ += e.text.text;
        break;
      case SDL_MOUSEBUTTONDOWN:
        // Touch screens also send mouse events; the finger events count instead.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          onFingerDown(kMouseFinger, {float(e.button.x), float(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          onFingerMove(kMouseFinger, {float(e.motion.x), float(e.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          onFingerUp(kMouseFinger, {float(e.button.x), float(e.button.y)});
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window: x 0.5 on a 1280 wide window
        // becomes pixel 640. Mouse positions need no such scaling.
        onFingerDown(e.tfinger.fingerId, {e.tfinger.x * screen.x, e.tfinger.y * screen.y});
        break;
      case SDL_FINGERMOTION:
        onFingerMove(e.tfinger.fingerId, {e.tfinger.x * screen.x, e.tfinger.y * screen.y});
        break;
      case SDL_FINGERUP:
        onFingerUp(e.tfinger.fingerId, {e.tfinger.x * screen.x, e.tfinger.y * screen.y});
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // Here which is a device index, as SDL_GameControllerOpen expects; in the removal event it
        // is an instance id, hence the different comparison below.
        if (!gamepad_) openGamepad(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (gamepad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                            static_cast<SDL_GameController*>(gamepad_))) == e.cdevice.which) {
          SDL_GameControllerClose(static_cast<SDL_GameController*>(gamepad_));
          gamepad_ = nullptr;
          // No release events are relied on after unplugging, so buttons and sticks are reset here
          // or they would stay held.
          padHeld_.fill(false);
          padAxis_.fill(0);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        onPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        // SDL's axis range is lopsided: -32768 / 32767 is just below -1, so the low end is cut.
        onPadAxis(e.caxis.axis, std::max(-1.f, e.caxis.value / 32767.f));
        break;
      case SDL_WINDOWEVENT:
        onWindowEvent(e.window.event);
        break;
      // A phone announces both steps of each change; the first one counts.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        onAppEvent(AppEvent::Paused);
        break;
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        onAppEvent(AppEvent::Resumed);
        break;
      case SDL_SENSORUPDATE:
        // SDL reports acceleration in m/s^2, so an x reading of 4.903 becomes 0.5 g.
        if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)))
          sensorTilt_ = e.sensor.data[0] / kStandardGravity;
        break;
      default:
        break;
    }
  }
}

void Input::applyScript() {
  if (!script_) return;
  const auto& events = script_->events();
  // The small slack lets an event due exactly at this frame's time fire now, even if rounding
  // leaves the clock a hair short.
  double now = world_.clock().unscaledTime + 1e-9;
  Vec2 screen = screenSize();
  // Relies on the events being sorted by time. After a long frame all overdue events are applied
  // together, in order, and scriptNext_ remembers where to resume.
  for (; scriptNext_ < events.size() && events[scriptNext_].t <= now; ++scriptNext_) {
    const InputScript::Event& e = events[scriptNext_];
    switch (e.kind) {
      case InputScript::Event::Kind::Key:
        onKey(scancodeOf(e.key), e.down);
        break;
      case InputScript::Event::Kind::Touch: {
        Vec2 p{e.at.x * screen.x, e.at.y * screen.y};
        // Scripts and injectTouch share this number range, so finger 0 of a script and injected
        // finger 0 are the same finger.
        long long f = kInjectedFinger + e.touch;
        if (e.phase == TouchPhase::Began)
          onFingerDown(f, p);
        else if (e.phase == TouchPhase::Moved)
          onFingerMove(f, p);
        else
          onFingerUp(f, p);
        break;
      }
      case InputScript::Event::Kind::Tilt:
        // The flag stays set, so the value holds between tilt events and takes precedence over
        // stick and keys in updateTilt.
        scriptedTilt_ = true;
        scriptTilt_ = e.tilt;
        break;
    }
  }
}

void Input::applyInjected() {
  for (Injected& e : injected_) {
    switch (e.kind) {
      case Injected::Kind::Key:
        onKey(e.code, e.down);
        break;
      case Injected::Kind::Touch: {
        long long f = kInjectedFinger + e.code;
        if (e.phase == TouchPhase::Began)
          onFingerDown(f, e.pos);
        else if (e.phase == TouchPhase::Ended)
          onFingerUp(f, e.pos);
        else
          onFingerMove(f, e.pos);
        break;
      }
      case Injected::Kind::Tilt:
        scriptedTilt_ = true;
        scriptTilt_ = e.value;
        break;
      case Injected::Kind::Text:
        text_ += e.text;
        break;
      case Injected::Kind::App:
        onAppEvent(e.app);
        break;
      case Injected::Kind::PadButton:
        // Makes hasGamepad() true without a device.
        padInjected_ = true;
        onPadButton(e.code, e.down);
        break;
      case Injected::Kind::PadAxis:
        padInjected_ = true;
        onPadAxis(e.code, e.value);
        break;
    }
  }
  injected_.clear();
}

void Input::finishFrame() {
  // Keep touches ordered by id, as players of the touch API expect.
  for (size_t i = 1; i < touches_.size(); ++i)
    for (size_t j = i; j > 0 && touches_[j - 1].id > touches_[j].id; --j) {
      // The finger ids move with their touches; otherwise later moves and lifts would reach the
      // wrong touch.
      std::swap(touches_[j - 1], touches_[j]);
      std::swap(touchSources_[j - 1], touchSources_[j]);
    }
  updateTilt();
}

void Input::updateTilt() {
  // Sources are tried in order of priority and the first available one decides; a real sensor
  // outranks even a scripted tilt.
  if (sensor_) {
    tilt_ = sensorTilt_;
    return;
  }
  if (scriptedTilt_) {
    tilt_ = scriptTilt_;
    return;
  }
  // The dead zone is already applied, so a resting stick gives exactly 0 and leaves the tilt to
  // the keys. A raw 0.575 reads as 0.5 and tilts by 0.3 g.
  float stick = gamepadAxis(GamepadAxis::LeftX);
  if (stick != 0) {
    tilt_ = stick * kStickTilt;
    return;
  }
  // Keys ease toward their target like a hand tilting a phone.
  float target = 0;
  // Holding both directions cancels to a target of 0.
  if (held_[SDL_SCANCODE_LEFT] || held_[SDL_SCANCODE_A]) target -= kKeyTilt;
  if (held_[SDL_SCANCODE_RIGHT] || held_[SDL_SCANCODE_D]) target += kKeyTilt;
  // At 3 g a second, a 1/60 s frame moves the tilt by 0.05, so a key reaches 0.5 g from rest in
  // ten frames. Unscaled time keeps this independent of the world's time scale.
  tilt_ = moveTowards(tilt_, target, kKeyTiltRate * world_.clock().unscaledDeltaTime);
}

void Input::openGamepad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A failed open leaves gamepad_ null, so the next controller to be added is tried in its turn.
  gamepad_ = SDL_GameControllerOpen(deviceIndex);
  if (gamepad_)
    log::info("game controller: {}", SDL_GameControllerName(static_cast<SDL_GameController*>(gamepad_)));
}

void Input::openSensor() {
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
      sensor_ = SDL_SensorOpen(i);
      // An accelerometer that fails to open is passed over for the next one.
      if (sensor_) return;
    }
}

// Marks each match without stopping at the first, since an ended touch and a new one can share an
// id within a frame.
void Input::claimTouch(int id) {
  for (Touch& t : touches_)
    if (t.id == id) t.onUI = true;
}

}  // namespace sl
