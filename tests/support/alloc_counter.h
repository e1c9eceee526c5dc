// Counts heap allocations made on this thread between start() and stop(), for
// tests that prove a hot path allocates nothing. Every test program links it.
#pragma once

#include <cstddef>

namespace testutil {

class AllocCounter {
 public:
  AllocCounter() { start(); }
  void start();
  size_t stop();  // allocations since start()
  static size_t total();
};

}  // namespace testutil
