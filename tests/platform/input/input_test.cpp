// Input from synthetic SDL events (SDL's event queue with no video) and from
// input scripts.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include <fstream>
#include <functional>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "support/frame_step.h"
#include "support/temp_assets.h"

namespace {

// SDL's queue is global; each test starts with it empty.
struct SdlInput : testing::Test {
  sl::World world;
  // The world takes ownership, so this plain pointer is good for as long as world lives; it must
  // be declared after world, which its initialiser uses.
  sl::Input* input = world.addSystem(std::make_unique<sl::Input>(world, sl::Input::Source::Sdl));

  // The fixture's members are built before SetUp runs, so this also drops whatever was queued
  // while they were being created.
  void SetUp() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

  // Only queues the event; a test sees its effect after the next world.frame(). The key symbol is
  // looked up from the scancode so that the two agree.
  static void key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    SDL_PushEvent(&e);
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, and its finger ids are
  // arbitrary numbers.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the position has to go into the member that belongs to the event
    // type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
};

TEST_F(SdlInput, KeyPressedAndReleasedInOneFrameIsSeenDownAndUp) {
  key(SDL_SCANCODE_SPACE, true);
  key(SDL_SCANCODE_SPACE, false);
  world.frame(kFrame);
  // The press and the release are both reported although the key is no longer held when the frame
  // reads its state; a quick tap is not lost.
  EXPECT_TRUE(input->keyDown("Space"));
  EXPECT_TRUE(input->keyUp("Space"));
  EXPECT_FALSE(input->key("Space"));
  world.frame(kFrame);
  EXPECT_FALSE(input->keyDown("Space"));
  EXPECT_FALSE(input->keyUp("Space"));
}

// The settings' key rebinding reads the pressed key's name, which names it back.
TEST_F(SdlInput, APressedKeyIsNamedAsTheQueriesNameIt) {
  EXPECT_EQ(input->keyDownName(), "");
  key(SDL_SCANCODE_LSHIFT, true);
  world.frame(kFrame);
  EXPECT_EQ(input->keyDownName(), "Left Shift");
  // Feeds the reported name back into a query, which is what a stored key binding relies on.
  EXPECT_TRUE(input->key(input->keyDownName()));
  world.frame(kFrame);
  EXPECT_EQ(input->keyDownName(), "");  // held, no longer pressed this frame
}

// Controller buttons and axes come from SDL's controller events, so a pad's
// state is what its events said (and a test can push them).
TEST_F(SdlInput, ControllerButtonAndAxisEventsAreReadWithTheDeadZone) {
  auto button = [](SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  auto axis = [](SDL_GameControllerAxis a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    SDL_PushEvent(&e);
  };
  button(SDL_CONTROLLER_BUTTON_START, true);
  // The axis range is lopsided, from -32768 to 32767, yet both ends must read as exactly full
  // scale. Dividing by 32767 alone would give slightly less than -1 here.
  axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 1000);  // inside the dead zone
  world.frame(kFrame);
  EXPECT_TRUE(input->gamepadButtonDown(sl::GamepadButton::Start));
  EXPECT_TRUE(input->gamepadButton(sl::GamepadButton::Start));
  EXPECT_FLOAT_EQ(input->gamepadAxis(sl::GamepadAxis::LeftX), -1);
  EXPECT_FLOAT_EQ(input->gamepadAxis(sl::GamepadAxis::TriggerRight), 1);
  // 1000 is about 0.03 of full scale, and inside the dead zone the result is exactly 0, not merely
  // small.
  EXPECT_EQ(input->gamepadAxis(sl::GamepadAxis::LeftY), 0);
  button(SDL_CONTROLLER_BUTTON_START, false);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  // Controller state changes only through events, so the release and the centred stick have to be
  // pushed before the queries change.
  world.frame(kFrame);
  EXPECT_FALSE(input->gamepadButton(sl::GamepadButton::Start));
  EXPECT_EQ(input->gamepadAxis(sl::GamepadAxis::LeftX), 0);
}

TEST_F(SdlInput, HeldKeyStaysHeldAcrossFramesUntilReleased) {
  key(SDL_SCANCODE_LSHIFT, true);
  world.frame(kFrame);
  EXPECT_TRUE(input->keyDown("Left Shift"));
  for (int i = 0; i < 5; ++i) {
    world.frame(kFrame);
    EXPECT_TRUE(input->key("Left Shift"));
    // The press is reported in its first frame only, while the held state lasts until the release
    // event.
    EXPECT_FALSE(input->keyDown("Left Shift"));
  }
  key(SDL_SCANCODE_LSHIFT, false);
  world.frame(kFrame);
  EXPECT_FALSE(input->key("Left Shift"));
  EXPECT_TRUE(input->keyUp("Left Shift"));
  // Asking for an unknown key name gives false, whereas a script that uses one is rejected when it
  // is parsed.
  EXPECT_FALSE(input->key("No Such Key"));
}

TEST_F(SdlInput, TwoFingersAreTwoTouchesAndIdsAreReused) {
  // Fixes the size that finger fractions are scaled by: 0.8 of 1000 is 800 and 0.6 of 500 is 300.
  input->setScreenSizeSource([] { return sl::Vec2{1000, 500}; });
  finger(SDL_FINGERDOWN, 77, 0.1f, 0.2f);
  finger(SDL_FINGERDOWN, 91, 0.8f, 0.6f);
  world.frame(kFrame);
  ASSERT_EQ(input->touchCount(), 2);
  // SDL's ids 77 and 91 become the small numbers 0 and 1, in the order the fingers came down.
  EXPECT_EQ(input->touch(0).id, 0);
  EXPECT_EQ(input->touch(1).id, 1);
  EXPECT_EQ(input->touch(0).phase, sl::TouchPhase::Began);
  EXPECT_FLOAT_EQ(input->touch(1).position.x, 800);
  EXPECT_FLOAT_EQ(input->touch(1).position.y, 300);

  finger(SDL_FINGERMOTION, 91, 0.9f, 0.6f);
  finger(SDL_FINGERUP, 77, 0.1f, 0.2f);
  world.frame(kFrame);
  // A lifted finger can still be looked up in the frame that reports its end; its number is free
  // for a new finger after that.
  EXPECT_EQ(input->touchById(0)->phase, sl::TouchPhase::Ended);
  EXPECT_EQ(input->touchById(1)->phase, sl::TouchPhase::Moved);
  // The finger went from 0.8 to 0.9 of a 1000 pixel width, so the delta is in pixels, not
  // fractions.
  EXPECT_FLOAT_EQ(input->touchById(1)->delta.x, 100);

  finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f);  // takes the free number 0
  world.frame(kFrame);
  ASSERT_EQ(input->touchCount(), 2);
  EXPECT_EQ(input->touchById(0)->phase, sl::TouchPhase::Began);
  // This finger is still down but sent no event in this frame, so its phase falls back to
  // stationary.
  EXPECT_EQ(input->touchById(1)->phase, sl::TouchPhase::Stationary);
}

