// The 1280x720 window, without vsync, that the drawing benchmarks render into;
// none (the benchmark skipped with the reason) where no display is available.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/render/window.h"

inline std::unique_ptr<sl::Window> benchWindow(bool gles, benchmark::State& state) {
  sl::WindowOptions wo;
  wo.width = 1280;
  wo.height = 720;
  wo.gles = gles;
  wo.vsync = false;
  std::string error;
  auto window = sl::Window::create(wo, error);
  if (!window) state.SkipWithError(error.c_str());
  return window;
}
