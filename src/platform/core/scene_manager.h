// Scenes: JSON files under assets/scenes/. Loading one replaces every object that
// is not marked to survive a load. An asynchronous load reads and parses in the
// background, reports progress up to 0.9, waits until activation is allowed
// (the loading screen's "tap to start"), and swaps scenes at the end of a frame.
#pragma once

#include <algorithm>
#include <future>
#include <memory>
#include <string>

#include "platform/core/assets.h"

namespace sl {

class World;

class SceneLoad {
 public:
  float progress() const { return progress_; }  // 0..1
  bool isDone() const { return done_; }
  bool allowActivation = true;
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  std::future<std::shared_ptr<const Json>> parsed_;
  std::shared_ptr<const Json> doc_;
};

class SceneManager {
 public:
  explicit SceneManager(World& w) : world_(w) {}

  static bool sceneExists(const std::string& name);
  // Loads now: for start-up and tests. Throws DataError on bad data.
  void loadNow(const std::string& name);
  // Loads at the end of this frame.
  void load(const std::string& name);
  std::shared_ptr<SceneLoad> loadAsync(const std::string& name);
  const std::string& activeScene() const { return active_; }
  // An asynchronous load then finishes at the first end of frame after it
  // starts, however long the reading takes, so that a run with a fixed frame
  // time repeats frame for frame (--headless with --seed).
  void setWaitForLoads(bool wait) { waitForLoads_ = wait; }

  // Called by the world at the end of each frame.
  void endFrame();

 private:
  void activate(const std::string& name, std::shared_ptr<const Json> doc);

  World& world_;
  std::string active_;
  std::string pendingSync_;
  std::shared_ptr<SceneLoad> pendingAsync_;
  bool waitForLoads_ = false;
};

}  // namespace sl
