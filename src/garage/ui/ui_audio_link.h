// How the panel framework asks for a sound or a piece of music by name (the
// animation clips' sound hooks). The audio player fills it while it lives; the
// default knows no names, so every request is ignored, as an unknown name is.
#pragma once

#include <string>

class UIAudioLink {
 public:
  virtual ~UIAudioLink() = default;
  // Plays the named sound (music); false when the name is not in its list.
  virtual bool playSound(const std::string&) { return false; }
  virtual bool playMusic(const std::string&) { return false; }

  // The link in force: the one installed last, or the silent default.
  static UIAudioLink& current();
  static void install(UIAudioLink* link);    // null puts the default back
  static void uninstall(UIAudioLink* link);  // only if it is the one in force
};
