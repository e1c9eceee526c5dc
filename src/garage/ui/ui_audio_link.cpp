/*
 * Holds the one global audio link, with a silent fallback so callers need no null check.
 */
#include "garage/ui/ui_audio_link.h"

namespace {
UIAudioLink silent;
UIAudioLink* installed = nullptr;
}  // namespace

UIAudioLink& UIAudioLink::current() { return installed ? *installed : silent; }

void UIAudioLink::install(UIAudioLink* link) { installed = link; }

void UIAudioLink::uninstall(UIAudioLink* link) {
  // A link already replaced by a later one cannot remove its successor.
  if (installed == link) installed = nullptr;
}
