#include "app/app.h"

#include <signal.h>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "app/display.h"
#include "app/game_services.h"
#include "app/match_launch.h"
#include "app/register_components.h"
#include "garage/first_run.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/output_file.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"
#include "vehicle/car_telemetry.h"
#include "vehicle/race_context.h"
#include "vehicle/sandbox.h"

namespace {
constexpr float kHeadlessFrame = 1.f / 60.f;  // seconds per frame when headless
constexpr float kMaxFrame = 0.1f;             // a longer real frame is clamped (debugger, window drag)

// The cars' voice lines and sound volume come from the audio player.
struct PlayerSound : CarAudioLink {
  void playSound(const char* name) override {
    if (AudioPlayer* p = AudioPlayer::instance.get()) p->playSound(std::string(name));
  }
  float soundVolume() const override {
    const AudioPlayer* p = AudioPlayer::instance.get();
    return p ? p->effectVolume() : LocalDB::soundVolume;
  }
};

// SIGTERM or SIGINT ends the run after the frame in progress, as a quit does:
// the profile's changes are committed and saved before the program exits. A
// second signal finds the default action back and ends a game that is stuck.
volatile sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int) { g_stopRequested = 1; }

void installStopSignals() {
  struct sigaction action = {};
  action.sa_handler = requestStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void sayError(const std::string& line) { std::fprintf(stderr, "streetline: %s\n", line.c_str()); }

// The options that name data or files, checked before a long run starts:
// exit 2 for a value the data does not have, 1 for a file that cannot be written.
int checkOptionsAgainstData(const Options& o) {
  if (auto bad = checkCarOption(o)) {
    std::fprintf(stderr, "%s\n", bad->c_str());
    return 2;
  }
  if (!o.screenshot.empty() && !o.headless) {
    std::string problem = sl::outputPathProblem(o.screenshot);
    if (!problem.empty()) {
      sayError("screenshot: " + problem);
      return 1;
    }
  }
  // Checked before the first race rather than after it: a run that can keep
  // no record stops at once. A report becoming unwritable mid-run still ends
  // that run with status 1 when the line is due.
  if (!o.report.empty()) {
    std::string problem = sl::outputPathProblem(o.report);
    if (!problem.empty()) {
      sayError(o.report + ": cannot write the race report (" + problem + ")");
      return 1;
    }
  }
  return 0;
}

}  // namespace

int App::run() {
  sl::log::init(options_.headless ? sl::log::Level::Warn : sl::log::Level::Info);
  registerAllComponents();
  uint64_t seed = options_.seedSet ? options_.seed : static_cast<uint64_t>(std::time(nullptr));
  sl::Random::global().setSeed(seed);
  installStopSignals();
  try {
    if (int code = checkOptionsAgainstData(options_)) return code;
    GameServices services(options_);
    if (!services.refusal().empty()) {
      sayError(services.refusal());
      return 1;
    }
    PlayerSound sound;  // outlives the world that uses it
    sl::World world;
    installSystems(world, options_);
    applyStoredDisplaySettings(options_);
    AudioPlayer::create(world);
    // Driving tools, and the cars' way to the audio player.
    RaceContext& race = RaceContext::of(world);
    race.setOptions({options_.car, options_.overview});
    race.setAudio(&sound);
    CarTelemetry* telemetry = nullptr;
    if (!options_.telemetry.empty()) {
      std::string error;
      telemetry = installCarTelemetry(world, options_.telemetry, error);
      if (!telemetry) {
        sayError(error);
        return 1;
      }
    }
    RaceRunOptions::autoplay = options_.autoplay;
    RaceRunOptions::racesLeft = options_.races;
    RaceRunOptions::reportFile = options_.report;
    RaceRunOptions::seed = seed;
    // A headless run repeats frame for frame, the loading screen's loads included.
    world.scenes().setWaitForLoads(options_.headless);
    std::string first = options_.scene.empty() ? kFirstScene : options_.scene;
    world.scenes().loadNow(first);
    if (options_.hasMatch()) {
      if (auto error = launchMatch(options_)) {
        std::fprintf(stderr, "%s\n", error->c_str());
        return 2;
      }
    } else if (options_.scene.empty() && !options_.freeDrive) {
      startTutorialIfDue();  // a fresh profile learns the controls first
    }
    if (options_.freeDrive) startFreeDrive(world);
    services.attach(world);  // last: its end of frame commits what every other part wrote
    int code = loop(world);
    // The telemetry is only written once it is flushed and closed.
    if (telemetry && !telemetry->close()) {
      sayError("telemetry: " + telemetry->error());
      return 1;
    }
    return code;
  } catch (const sl::DataError& e) {
    sayError(e.what());
    return 1;
  }
}

int App::loop(sl::World& world) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  for (long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
    float dt = kHeadlessFrame;
    if (!options_.headless) {
      auto now = clock::now();
      dt = std::min(kMaxFrame, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    world.frame(dt);
    if (world.quitRequested()) return world.exitCode();
    if (g_stopRequested) return 0;
  }
  return 0;
}
