// Contact pairs from step to step, and delivering their events to components.
#include "platform/physics/contacts.h"

#include <algorithm>

#include "platform/physics/bullet_impl.h"

namespace sl::phys {
namespace {

// Collects the touching points of a step into one record per collider pair, compares those pairs
// with the previous step's and calls the component hooks for the differences. A step runs
// beginStep(), then addPoint() for each point, then endStep(), which appends to the event list;
// deliver() takes one event at a time. Hooks can disable or destroy colliders, so events carry
// references and deliver() checks them again between the two sides.
constexpr size_t kReservedPairs = 256;  // grows if a scene needs more, then stays

// Orders by the first serial, then the second, so (2, 9) comes before (3, 4). Serials give a
// repeatable order, which pointer values would not.
bool keyLess(const PairRecord& x, const PairRecord& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; }
bool sameKey(const PairRecord& x, const PairRecord& y) { return x.sa == y.sa && x.sb == y.sb; }

void addPointTo(PairRecord& r, const ContactPoint& p) {
  // Points beyond kMaxContacts are dropped; the earliest ones stay.
  if (r.count < Collision::kMaxContacts) r.points[r.count++] = p;
}

}  // namespace

ContactTracker::ContactTracker() {
  current_.reserve(kReservedPairs);
  previous_.reserve(kReservedPairs);
  events_.reserve(kReservedPairs);
}

void ContactTracker::addPoint(Collider::Impl* x, Collider::Impl* y, const Vec3& point, const Vec3& normal,
                              float separation) {
  // The lower serial becomes `a`. If x has serial 7 and y has 3, they swap and the normal is
  // negated, so it still points from b toward a.
  bool flip = y->serial < x->serial;
  Collider::Impl* a = flip ? y : x;
  Collider::Impl* b = flip ? x : y;
  ContactPoint p{point, flip ? -normal : normal, separation};
  // Only the last record is checked, which is cheap when a pair's points arrive together. A pair
  // that comes back later gets a second record, joined in mergeDuplicates().
  if (!current_.empty() && current_.back().a == a && current_.back().b == b) {
    addPointTo(current_.back(), p);
    return;
  }
  PairRecord& r = current_.emplace_back();
  r.a = a;
  r.b = b;
  r.sa = a->serial;
  r.sb = b->serial;
  r.trigger = a->isTrigger() || b->isTrigger();
  addPointTo(r, p);
}

// Needs sorted input, since it compares neighbours only. Keys A, A, B end as A with both sets of
// points, then B.
void ContactTracker::mergeDuplicates() {
  if (current_.empty()) return;
  size_t out = 0;
  for (size_t i = 1; i < current_.size(); ++i) {
    if (sameKey(current_[out], current_[i])) {
      for (int k = 0; k < current_[i].count; ++k) addPointTo(current_[out], current_[i].points[k]);
    } else {
      current_[++out] = current_[i];
    }
  }
  current_.resize(out + 1);
}

void ContactTracker::emit(EventKind kind, const PairRecord& p) {
  ContactEvent& e = events_.emplace_back();
  e.kind = kind;
  e.pair = p;
  // An ended pair's points belong to the previous step, so they are not passed on.
  if (kind == EventKind::Exit) e.pair.count = 0;
  e.refA = p.a->ref;
  e.refB = p.b->ref;
}

// Walks both sorted lists together. With current {1-2, 1-4} and previous {1-2, 1-3}, the events
// are Stay 1-2, Exit 1-3 and Enter 1-4.
void ContactTracker::endStep() {
  std::sort(current_.begin(), current_.end(), keyLess);
  mergeDuplicates();
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j == previous_.size() || (i < current_.size() && keyLess(current_[i], previous_[j]))) {
      emit(EventKind::Enter, current_[i++]);
    } else if (i == current_.size() || keyLess(previous_[j], current_[i])) {
      emit(EventKind::Exit, previous_[j++]);
    } else {
      emit(EventKind::Stay, current_[i++]);
      ++j;
    }
  }
  // This step's sorted pairs become the next comparison's baseline, and swapping keeps both
  // buffers' capacity.
  previous_.swap(current_);
  current_.clear();
}

