#include "app/app.h"
#include "app/display.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

void installSystems(sl::World& world, const Options& options) {
  // One line per engine module below, in frame order of their beginFrame hooks.
  installInput(world, options);
  world.addSystem(std::make_unique<sl::UISystem>(world));  // after input: takes its touches
  world.addSystem(std::make_unique<sl::PhysicsWorld>());
  sl::installAnimSystems(world);
  world.addSystem(std::make_unique<sl::AudioSystem>(options.headless));
  installDisplay(world, options);  // last: draws after every system has filled the canvas
}
