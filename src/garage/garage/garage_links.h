// The garage's call into the tip presenter: the rating prompt and its back
// key. The default is silent, so the garage runs and is tested without it; a
// default called in a running garage logs one line, once, so a missing wiring
// shows. The scene's TipManager is plugged in when the garage starts.
#pragma once

class GarageScene;

// The tip presenter as the garage uses it.
class GarageTips {
 public:
  virtual ~GarageTips() = default;
  // The "rate the game" prompt (the RatePush tip).
  virtual void showRatePush();
  // Closes the rating prompt when it is showing; true when it did.
  virtual bool onBack() { return false; }
  // The default: logs the missing presenter once and shows nothing.
  static GarageTips& silent();
  // The scene's TipManager (the silent default when there is none).
  static GarageTips& tipManager();
};
