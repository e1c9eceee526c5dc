// The free gold and free diamond videos: how long until each may be watched
// again, and the day's cap on free videos. The timers and the day's count are
// kept by the profile, so they survive a restart.
#pragma once

namespace FreeAds {

enum class Kind { Gold, Diamond };

// Seconds between two free videos of a kind.
int interval(Kind kind);
// Seconds left until the kind's next video (0 or less: available now).
float remainingSeconds(Kind kind);
// True when today's free videos have reached the daily cap.
bool exhausted();

}  // namespace FreeAds
