// Player input, gathered once at the start of each frame: keyboard (down this
// frame, held, up this frame) by SDL key name, touches (the mouse is a finger),
// the game controller, tilt (the accelerometer's x reading in g), the back key,
// typed text, and the application's focus and background changes. Events come
// from SDL's queue, from an input script, or from code (tests), and all go
// through the same handlers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace sl {

class InputScript;

enum class TouchPhase {
  Began,       // touched down this frame
  Moved,       // held and moved this frame
  Stationary,  // held, not moved
  Ended,       // lifted this frame (reported for this one frame)
};

// A finger on the screen, in window pixels from the top-left.
struct Touch {
  int id = 0;  // the lowest free number when it went down: the first finger (or the mouse) is 0
  Vec2 position{0};
  Vec2 delta{0};  // movement this frame
  Vec2 start{0};  // where it went down
  TouchPhase phase = TouchPhase::Began;
  // The press landed on UI: the UI owns this touch until it lifts, and world
  // code (camera drags, steering by touch) leaves it alone.
  bool onUI = false;
};

// The same touches as ordered events, for UI that must see a tap whose down and
// up fall in one frame.
struct PointerEvent {
  int id = 0;
  Vec2 position{0};
  TouchPhase phase = TouchPhase::Began;  // Began, Moved or Ended
};

// A change in the application's life cycle. Each is reported only when it
// changes the state (a window that loses focus twice reports it once).
enum class AppEvent {
  FocusLost,    // the window no longer gets keys and touches (another window is in front)
  FocusGained,  // it gets them again
  Paused,       // the app went to the background, or its window was minimised
  Resumed,      // back in the foreground
};

// Numbered as SDL's game controller axes and buttons.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

class Input : public WorldSystem {
 public:
  enum class Source {
    Sdl,   // polls SDL's event queue (initialises SDL's events, controllers, sensors)
    None,  // headless: only scripts and injected events
  };
  explicit Input(World& world, Source source = Source::Sdl);
  ~Input() override;

  // The input of the running world; null when there is none.
  static Input* current();

  // Keys by SDL key name: "Left", "Right", "Space", "Left Shift", "N", "Escape",
  // "Return", "AC Back"... Unknown names read false.
  bool key(std::string_view name) const;      // held now
  bool keyDown(std::string_view name) const;  // pressed this frame
  bool keyUp(std::string_view name) const;    // released this frame
  // The name of a key pressed this frame ("" when none): what a player presses
  // to choose a key for an action.
  std::string keyDownName() const;
  bool anyKeyDown() const { return anyKeyDown_; }
  // The back key (Escape, or the phone's back button) pressed this frame.
  bool backPressed() const;

  // Touches down now or ended this frame.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_[index]; }
  const Touch* touchById(int id) const;
  const std::vector<PointerEvent>& pointerEvents() const { return pointerEvents_; }
  // Marks a touch as the UI's (see Touch::onUI); the UI calls it on a press it takes.
  void claimTouch(int id);

  // Game controller (the first one connected; plugging one in or out takes
  // effect at once). Injected pad events count as a connected pad.
  bool hasGamepad() const { return gamepad_ != nullptr || padInjected_; }
  float gamepadAxis(GamepadAxis a) const;  // sticks -1..1 (dead zone applied, y down), triggers 0..1
  bool gamepadButton(GamepadButton b) const;
  bool gamepadButtonDown(GamepadButton b) const;

  // Tilt: the accelerometer's x reading in g (positive: tilted right). From the
  // device sensor when there is one; else a scripted value; else the left
  // stick; else the Left/Right (A/D) keys easing toward +-kKeyTilt.
  float tilt() const { return tilt_; }
  bool hasAccelerometer() const { return sensor_ != nullptr; }
  static constexpr float kKeyTilt = 0.5f;      // g when a tilt key is held
  static constexpr float kKeyTiltRate = 3.0f;  // g a second toward the target

  // Text typed this frame (UTF-8), while text input is on.
  const std::string& text() const { return text_; }
  void startTextInput();
  void stopTextInput();
  bool textInputActive() const { return textInput_; }

  // The life-cycle changes of this frame, in order, and the state they left.
  const std::vector<AppEvent>& appEvents() const { return appEvents_; }
  bool focused() const { return focused_; }
  bool paused() const { return paused_; }

