// The command line: every option the game takes, parsed in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  long frames = -1;  // stop after this many frames (-1: run until quit)
  uint64_t seed = 0;
  bool seedSet = false;
  std::string scene;    // start here instead of the first scene
  std::string profile;  // preference store file
  bool noAds = false;   // no advertisement cards; rewarded videos finish at once
  // Window, renderer and input (app/display.cpp).
  int width = 1280, height = 720;  // --size WxH
  bool gles = false;               // OpenGL ES 3.0 context
  bool vsync = true;
  bool fullscreen = false;
  std::string screenshot;   // PNG of the last --frames frame
  std::string inputScript;  // timed key, touch and tilt events
  // Driving (vehicle/sandbox.h, vehicle/car_telemetry.h).
  std::string telemetry;   // CSV, one row per physics step of the player's car
  int car = -1;            // catalogue index of the car to drive (-1: the profile's)
  bool freeDrive = false;  // drive the current car in the loaded scene
  bool overview = false;   // the driving camera starts above the track
  // Races without the garage (app/match_launch.h).
  int matchLevel = 0, matchIndex = 0;  // --match L:M, from 1 (0: none)
  bool matchTutorial = false;          // --match tutorial
  bool autoplay = false;
  int races = 1;       // --races N: races an --autoplay run plays from the garage
  std::string report;  // JSON Lines, one per race
  bool hasMatch() const { return matchTutorial || matchLevel > 0; }
};

// Parses argv. On a bad option or value returns the one-line message to print
// (the program then exits with status 2).
std::optional<std::string> parseOptions(int argc, char** argv, Options& out);
const char* usageText();
// Checks --car against the catalogue (assets/config/game.json); the one-line
// message (exit status 2) when it names no car. Throws sl::DataError when the
// catalogue itself cannot be read.
std::optional<std::string> checkCarOption(const Options& o);
