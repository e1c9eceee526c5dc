// Bullet's heap: every block Bullet allocates goes through here, recycled by
// size class, and counted when it comes from the system.
#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/physics/physics_world.h"
#include "platform/physics/settings.h"

namespace sl {
namespace {

// Bullet creates small objects whenever a pair of shapes starts overlapping
// (collision algorithms, child arrays of compounds) and frees them when it ends.
// A race does that all the time, so blocks are recycled by size class: the heap
// is touched only while the pool grows. Blocks above the largest class go
// straight to malloc. Every block starts with a header naming its class.

constexpr size_t kHeader = 16;  // keeps malloc's 16-byte alignment for the caller
constexpr size_t kClassSizes[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};
constexpr int kClasses = sizeof(kClassSizes) / sizeof(kClassSizes[0]);
constexpr unsigned char kUnpooled = 0xff;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockPool {
  std::mutex lock;  // Bullet runs on the main thread; this only keeps the pool sound
  FreeBlock* free[kClasses] = {};
  std::atomic<size_t> heapBlocks{0};
};

BlockPool& pool() {
  static BlockPool* p = new BlockPool;  // never destroyed: Bullet may free after exit
  return *p;
}

void* pooledAlloc(size_t n) {
  BlockPool& p = pool();
  int cls = 0;
  while (cls < kClasses && kClassSizes[cls] < n + kHeader) ++cls;
  unsigned char* block = nullptr;
  if (cls < kClasses) {
    std::lock_guard<std::mutex> guard(p.lock);
    if (FreeBlock* f = p.free[cls]) {
      p.free[cls] = f->next;
      block = reinterpret_cast<unsigned char*>(f);
    }
  }
  if (!block) {
    block = static_cast<unsigned char*>(std::malloc(cls < kClasses ? kClassSizes[cls] : n + kHeader));
    if (!block) return nullptr;
    p.heapBlocks.fetch_add(1, std::memory_order_relaxed);
  }
  block[0] = cls < kClasses ? static_cast<unsigned char>(cls) : kUnpooled;
  return block + kHeader;
}

void pooledFree(void* ptr) {
  if (!ptr) return;
  unsigned char* block = static_cast<unsigned char*>(ptr) - kHeader;
  if (block[0] == kUnpooled) {
    std::free(block);
    return;
  }
  int cls = block[0];  // read before the free-list link overwrites it
  BlockPool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  auto* f = reinterpret_cast<FreeBlock*>(block);
  f->next = p.free[cls];
  p.free[cls] = f;
}

// Installed during static initialisation, before any Bullet object exists.
[[maybe_unused]] const bool gAllocatorInstalled = [] {
  btAlignedAllocSetCustom(pooledAlloc, pooledFree);
  return true;
}();

}  // namespace

bool phys::bulletHeapInstalled() { return gAllocatorInstalled; }

size_t physicsLibraryAllocations() { return pool().heapBlocks.load(std::memory_order_relaxed); }

}  // namespace sl
