/*
 * Reads the command line through one table, whose rows pair an option's name and help with a
 * setter that writes into Options. The parser and the usage text both walk that table, so a new
 * row serves both. Parsing goes left to right and stops at the first error, leaving the options
 * set so far in place. The car number is checked separately, because that needs the catalogue
 * loaded from the assets.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "core/config/game_configs.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"

namespace {

struct OptionSpec {
  const char* name;
  const char* arg;  // null: a flag
  const char* help;
  // Called for flags too, with an empty value that their setters ignore.
  std::function<bool(Options&, std::string_view)> set;  // false: bad value
};

template <class T>
bool toNumber(std::string_view s, T& out) {
  // The second test demands that the whole text was used: "12x" stops at the x and is refused.
  // Empty text and numbers too large for T fail through ec. A refused value such as "12x" may
  // still have stored 12 in out.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parseSize(Options& o, std::string_view v) {
  // "1920x1080" splits at position 4 into 1920 and 1080. Only the first x splits, so "1x2x3" fails
  // when "2x3" is read as a number.
  auto x = v.find('x');
  if (x == std::string_view::npos) return false;
  return toNumber(v.substr(0, x), o.width) && toNumber(v.substr(x + 1), o.height) && o.width > 0 &&
         o.height > 0 && o.width <= 16384 && o.height <= 16384;
}

// "L:M" (both from 1) or "tutorial".
bool parseMatch(Options& o, std::string_view v) {
  if (v == "tutorial") {
    o.matchTutorial = true;
    return true;
  }
  // "2:3" gives level 2, match 3. Only the lower bounds are checked here; launchMatch compares the
  // upper ones with the loaded configuration.
  auto colon = v.find(':');
  if (colon == std::string_view::npos) return false;
  return toNumber(v.substr(0, colon), o.matchLevel) && toNumber(v.substr(colon + 1), o.matchIndex) &&
         o.matchLevel >= 1 && o.matchIndex >= 1;
}

const std::vector<OptionSpec>& specs() {
  // Built on the first call and unchanged afterwards, so parseOptions can hold a pointer to a row.
  // Flag setters return the value they assign, which is true; --no-vsync assigns false and has to
  // negate it, or it would be reported as a bad value.
  static const std::vector<OptionSpec> table = {
      {"--help", nullptr, "show this text", [](Options& o, std::string_view) { return o.help = true; }},
      {"--version", nullptr, "print the version and the assets folder in use",
       [](Options& o, std::string_view) { return o.version = true; }},
      {"--headless", nullptr, "no window and no sound, fixed 1/60 s frames, as fast as possible",
       [](Options& o, std::string_view) { return o.headless = true; }},
      {"--frames", "N", "stop after N frames",
       [](Options& o, std::string_view v) { return toNumber(v, o.frames) && o.frames >= 0; }},
      {"--seed", "N", "make every random draw repeatable",
       [](Options& o, std::string_view v) { return o.seedSet = toNumber(v, o.seed); }},
      {"--scene", "NAME", "start in scene NAME (assets/scenes/NAME.json)",
       [](Options& o, std::string_view v) {
         // The view is copied into the string. An empty name, as in "--scene=", is refused because
         // an empty scene means that none was asked for.
         o.scene = v;
         return !v.empty();
       }},
      {"--profile", "PATH", "use PATH as the player profile file",
       [](Options& o, std::string_view v) {
         o.profile = v;
         return !v.empty();
       }},
      {"--no-ads", nullptr, "show no advertisement cards (rewarded videos finish at once)",
       [](Options& o, std::string_view) { return o.noAds = true; }},
      // Window, renderer and input.
      {"--size", "WxH", "window size in pixels (default 1280x720)", parseSize},
      {"--gles", nullptr, "draw with OpenGL ES 3.0 (the phones' API)",
       [](Options& o, std::string_view) { return o.gles = true; }},
      {"--fullscreen", nullptr, "start fullscreen (F11 toggles)",
       [](Options& o, std::string_view) { return o.fullscreen = true; }},
      {"--no-vsync", nullptr, "draw as fast as possible",
       [](Options& o, std::string_view) { return !(o.vsync = false); }},
      {"--screenshot", "FILE", "save the last frame of --frames N (else frame 120) as PNG",
       [](Options& o, std::string_view v) {
         o.screenshot = v;
         return !v.empty();
       }},
      {"--input-script", "FILE", "replay timed key, touch and tilt events from a JSON file",
       [](Options& o, std::string_view v) {
         o.inputScript = v;
         return !v.empty();
       }},
      {"--telemetry", "FILE", "write one CSV row per physics step of the player's car to FILE",
       [](Options& o, std::string_view v) {
         o.telemetry = v;
         return !v.empty();
       }},
      {"--car", "N", "drive car N of the catalogue (sandbox and free drive)",
       [](Options& o, std::string_view v) { return toNumber(v, o.car) && o.car >= 0; }},
      {"--free-drive", nullptr, "drive the current car in the loaded scene, without a race",
       [](Options& o, std::string_view) { return o.freeDrive = true; }},
      // Races without the garage.
      {"--match", "L:M", "race match M of map level L (from 1), or 'tutorial'", parseMatch},
      {"--autoplay", nullptr, "the player's car drives itself and every tap happens by itself",
       [](Options& o, std::string_view) { return o.autoplay = true; }},
      {"--races", "N", "under --autoplay, play N races from the garage, then exit (default 1)",
       [](Options& o, std::string_view v) {
         return toNumber(v, o.races) && o.races >= 1 && o.races <= 100000;
       }},
      {"--report", "FILE", "append one JSON line per race to FILE at game over",
       [](Options& o, std::string_view v) {
         o.report = v;
         return !v.empty();
       }},
      {"--overview", nullptr, "the driving camera starts above the whole track (C swaps views)",
       [](Options& o, std::string_view) { return o.overview = true; }},
  };
  return table;
}

}  // namespace

std::optional<std::string> parseOptions(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    std::string_view value;
    bool inlineValue = false;
    // Only arguments that begin with "--" are split, and at the first equals sign, so
    // "--profile=a=b" yields the value "a=b".
    if (auto eq = a.find('='); eq != std::string_view::npos && a.rfind("--", 0) == 0) {
      value = a.substr(eq + 1);
      a = a.substr(0, eq);
      inlineValue = true;
    }
    const OptionSpec* spec = nullptr;
    for (const auto& s : specs())
      if (a == s.name) spec = &s;
    if (!spec) return "streetline: unknown option '" + std::string(a) + "' (try --help)";
    if (spec->arg && !inlineValue) {
      if (i + 1 >= argc) return "streetline: " + std::string(a) + " needs a value " + spec->arg;
      // The next argument is taken as it stands, even if it begins with "--". Advancing i keeps
      // the loop from reading it again as an option.
      value = argv[++i];
    } else if (!spec->arg && inlineValue) {
      return "streetline: " + std::string(a) + " takes no value";
    }
    if (!spec->set(out, value))
      return "streetline: bad value '" + std::string(value) + "' for " + std::string(a);
  }
  return std::nullopt;
}

const char* usageText() {
  // Static, so the returned pointer stays valid after the call; the text is put together once.
  static std::string text;
  if (text.empty()) {
    text = "usage: streetline [options]\n\noptions:\n";
    for (const auto& s : specs()) {
      std::string left = std::string("  ") + s.name + (s.arg ? std::string(" ") + s.arg : "");
      // Pads short entries so that the help texts line up: "  --frames N" has 12 characters and
      // grows to 24. A longer entry is not cut, and the space added below still separates it from
      // its help.
      if (left.size() < 24) left.resize(24, ' ');
      text += left + " " + s.help + "\n";
    }
  }
  return text.c_str();
}

std::optional<std::string> checkCarOption(const Options& o) {
  // Without --car the value is -1, and the catalogue is not loaded at all.
  if (o.car < 0) return std::nullopt;
  const char* file = XGameConfigs::kDefaultFile;
  sl::Json cfg = sl::Assets::loadJson(file);
  // A root that is not an object gets end() in place of a lookup; the test below then turns it
  // into the same error as a missing or mistyped list.
  auto cars = cfg.is_object() ? cfg.find("cars") : cfg.end();
  if (!cfg.is_object() || cars == cfg.end() || !cars->is_array())
    throw sl::DataError::at(file, "", "cars", "expected an array of cars");
  const int n = static_cast<int>(cars->size());
  // Indices start at 0: with 12 cars, 11 passes and 12 is refused with the range 0..11.
  if (o.car < n) return std::nullopt;
  return "streetline: bad value '" + std::to_string(o.car) + "' for --car: the catalogue has cars 0.." +
         std::to_string(n - 1);
}