TEST_F(SdlInput, MouseIsTouchZeroAndTapsWithinAFrameKeepTheirEvents) {
  mouse(SDL_MOUSEBUTTONDOWN, 40, 50);
  mouse(SDL_MOUSEMOTION, 45, 52);
  mouse(SDL_MOUSEBUTTONUP, 45, 52);
  world.frame(kFrame);
  // Three events in one frame leave a single touch that shows the last phase but keeps the place
  // of the press as its start. The pointer event list holds all three, so code that needs the
  // press can still find it.
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->touch(0).id, 0);
  EXPECT_EQ(input->touch(0).phase, sl::TouchPhase::Ended);
  EXPECT_EQ(input->touch(0).start, sl::Vec2(40, 50));
  ASSERT_EQ(input->pointerEvents().size(), 3u);
  EXPECT_EQ(input->pointerEvents()[0].phase, sl::TouchPhase::Began);
  EXPECT_EQ(input->pointerEvents()[2].phase, sl::TouchPhase::Ended);
  world.frame(kFrame);
  // The ended touch is reported for one frame and is then gone.
  EXPECT_EQ(input->touchCount(), 0);
  // Motion with the button up is no touch.
  mouse(SDL_MOUSEMOTION, 60, 60);
  world.frame(kFrame);
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(SdlInput, BackKeyTextInputAndQuit) {
  key(SDL_SCANCODE_AC_BACK, true);
  world.frame(kFrame);
  EXPECT_TRUE(input->backPressed());
  key(SDL_SCANCODE_AC_BACK, false);
  // The back key is released in the same frame, so the press seen next has to come from Escape.
  key(SDL_SCANCODE_ESCAPE, true);
  world.frame(kFrame);
  EXPECT_TRUE(input->backPressed());

  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  // The last two bytes are one accented letter in UTF-8, so the text has to come through byte for
  // byte.
  std::strcpy(t.text.text, "Gr\xC3\xB6");
  SDL_PushEvent(&t);
  world.frame(kFrame);
  EXPECT_EQ(input->text(), "");  // ignored while no field listens
  input->startTextInput();
  // SDL copies an event when it is pushed, so the same one can be queued again, this time with
  // text input switched on.
  SDL_PushEvent(&t);
  world.frame(kFrame);
  EXPECT_EQ(input->text(), "Gr\xC3\xB6");
  input->stopTextInput();

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  world.frame(kFrame);
  // The quit event does not end anything by itself here; it shows up as a request on the world.
  EXPECT_TRUE(world.quitRequested());
}

