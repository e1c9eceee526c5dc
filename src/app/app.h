// The program around the game: options, the world with its engine systems, the
// first scene and the frame loop.
#pragma once

#include "app/options.h"

namespace sl {
class World;
}

class App {
 public:
  explicit App(Options options) : options_(std::move(options)) {}
  // Runs until quit or --frames; returns the process exit status.
  int run();

 private:
  int loop(sl::World& world);
  Options options_;
};

// Adds the engine systems (physics, rendering, input, audio, tweens...) that
// fit the options. One call per module (systems.cpp).
void installSystems(sl::World& world, const Options& options);

// The scene the game starts in.
constexpr const char* kFirstScene = "Garage_new";
