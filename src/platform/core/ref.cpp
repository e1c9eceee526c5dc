#include "platform/core/ref.h"

namespace sl {

LifeToken makeLifeToken() {
  static const char alive = 1;
  // Each token has its own control block; the aliased pointer is never read.
  return LifeToken(&alive, [](const char*) {});
}

}  // namespace sl
