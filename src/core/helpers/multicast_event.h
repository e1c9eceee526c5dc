// A multicast event: listeners add themselves, keep the id they get back and
// remove themselves with it. Raising is safe against listeners that add or
// remove listeners (themselves included) while the event is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class MulticastEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Id = uint64_t;  // 0 is never handed out

  Id add(Handler handler) {
    if (!handler) return 0;
    entries_.push_back({nextId_, std::make_shared<Handler>(std::move(handler))});
    return nextId_++;
  }

  // True when the listener was there. A listener removed during a raise is not
  // called afterwards in that raise.
  bool remove(Id id) {
    for (auto& e : entries_) {
      if (e.id != id || !e.handler) continue;
      e.handler = nullptr;
      if (raising_ == 0) compact();
      return true;
    }
    return false;
  }

  void clear() {
    for (auto& e : entries_) e.handler = nullptr;
    if (raising_ == 0) entries_.clear();
  }

  int count() const {
    int n = 0;
    for (auto& e : entries_) n += e.handler ? 1 : 0;
    return n;
  }

  // Calls every listener in the order they were added. Listeners added during
  // the raise wait for the next one.
  void raise(Args... args) {
    Raising guard(*this);
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      if (!entries_[i].handler) continue;
      // Held by a second owner: the listener may remove itself while it runs.
      std::shared_ptr<Handler> h = entries_[i].handler;
      (*h)(args...);
    }
  }
  void operator()(Args... args) { raise(args...); }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Handler> handler;  // null once removed
  };
  struct Raising {
    explicit Raising(MulticastEvent& e) : ev(e) { ++ev.raising_; }
    ~Raising() {
      if (--ev.raising_ == 0) ev.compact();
    }
    MulticastEvent& ev;
  };
  void compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
  }

  std::vector<Entry> entries_;
  Id nextId_ = 1;
  int raising_ = 0;
};
