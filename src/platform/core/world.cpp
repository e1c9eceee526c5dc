/*
 * Runs the frame loop and manages the lifetime of objects and components. Components enter a flat
 * list through registerComponent(); activateComponent() gives them awake() and onEnable() and
 * queues their start(), and forEachLive() calls the hooks of those that have started. Destruction
 * has two halves: destroy() marks and queues, and flushDestroyed() makes the final calls and frees
 * at the end of the frame. Since hooks may add or remove things while a list is walked, many loops
 * go by index, and dropped components are blanked to null and compacted later.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/object_builder.h"

namespace sl {
namespace {
World* currentWorld = nullptr;
}

World::World()
    : routines_(std::make_unique<RoutineScheduler>(clock_)), scenes_(std::make_unique<SceneManager>(*this)) {
  // Worlds nest: constructing B while A is current makes B current, and destroying B then gives
  // the place and the bound clock back to A.
  previous_ = currentWorld;
  currentWorld = this;
  Time::bind(&clock_);
  components_.reserve(1024);
  pendingStart_.reserve(256);
  startScratch_.reserve(256);
  destroyQueue_.reserve(64);
}

World::~World() {
  // Tear down without game calls beyond onDisable/onDestroy, in tree order.
  while (!roots_.empty()) destroyImmediate(roots_.back());
  systems_.clear();
  // The scheduler goes after the objects, because their teardown still calls stopAll() on it.
  routines_.reset();
  if (currentWorld == this) currentWorld = previous_;
  Time::bind(currentWorld ? &currentWorld->clock_ : nullptr);
}

World* World::current() { return currentWorld; }

SceneObject* World::createObject(std::string name, Transform* parent) {
  auto* o = new SceneObject(*this, std::move(name));
  if (parent) {
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->activeInHierarchy_ = parent->object().activeInHierarchy_;
  } else {
    roots_.push_back(o);
    o->activeInHierarchy_ = true;
  }
  o->awake_ = true;
  return o;
}

void World::reparent(SceneObject* o, Transform* oldParent, Transform* newParent) {
  if (!oldParent && newParent) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  if (oldParent && !newParent) roots_.push_back(o);
  o->refreshActiveInHierarchy(newParent ? newParent->object().activeInHierarchy_ : true);
}

SceneObject* World::find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view top = path.substr(0, slash);
  for (SceneObject* r : roots_) {
    if (r->name() != top || r->destroyPending_) continue;
    if (slash == std::string_view::npos) return r;
    if (SceneObject* o = r->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

static SceneObject* findTagIn(SceneObject* o, std::string_view tag) {
  if (!o->activeInHierarchy()) return nullptr;
  if (o->tag() == tag) return o;
  for (Transform* c : o->transform().children())
    if (SceneObject* f = findTagIn(&c->object(), tag)) return f;
  return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (SceneObject* r : roots_)
    if (SceneObject* f = findTagIn(r, tag)) return f;
  return nullptr;
}

// ---- components ------------------------------------------------------------

void World::registerComponent(Component* c) {
  c->slot_ = static_cast<int>(components_.size());
  components_.push_back(c);
  phasesDirty_ = true;
}

void World::markIdle(Component* c, Phase phase) {
  c->idlePhases_ |= phase;
  phasesDirty_ = true;
}

void World::rebuildPhaseLists() {
  phasesDirty_ = false;
  for (int p = 0; p < 3; ++p) {
    std::vector<Component*>& list = phaseLists_[p];
    list.clear();
    // Bit p of idlePhases_ keeps a component out of list p: a value of 5 (kPhysicsPhase |
    // kLatePhase) leaves it only in list 1, for update().
    for (Component* c : components_)
      if (c && !(c->idlePhases_ & (1u << p))) list.push_back(c);
  }
}

void World::activateComponent(Component* c) {
  SceneObject* o = c->object_;
  if (!o->awake_ || !o->activeInHierarchy_ || c->destroyPending_) return;
  if (!c->awoken_) {
    // Set before the call so that a nested activation cannot run awake() twice. The check after it
    // is needed because awake() may switch its object off or destroy this component.
    c->awoken_ = true;
    c->awake();
    if (!o->activeInHierarchy_ || c->destroyPending_) return;
  }
  if (c->enabled_ && !c->calledEnable_) {
    c->calledEnable_ = true;
    c->onEnable();
    // A component disabled and enabled again before its start is queued twice; runStarts() filters
    // the repeat by started_.
    if (!c->started_) pendingStart_.push_back(c);
  }
}

void World::deactivateComponent(Component* c) {
  if (c->calledEnable_) {
    c->calledEnable_ = false;
    c->onDisable();
  }
  routines_->stopAll(*c);
}

void World::runCreation(SceneObject* root) {
  // Until awake_ is set, activateComponent() returns early, so a tree can be assembled first and
  // get its calls here, parents before children. Inactive objects are marked too, so that a later
  // activation can reach their components.
  root->awake_ = true;
  if (root->activeInHierarchy_) {
    for (size_t i = 0; i < root->components_.size(); ++i) activateComponent(root->components_[i].get());
  }
  for (size_t i = 0; i < root->transform_.children().size(); ++i)
    runCreation(&root->transform_.children()[i]->object());
}

void World::runStarts() {
  if (pendingStart_.empty()) return;
  // The swap empties the queue, so components enabled by a start() call wait for the next
  // runStarts(). One that is disabled before its turn is skipped, and queued again when it is next
  // enabled.
  startScratch_.swap(pendingStart_);
  for (Component* c : startScratch_) {
    if (!c || c->started_ || !c->calledEnable_) continue;
    c->started_ = true;
    c->start();
  }
  startScratch_.clear();
}

template <class F>
void World::forEachLive(int list, F&& f) {
  if (phasesDirty_) rebuildPhaseLists();
  runningList_ = list;
  const std::vector<Component*>& calls = phaseLists_[list];
  size_t n = calls.size();  // components added meanwhile wait for the next phase
  for (size_t i = 0; i < n; ++i) {
    Component* c = calls[i];
    if (c && c->calledEnable_ && c->started_) f(c);
  }
  runningList_ = -1;
}

// ---- frame -----------------------------------------------------------------

void World::frame(float dt) {
  Time::bind(&clock_);
  clock_.unscaledDeltaTime = dt;
  clock_.unscaledTime += dt;
  clock_.deltaTime = dt * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  ++clock_.frameCount;

  eachSystem([&](WorldSystem& s) { s.beginFrame(); });

  clock_.accumulator += clock_.deltaTime;
  int steps = 0;
  // With an empty accumulator, 0.05 s of scaled time runs two steps and carries 0.01 over. 0.25 s
  // runs five, and the 0.15 left is cut to 0.01 below. The 1e-7 lets a sum that rounding left just
  // short still count as a full step.
  while (clock_.accumulator >= Clock::kFixedStep - 1e-7 && steps < Clock::kMaxStepsPerFrame) {
    clock_.accumulator -= Clock::kFixedStep;
    ++steps;
    ++clock_.stepCount;
    clock_.fixedTime += Clock::kFixedStep;
    // Raised before the start() calls so that they, too, read the fixed step from
    // Time::deltaTime().
    clock_.inPhysicsStep = true;
    runStarts();
    forEachLive(0, [](Component* c) { c->physicsStep(); });
    routines_->resumePhysicsStep();
    eachSystem([&](WorldSystem& s) { s.simulate(Clock::kFixedStep); });
    eachSystem([&](WorldSystem& s) { s.afterSimulate(); });
    clock_.inPhysicsStep = false;
  }
  // A frame too long for the step budget drops the rest instead of spiralling.
  if (clock_.accumulator >= Clock::kFixedStep)
    clock_.accumulator = std::fmod(clock_.accumulator, Clock::kFixedStep);

  runStarts();
  forEachLive(1, [](Component* c) { c->update(); });
  routines_->resumeFrame();
  eachSystem([&](WorldSystem& s) { s.afterUpdate(); });
  forEachLive(2, [](Component* c) { c->lateUpdate(); });
  eachSystem([&](WorldSystem& s) { s.render(); });

  flushDestroyed();
  scenes_->endFrame();
  eachSystem([&](WorldSystem& s) { s.endFrame(); });
}

// ---- destruction -------------------------------------------------------------

// Marks a tree as going away. Its routines stop at once: an object told to go
// must not act again, even in the rest of this frame.
void World::markPending(SceneObject* o) {
  o->destroyPending_ = true;
  for (auto& c : o->components_) routines_->stopAll(*c);
  for (Transform* c : o->transform().children()) markPending(&c->object());
}

void World::destroy(SceneObject* o) {
  if (!o || o->destroyPending_) return;
  markPending(o);
  // Queued as a Ref, which reads empty at the flush if the object has been freed by another path.
  destroyQueue_.push_back(o->ref());
}

void World::destroy(Component* c) {
  if (!c || c->destroyPending_) return;
  c->destroyPending_ = true;
  routines_->stopAll(*c);
  componentDestroyQueue_.push_back(c->selfRef());
}

void World::flushDestroyed() {
  // Destroy calls may queue more destructions; loop until settled.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    // The size is read again on each turn, so components queued by a hook during this loop are
    // handled before the clear.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
      Component* c = componentDestroyQueue_[i].get();
      if (c) freeComponent(c);
    }
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
      SceneObject* o = destroyQueue_[i].get();
      if (o) destroyImmediate(o);
    }
    destroyQueue_.clear();
  }
  if (compactNeeded_) {
    // Closes the gaps in order: [A, null, C] becomes [A, C], and C's slot_ goes from 2 to 1.
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
      if (!components_[r]) continue;
      components_[r]->slot_ = static_cast<int>(w);
      components_[w++] = components_[r];
    }
    components_.resize(w);
    compactNeeded_ = false;
  }
}

void World::freeComponent(Component* c) {
  deactivateComponent(c);
  if (c->awoken_) c->onDestroy();
  dropComponent(c);
  auto& list = c->object_->components_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == c) {
      list.erase(list.begin() + static_cast<long>(i));
      break;
    }
}

void World::dropComponent(Component* c) {
  // Blanked, not erased, so that the other slots stay right until compaction. The -1 set below
  // makes a second drop skip this step.
  if (c->slot_ >= 0 && c->slot_ < static_cast<int>(components_.size()) && components_[c->slot_] == c)
    components_[c->slot_] = nullptr;
  c->slot_ = -1;
  compactNeeded_ = true;
  phasesDirty_ = true;
  // Freed in the middle of a phase (a scene torn down from a hook): the list
  // being walked must not call it.
  if (runningList_ >= 0) {
    auto& calls = phaseLists_[runningList_];
    auto at = std::find(calls.begin(), calls.end(), c);
    if (at != calls.end()) *at = nullptr;
  }
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
}

void World::disableTree(SceneObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) deactivateComponent(o->components_[i].get());
  for (size_t i = 0; i < o->transform_.children().size(); ++i)
    disableTree(&o->transform_.children()[i]->object());
}

void World::destroyCalls(SceneObject* o) {
  for (size_t i = 0; i < o->transform().children().size(); ++i)
    destroyCalls(&o->transform().children()[i]->object());
  for (size_t i = 0; i < o->components().size(); ++i) {
    Component* c = o->components()[i].get();
    if (c->awoken_) {
      // Cleared first so that a nested teardown from onDestroy() cannot call it again.
      c->awoken_ = false;
      c->onDestroy();
    }
  }
}

void World::destroyImmediate(SceneObject* o) {
  if (!o) return;
  // Hooks run below may free this object themselves; keep then reads empty, and o must not be
  // touched again.
  Ref<SceneObject> keep = o->ref();
  markPending(o);
  // While this is false, activateComponent() refuses the object's own components, so a hook cannot
  // enable them again during the teardown.
  o->activeInHierarchy_ = false;
  disableTree(o);
  destroyCalls(o);
  if (!keep) return;
  Transform* parent = o->transform_.parent_;
  if (parent)
    o->transform_.detachFromParent();
  else
    roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  freeObject(o);
}

// The caller must already have unlinked o from its parent or from roots_. Children are freed
// first, and each component leaves the world's lists before delete frees it.
void World::freeObject(SceneObject* o) {
  while (!o->transform_.children_.empty()) {
    Transform* c = o->transform_.children_.back();
    o->transform_.children_.pop_back();
    c->parent_ = nullptr;
    freeObject(&c->object());
  }
  for (auto& c : o->components_) dropComponent(c.get());
  delete o;
}

// ---- templates ---------------------------------------------------------------

SceneObject* World::instantiate(const std::string& templateName, Transform* parent) {
  std::string file = "templates/" + templateName + ".json";
  auto doc = Assets::loadJsonShared(file);
  ObjectBuilder b(*this, file);
  return b.buildOne(doc, *doc, parent);
}

SceneObject* World::instantiate(const SceneObject& original, Transform* parent) {
  const auto& src = original.source();
  // The copy is rebuilt from this JSON, so an object made with createObject() alone, which has no
  // source, is refused.
  if (!src.doc || !src.node)
    throw DataError("cannot copy '" + original.path() + "': it was not built from designer data");
  ObjectBuilder b(*this, src.file ? *src.file : std::string());
  return b.buildCopy(original, parent);
}

}  // namespace sl
