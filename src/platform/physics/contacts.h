// Private to sl_physics: which collider pairs touch from one step to the next,
// and the begin/stay/end (trigger enter/stay/exit) events that follow. Pairs are
// kept sorted by the colliders' registration order, so events come out in the
// same order on every run.
#pragma once

#include <vector>

#include "platform/physics/physics.h"

namespace sl::phys {

// Contact points closer than this count as touching (metres). Bullet also keeps
// points a little apart (speculative contacts); those are not touching yet.
constexpr float kTouchDistance = 0.01f;

struct PairRecord {
  Collider::Impl* a = nullptr;  // the lower registration serial
  Collider::Impl* b = nullptr;
  unsigned sa = 0, sb = 0;
  bool trigger = false;
  int count = 0;
  ContactPoint points[Collision::kMaxContacts];  // normals from b toward a
};

enum class EventKind : uint8_t { Enter, Stay, Exit };

struct ContactEvent {
  EventKind kind = EventKind::Enter;
  PairRecord pair;
  Ref<Collider> refA, refB;  // the colliders may go away while events are delivered
};

class ContactTracker {
 public:
  ContactTracker();
  // Collecting the touching points of one step.
  void beginStep() { current_.clear(); }
  // `normal` points from y toward x.
  void addPoint(Collider::Impl* x, Collider::Impl* y, const Vec3& point, const Vec3& normal,
                float separation);
  // Sorts the step's pairs and compares them with the last step's: events().
  void endStep();
  // A collider left the world: its pairs end without notifications.
  void forget(const Collider::Impl* c);

  const std::vector<ContactEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  int touchingCount() const { return static_cast<int>(previous_.size()); }

 private:
  void mergeDuplicates();
  void emit(EventKind kind, const PairRecord& p);

  std::vector<PairRecord> current_;
  std::vector<PairRecord> previous_;
  std::vector<ContactEvent> events_;
};

// Calls the hooks of one event on both sides: the components of each collider's
// object and of its body's object (when that is another object).
void deliver(const ContactEvent& e);

}  // namespace sl::phys