void ContactTracker::forget(const Collider::Impl* c) {
  auto involves = [c](const PairRecord& r) { return r.a == c || r.b == c; };
  // Without this, endStep() would emit an Exit through a pointer to a collider that may be gone.
  // Erasing keeps the remaining pairs sorted.
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(), involves), previous_.end());
  current_.erase(std::remove_if(current_.begin(), current_.end(), involves), current_.end());
}

// ---- delivery ------------------------------------------------------------------------

namespace {

// Calls `f` on every live, enabled component of the collider's object and of its
// body's object. Components may be added by a hook meanwhile: index, not iterators.
template <class F>
void forEachReceiver(const Collider::Impl& self, F&& f) {
  auto callAll = [&f](SceneObject& o) {
    if (o.isDestroyPending()) return;  // set on the whole tree being destroyed
    const auto& list = o.components();
    for (size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i].get();
      if (c && c->isActiveAndEnabled()) f(*c);
    }
  };
  SceneObject& own = self.owner.object();
  callAll(own);
  // The body's object is skipped when it is the collider's own, so its components are not called
  // twice.
  if (self.body && &self.body->owner.object() != &own) callAll(self.body->owner.object());
}

Vec3 velocityAt(const Collider::Impl& c, const Vec3& p) {
  // `true` asks for the velocity before the step, as the solver has already changed the current
  // one by the time contacts are known. Without a body the collider counts as still.
  return c.body ? c.body->velocityAt(p, true) : Vec3(0);
}

// The event as `self` sees it; `flip` when self is the pair's b side.
void fillCollision(Collision& out, const Collider::Impl& self, const Collider::Impl& other,
                   const PairRecord& pair, bool flip) {
  out.collider = &other.owner;
  out.object = &other.owner.object();
  out.rigidBody = other.body ? &other.body->owner : nullptr;
  out.thisCollider = &self.owner;
  out.contactCount = pair.count;
  for (int i = 0; i < pair.count; ++i) {
    out.contacts[i] = pair.points[i];
    // Stored normals point toward a, so for side b they are negated; each side sees normals
    // pointing toward itself.
    if (flip) out.contacts[i].normal = -pair.points[i].normal;
  }
  // Exit events have no points, so the velocity is taken at the body's centre of mass before the
  // step, or at the object's position.
  Vec3 at = pair.count > 0 ? pair.points[0].point
                           : (self.body ? self.body->preCom : self.owner.transform().position());
  // Velocity of the other as seen from self: moving at +10 into a wall gives -10.
  out.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
}

void deliverCollision(const Collider::Impl& self, const Collision& c, EventKind kind) {
  forEachReceiver(self, [&](Component& comp) {
    switch (kind) {
      case EventKind::Enter:
        comp.onCollisionEnter(c);
        break;
      case EventKind::Stay:
        comp.onCollisionStay(c);
        break;
      case EventKind::Exit:
        comp.onCollisionExit(c);
        break;
    }
  });
}

void deliverTrigger(const Collider::Impl& self, Collider& other, EventKind kind) {
  forEachReceiver(self, [&](Component& comp) {
    switch (kind) {
      case EventKind::Enter:
        comp.onTriggerEnter(other);
        break;
      case EventKind::Stay:
        comp.onTriggerStay(other);
        break;
      case EventKind::Exit:
        comp.onTriggerExit(other);
        break;
    }
  });
}

// Both colliders still exist and are still in the world (a hook may have
// disabled one of them meanwhile).
bool live(const ContactEvent& e) { return e.refA && e.refB && e.pair.a->enabled && e.pair.b->enabled; }

}  // namespace

void deliver(const ContactEvent& e) {
  // Must come before the raw pointers are followed; the references are tested first.
  if (!live(e)) return;
  const Collider::Impl& a = *e.pair.a;
  const Collider::Impl& b = *e.pair.b;
  if (e.pair.trigger) {
    deliverTrigger(a, b.owner, e.kind);
    if (live(e)) deliverTrigger(b, a.owner, e.kind);
    return;
  }
  Collision c;
  fillCollision(c, a, b, e.pair, false);
  deliverCollision(a, c, e.kind);
  // Hooks on side a may have disabled or destroyed either collider, in which case side b hears
  // nothing.
  if (!live(e)) return;
  fillCollision(c, b, a, e.pair, true);
  deliverCollision(b, c, e.kind);
}

}  // namespace sl::phys