// Window focus and the app's background and foreground reach the engine as
// life-cycle changes, each reported once however many SDL events announce it.
TEST_F(SdlInput, FocusAndBackgroundEventsAreReportedOncePerChange) {
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  };
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  };
  using A = sl::AppEvent;
  // One step queues some events, runs one frame and states what that frame must report and which
  // state it leaves. The steps share one input, so each starts from the state the last one left
  // and their order matters.
  struct Step {
    std::function<void()> push;
    std::vector<A> events;
    bool focused, paused;
  };
  const Step steps[] = {
      {[&] { window(SDL_WINDOWEVENT_RESTORED); }, {}, true, false},  // un-maximised: nothing changes
      {[&] {
         // Two focus losses and two background events make one change each, so the frame reports
         // just two.
         window(SDL_WINDOWEVENT_FOCUS_LOST);
         window(SDL_WINDOWEVENT_FOCUS_LOST);
         app(SDL_APP_WILLENTERBACKGROUND);
         app(SDL_APP_DIDENTERBACKGROUND);
       },
       {A::FocusLost, A::Paused},
       false,
       true},
      {[] {}, {}, false, true},
      {[&] {
         // Coming back is announced by two events as well, and only the first changes anything.
         app(SDL_APP_WILLENTERFOREGROUND);
         app(SDL_APP_DIDENTERFOREGROUND);
         window(SDL_WINDOWEVENT_FOCUS_GAINED);
       },
       {A::Resumed, A::FocusGained},
       true,
       false},
      {[&] {
         // Both changes fall within one frame and are both listed, though the state ends where it
         // began. Focus is untouched, as minimising only pauses. A restore counts as a resume here
         // because the app was paused, unlike in the first step.
         window(SDL_WINDOWEVENT_MINIMIZED);
         window(SDL_WINDOWEVENT_RESTORED);
       },
       {A::Paused, A::Resumed},
       true,
       false},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].push();
    world.frame(kFrame);
    // The list covers this frame only, as the step without events shows, while the two flags keep
    // their values.
    EXPECT_EQ(input->appEvents(), steps[i].events) << "step " << i;
    EXPECT_EQ(input->focused(), steps[i].focused) << "step " << i;
    EXPECT_EQ(input->paused(), steps[i].paused) << "step " << i;
  }
}

TEST_F(SdlInput, TiltKeysEaseTowardTheirTarget) {
  EXPECT_FALSE(input->hasAccelerometer());  // a desktop has none
  key(SDL_SCANCODE_LEFT, true);
  world.frame(kFrame);
  // After one frame the tilt has moved by the rate times the frame length, and left is negative.
  EXPECT_NEAR(input->tilt(), -sl::Input::kKeyTiltRate * kFrame, 1e-5);
  for (int i = 0; i < 60; ++i) world.frame(kFrame);
  // The easing has to stop exactly at the target; stepping past it would make the tilt swing
  // around the limit.
  EXPECT_FLOAT_EQ(input->tilt(), -sl::Input::kKeyTilt);
  key(SDL_SCANCODE_LEFT, false);
  for (int i = 0; i < 60; ++i) world.frame(kFrame);
  EXPECT_FLOAT_EQ(input->tilt(), 0);
}

// ---- scripts ----------------------------------------------------------------

TEST(InputScript, ReplaysASteerLeftHoldForTheScriptedTime) {
  // The tilt at 0.2 s is listed after the key events at 0.5 and 1.5 s, so playback has to follow
  // the times and not the order in the file.
  auto script = sl::InputScript::parse(R"({"events": [
      {"t": 0.5, "key": "Left", "down": true},
      {"t": 1.5, "key": "Left", "down": false},
      {"t": 0.2, "tilt": 0.3},
      {"t": 1.0, "touch": 0, "x": 0.5, "y": 0.9, "phase": "down"},
      {"t": 1.1, "touch": 0, "x": 0.6, "y": 0.9, "phase": "up"}]})",
                                       "steer.json");
  sl::World world;
  // With no live source, the script is what drives this input.
  auto* input = world.addSystem(std::make_unique<sl::Input>(world, sl::Input::Source::None));
  input->playScript(script);
  double firstHeld = -1, lastHeld = -1;
  int heldFrames = 0, downs = 0, ups = 0, touchDowns = 0;
  float tiltAt1 = 0;
  sl::Vec2 touchAt{0};
  for (int i = 0; i < 150; ++i) {
    world.frame(kFrame);
    double t = world.clock().unscaledTime;
    if (input->key("Left")) {
      if (firstHeld < 0) firstHeld = t;
      lastHeld = t;
      ++heldFrames;
    }
    // Each query adds 0 or 1 per frame, so a press reported in two frames would make the total 2.
    downs += input->keyDown("Left");
    ups += input->keyUp("Left");
    for (const sl::PointerEvent& e : input->pointerEvents())
      if (e.phase == sl::TouchPhase::Began) {
        ++touchDowns;
        // The touch goes down at 0.5 and comes up at 0.6 of the width, so recording only the begun
        // phase keeps the first position.
        touchAt = e.position;
      }
    if (i == 59) tiltAt1 = input->tilt();
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  // An event takes effect in a frame near its time, hence the tolerance of one frame.
  EXPECT_NEAR(firstHeld, 0.5, kFrame + 1e-6);
  EXPECT_NEAR(lastHeld, 1.5, kFrame + 1e-6);
  // The hold lasts 1.0 s, about sixty frames; one more or less depends on which side of an edge a
  // frame falls.
  EXPECT_NEAR(heldFrames, 60, 1);
  EXPECT_FLOAT_EQ(tiltAt1, 0.3f);  // a scripted tilt holds until the next one
  EXPECT_EQ(touchDowns, 1);
  EXPECT_EQ(touchAt, sl::Vec2(640, 648));  // fractions of the 1280 x 720 default
}

