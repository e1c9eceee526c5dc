#include "support/alloc_counter.h"

#include <cstdlib>
#include <new>

// Every form of operator new and delete is replaced, so that each block comes
// from malloc and goes back through free whichever form made it. Leaving one
// form to the library (the nothrow ones, say) would pair the library's new
// with this file's delete, which AddressSanitizer rightly reports as a
// mismatch.

namespace {
thread_local size_t allocations = 0;

void* counted(std::size_t n) noexcept {
  ++allocations;
  return std::malloc(n ? n : 1);
}

void* countedAligned(std::size_t n, std::align_val_t a) noexcept {
  ++allocations;
  const size_t align = static_cast<size_t>(a);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(align, ((n ? n : 1) + align - 1) & ~(align - 1));
}

void* orThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace testutil {
void AllocCounter::start() { allocations = 0; }
size_t AllocCounter::stop() { return allocations; }
size_t AllocCounter::total() { return allocations; }
}  // namespace testutil

void* operator new(std::size_t n) { return orThrow(counted(n)); }
void* operator new[](std::size_t n) { return orThrow(counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(countedAligned(n, a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(countedAligned(n, a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return countedAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return countedAligned(n, a);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
