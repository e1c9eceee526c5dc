// The race HUD's switches, which gate the per-frame and per-step work of
// every race component: `gamePause` (paused by the pause dialog or a tutorial
// step; scene loads keep it), `isReady` (the race is live: set by the
// count-down) and `levelComplete` (game over has happened). The race director
// clears the last two when it builds a race; cars read them through their
// race context's HUD.
#pragma once

class GameUI {
 public:
  static inline bool gamePause = false;
  static inline bool isReady = false;
  static inline bool levelComplete = false;
};
