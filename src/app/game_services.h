// The services the game needs before its first scene: the player profile
// (--profile PATH, else the user's data directory) behind LocalDB, and the
// platform SDK with the command line's choices (--no-ads, --headless).
#pragma once

#include <memory>

#include "app/options.h"

namespace sl {
class PrefStore;
}

class GameServices {
 public:
  explicit GameServices(const Options& options);
  // Saves the profile and detaches it from LocalDB; outlives the world.
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

 private:
  std::unique_ptr<sl::PrefStore> profile_;
};
