// The window, the renderer and input for the game: which back ends the
// command line asks for, the F11 fullscreen toggle, the --screenshot frame and
// the --input-script replay.
#pragma once

#include "app/options.h"

namespace sl {
class World;
}

// Input first: its beginFrame must run before every other system's.
void installInput(sl::World& world, const Options& options);
// The window and renderer (null renderer when headless); last, so that the
// renderer's render() runs after every system that draws into the canvas.
// Throws sl::DataError with a one-line reason when the window cannot open.
void installDisplay(sl::World& world, const Options& options);
// Applies the window settings kept in the profile (call once the profile is
// open); a run whose command line sets the window keeps it.
void applyStoredDisplaySettings(const Options& options);