  // Window size in pixels, for touches given as fractions (finger events,
  // scripts). Defaults to 1280 x 720.
  void setScreenSizeSource(std::function<Vec2()> source) { screenSize_ = std::move(source); }
  Vec2 screenSize() const;

  // Events from code: tests and scripts. Applied in the next beginFrame, in order.
  void injectKey(std::string_view name, bool down);
  void injectTouch(int id, Vec2 pixels, TouchPhase phase);  // id: the caller's finger number
  void injectTilt(float g);
  void injectText(std::string_view utf8);
  void injectAppEvent(AppEvent e);
  void injectGamepadButton(GamepadButton b, bool down);
  void injectGamepadAxis(GamepadAxis a, float value);  // raw: sticks -1..1 (y down), triggers 0..1
  // Replays a script's events at their times of unscaled time.
  void playScript(std::shared_ptr<const InputScript> script);

  void beginFrame() override;

  // Internal: SDL key name to scancode (-1 when unknown).
  static int scancodeOf(std::string_view name);

 private:
  struct Injected {
    enum class Kind { Key, Touch, Tilt, Text, App, PadButton, PadAxis } kind;
    int code = 0;  // scancode or finger
    bool down = false;
    Vec2 pos{0};
    TouchPhase phase = TouchPhase::Began;
    float value = 0;
    std::string text{};
    AppEvent app = AppEvent::FocusGained;
  };
  void startFrame();
  void pollSdl();
  void applyInjected();
  void applyScript();
  void finishFrame();
  void onKey(int scancode, bool down);
  void onFingerDown(long long finger, Vec2 pos);
  void onFingerMove(long long finger, Vec2 pos);
  void onFingerUp(long long finger, Vec2 pos);
  void onAppEvent(AppEvent e);
  void onPadButton(int button, bool down);
  void onPadAxis(int axis, float raw);
  void onWindowEvent(int sdlWindowEvent);
  int lowestFreeTouchId() const;
  void updateTilt();
  void openGamepad(int deviceIndex);
  void openSensor();

  static constexpr int kKeys = 512;  // SDL_NUM_SCANCODES
  World& world_;
  Source source_;
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  bool anyKeyDown_ = false;
  std::vector<Touch> touches_;
  std::vector<long long> touchSources_;  // parallel to touches_: SDL finger id, -1 the mouse
  std::vector<PointerEvent> pointerEvents_;
  std::vector<AppEvent> appEvents_;
  bool focused_ = true, paused_ = false;
  void* gamepad_ = nullptr;  // SDL_GameController
  void* sensor_ = nullptr;   // SDL_Sensor
  std::array<bool, static_cast<int>(GamepadButton::Count)> padHeld_{}, padDown_{};
  std::array<float, static_cast<int>(GamepadAxis::Count)> padAxis_{};  // raw, from axis events
  bool padInjected_ = false;
  float tilt_ = 0;
  float sensorTilt_ = 0;
  bool scriptedTilt_ = false;
  float scriptTilt_ = 0;
  std::string text_;
  bool textInput_ = false;
  std::function<Vec2()> screenSize_;
  std::vector<Injected> injected_;
  std::shared_ptr<const InputScript> script_;
  size_t scriptNext_ = 0;
  mutable std::unordered_map<std::string, int> nameCache_;
};

// Timed input events from a JSON file (see docs and DESIGN: "events" with t in
// unscaled seconds; key, touch or tilt events).
class InputScript {
 public:
  struct Event {
    double t = 0;
    enum class Kind { Key, Touch, Tilt } kind = Kind::Key;
    std::string key;
    bool down = false;
    int touch = 0;
    Vec2 at{0};  // fractions of the window
    TouchPhase phase = TouchPhase::Began;
    float tilt = 0;
  };
  // Reads a script; throws DataError naming the file and the field at fault.
  static std::shared_ptr<InputScript> load(const std::string& path);
  static std::shared_ptr<InputScript> parse(const std::string& text, const std::string& fileName);
  const std::vector<Event>& events() const { return events_; }

 private:
  std::vector<Event> events_;  // by time, file order within a time
};

}  // namespace sl
