/*
 * Each reading prefers its feed, then the current input module; with neither, keys read as not
 * held and tilt as 0.
 */
#include "vehicle/device_input.h"

#include "platform/input/input.h"

bool CarDeviceInput::keyHeld(const char* sdlName) {
  if (keyFeed) return keyFeed(sdlName);
  const sl::Input* in = sl::Input::current();
  return in && in->key(sdlName);
}

float CarDeviceInput::tiltX() {
  if (tiltFeed) return tiltFeed();
  const sl::Input* in = sl::Input::current();
  return in ? in->tilt() : 0.f;
}
