// Weak references to scene objects and components: they read empty once the
// target is destroyed, so game code never holds a pointer that can dangle.
#pragma once

#include <memory>

namespace sl {

// Every object and component owns one token; references watch it.
using LifeToken = std::shared_ptr<const char>;
LifeToken makeLifeToken();

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target, std::weak_ptr<const char> token) : ptr_(target), token_(std::move(token)) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.rawUnchecked()), token_(other.token()) {}

  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

  T* rawUnchecked() const { return ptr_; }
  const std::weak_ptr<const char>& token() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> token_;
};

// A reference to the same target as a derived type; empty when the type differs.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
  T* p = dynamic_cast<T*>(r.get());
  return p ? Ref<T>(p, r.token()) : Ref<T>();
}

}  // namespace sl
