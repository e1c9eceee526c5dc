// The services the game needs before its first scene: the player profile
// (--profile PATH, else the user's data directory) behind LocalDB, and the
// platform SDK with the command line's choices (--no-ads, --headless).
#pragma once

#include <memory>
#include <string>

#include "app/options.h"

namespace sl {
class PrefStore;
class World;
}  // namespace sl

class GameServices {
 public:
  explicit GameServices(const Options& options);
  // Saves the profile and detaches it from LocalDB; outlives the world.
  ~GameServices();
  GameServices(const GameServices&) = delete;
  GameServices& operator=(const GameServices&) = delete;

  // Why the game must not run ("" when it may): another game holds the profile.
  const std::string& refusal() const { return refusal_; }
  // Commits the profile's changes at the end of every frame of `world`; added
  // after every other system, so it sees all of the frame's writes.
  void attach(sl::World& world);

 private:
  std::unique_ptr<sl::PrefStore> profile_;
  std::string refusal_;
};
