// The desktop player's display settings (window mode, resolution, vsync) kept
// in the profile, and DisplayLink, through which the settings dialog applies
// them and the render quality to the window the program owns. The program
// fills the link; until then the silent default applies nothing.
#pragma once

#include <utility>
#include <vector>

struct DisplaySettings {
  bool fullscreen = false;
  int width = 1280, height = 720;  // the window's size when windowed
  bool vsync = true;

  static constexpr const char* FULLSCREEN = "WinFull";
  static constexpr const char* WIDTH = "WinW";
  static constexpr const char* HEIGHT = "WinH";
  static constexpr const char* VSYNC = "VSync";
  static constexpr int kMinWidth = 640, kMinHeight = 360, kMaxSize = 7680;

  // True when the player has chosen display settings (else the command line's stand).
  static bool stored();
  // The stored values; a size below kMinWidth x kMinHeight or above kMaxSize
  // falls back to 1280 x 720.
  static DisplaySettings load();
  void save() const;
  bool operator==(const DisplaySettings&) const = default;
};

class DisplayLink {
 public:
  virtual ~DisplayLink() = default;
  virtual void applyDisplay(const DisplaySettings&) {}
  virtual void applyQuality(bool /*highQuality*/) {}
  // Window sizes to choose from, smallest first.
  virtual std::vector<std::pair<int, int>> resolutions() const;
  // What applies settings now: the program's link, or the silent default.
  static DisplayLink& current();
  // The program registers its link (nullptr when it goes).
  static void set(DisplayLink* link);
};