TEST(InputScript, BadEventsAreErrorsNamingTheFileAndField) {
  struct Case {
    const char* json;
    // Text that must occur somewhere in the message, so several cases give only the part that
    // matters to them.
    const char* expected;
  };
  // Numbers fail at different stages: 1e400 is too big for a double and stops the parser, so its
  // message names no event, while 1e39 parses and is refused as outside the range of t. The finger
  // 4294967296 is 2^32 and would pass as finger 0 if cut to 32 bits.
  const Case cases[] = {
      {R"({"events": [{"t": 1, "key": "Left", "down": true, "hold": 2}]})",
       "s.json: events[0]: hold: unknown field"},
      {R"({"events": [{"t": 1, "key": "Lefty", "down": true}]})",
       "s.json: events[0]: key: unknown key name 'Lefty'"},
      {R"({"events": [{"t": 1, "touch": 0, "x": 0.5, "y": 0.5, "phase": "tap"}]})", "events[0]: phase"},
      {R"({"events": [{"t": 1}, {"key": "N", "down": true}]})", "events[0]"},
      {R"({"events": [{"t": 0, "tilt": 0.1}, {"key": "N", "down": true}]})", "events[1]: t: missing"},
      {R"({"evnts": []})", "s.json: evnts: unknown field"},
      // A name from the file is echoed with its control characters escaped: still one line.
      {R"({"ev\nts": [], "events": []})", "s.json: ev\\nts: unknown field"},
      {R"({"events": [{"t": 1, "key": "Left", "down": true, "a\tb": 0}]})",
       "events[0]: a\\x09b: unknown field"},
      {R"({"events": [{"t": 1, "tilt": "left"}]})", "events[0]: tilt: expected a number"},
      {"{not json", "s.json: not valid JSON"},
      {R"({"events": [{"t": 1e39, "tilt": 0.1}]})", "events[0]: t: value 1e+39 is outside"},
      {R"({"events": [{"t": 1e400, "tilt": 0.1}]})", "s.json: t: number overflow"},
      {R"({"events": [{"t": -1, "tilt": 0.1}]})", "events[0]: t: value -1 is outside"},
      {R"({"events": [{"t": 1, "touch": 4294967296, "x": 0.5, "y": 0.5, "phase": "down"}]})",
       "events[0]: touch: expected a finger"},
      {R"({"events": [{"t": 1, "touch": 0, "x": 7, "y": 0.5, "phase": "down"}]})", "events[0]: x: value 7"},
      {R"({"events": [{"t": 1, "tilt": 40}]})", "events[0]: tilt: value 40"},
      {R"({"events": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})",
       "s.json: events: nested deeper than"},
  };
  for (const Case& c : cases) {
    try {
      sl::InputScript::parse(c.json, "s.json");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const sl::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(InputScript, TheProgramRejectsABadScriptNamingIt) {
  auto dir = testutil::makeTempDir("input_script");
  std::string path = (dir / "bad.json").string();
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the program below reads it.
  std::ofstream(path) << R"({"events": [{"t": 0.1, "key": "Space", "down": true, "speed": 3}]})";
  // The quotes keep a program path with spaces in one piece for the shell. The closing 2>&1 is
  // needed because popen reads only standard output, and it lets the check find messages written
  // to standard error too.
  std::string cmd = std::string("\"") + STREETLINE_BINARY + "\" --headless --frames 5 --scene RenderTest " +
                    "--input-script " + path + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  // Lines longer than the buffer arrive in pieces and are joined again in out. Reading to the end
  // before pclose also keeps the program from blocking on a full pipe.
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // pclose returns a wait status, from which the macro takes the program's own exit code; a
  // rejected script must give 1.
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 1);
  EXPECT_NE(out.find("bad.json: events[0]: speed: unknown field"), std::string::npos) << out;
}

}  // namespace
