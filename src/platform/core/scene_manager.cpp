/*
 * Replaces the current scene with one read from JSON. load() and loadAsync() only record a
 * request, and endFrame() carries it out, so objects are not swapped while the frame's game code
 * runs; loadNow() swaps at once. All three paths end in activate(), which removes the old objects
 * before building the new ones.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"
#include "platform/core/world.h"

namespace sl {

static std::string sceneFile(const std::string& name) { return "scenes/" + name + ".json"; }

bool SceneManager::sceneExists(const std::string& name) { return Assets::exists(sceneFile(name)); }

void SceneManager::loadNow(const std::string& name) {
  if (!sceneExists(name)) throw DataError(sceneFile(name) + ": scene '" + name + "' not found");
  activate(name, std::make_shared<const Json>(Assets::loadJson(sceneFile(name))));
}

// Only the last name asked for in a frame is loaded.
void SceneManager::load(const std::string& name) { pendingSync_ = name; }

std::shared_ptr<SceneLoad> SceneManager::loadAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  op->name_ = name;
  op->progress_ = 0.05f;
  // Captured by value below, since the reading may run on another thread after this call returns.
  std::string file = sceneFile(name);
  // Read on this thread when waiting anyway: the scene's data then comes from
  // the same heap as a synchronous load's, and the run repeats exactly.
  op->parsed_ = std::async(waitForLoads_ ? std::launch::deferred : std::launch::async,
                           [file] { return std::make_shared<const Json>(Assets::loadJson(file)); });
  pendingAsync_ = op;
  return op;
}

void SceneManager::endFrame() {
  if (!pendingSync_.empty()) {
    std::string name = std::move(pendingSync_);
    // Cleared before loading, so a load requested by the new scene's creation calls is kept for
    // the next end of frame.
    pendingSync_.clear();
    loadNow(name);
    // A pending asynchronous load waits for a later frame when a direct load was also requested.
    return;
  }
  if (!pendingAsync_) return;
  SceneLoad& op = *pendingAsync_;
  if (!op.doc_) {
    // A deferred future never reports ready, so in waiting mode the test is skipped and get() does
    // the reading here.
    if (!waitForLoads_ && op.parsed_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      // This counts frames, not bytes: from 0.05 it reaches the 0.85 cap after about 16 frames and
      // stays there until the data is parsed.
      op.progress_ = std::min(0.85f, op.progress_ + 0.05f);
      return;
    }
    op.doc_ = op.parsed_.get();  // rethrows a DataError from the reader
    op.progress_ = 0.9f;
  }
  // The parsed document is kept in the operation, so later frames only test this flag again.
  if (!op.allowActivation) return;
  // Holds the operation alive after the pending slot is emptied. Emptying it before activation
  // leaves room for a new loadAsync() made while the scene is being built.
  auto keep = pendingAsync_;
  pendingAsync_.reset();
  activate(keep->name_, keep->doc_);
  keep->progress_ = 1;
  keep->done_ = true;
}

// The objects keep the parsed document (their copies rebuild from it): it is
// shared, never copied.
void SceneManager::activate(const std::string& name, std::shared_ptr<const Json> doc) {
  world_.eachSystem([](WorldSystem& s) { s.beforeSceneUnload(); });
  // Gathered first, so the world's list of roots is not walked while objects are being destroyed.
  std::vector<SceneObject*> doomed;
  for (SceneObject* r : world_.roots())
    if (!r->survivesSceneLoad()) doomed.push_back(r);
  for (SceneObject* r : doomed) world_.destroy(r);
  // Completes the destruction before building, so old and new objects do not overlap.
  world_.flushDestroyed();

  std::string file = sceneFile(name);
  if (!doc->is_object() || !doc->contains("objects"))
    throw DataError::at(file, "", "objects", "a scene needs an \"objects\" array");
  ObjectBuilder builder(world_, file);
  // Set before building, so creation calls that ask for the active scene get the new name.
  active_ = name;
  // Moving the shared pointer below does not move the document, so this reference stays valid.
  const Json& objects = (*doc)["objects"];
  builder.build(std::move(doc), objects, nullptr);
  log::debug("scene '{}' loaded", name);
}

}  // namespace sl
