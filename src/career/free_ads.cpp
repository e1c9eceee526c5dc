#include "career/free_ads.h"

#include "core/config/read_only.h"
#include "profile/local_db.h"

namespace FreeAds {

int interval(Kind kind) {
  return kind == Kind::Gold ? XReadOnly::FREE_COIN_INTERVAL : XReadOnly::FREE_DIAMOND_INTERVAL;
}

// A start stamp in the future (the clock was set back) counts from now, so the
// wait never exceeds one interval.
float remainingSeconds(Kind kind) {
  const int64_t start =
      kind == Kind::Gold ? LocalDB::getFreeCoinStartTime() : LocalDB::getFreeDiamondStartTime();
  const int64_t elapsed = LocalDB::clock().now() - start;
  if (elapsed < 0) return static_cast<float>(interval(kind));
  if (elapsed >= interval(kind)) return 0;
  return static_cast<float>(interval(kind) - elapsed);
}

bool exhausted() { return LocalDB::freeCoinCount > XReadOnly::MAX_FREE_COIN_COUNT - 1; }

}  // namespace FreeAds
