/*
 * Static accessors that forward to whichever Clock is bound, with a built-in fallback so that
 * reads work before anything is bound.
 */
#include "platform/core/time.h"

namespace sl {
namespace {
Clock fallbackClock;
Clock* bound = &fallbackClock;
}  // namespace

Clock& Time::clock() { return *bound; }
// Null selects the fallback, so bound is never null and the accessors need no check.
void Time::bind(Clock* c) { bound = c ? c : &fallbackClock; }
float Time::deltaTime() { return bound->inPhysicsStep ? Clock::kFixedStep : bound->deltaTime; }
float Time::unscaledDeltaTime() { return bound->unscaledDeltaTime; }
float Time::time() { return static_cast<float>(bound->inPhysicsStep ? bound->fixedTime : bound->time); }
float Time::unscaledTime() { return static_cast<float>(bound->unscaledTime); }
float Time::timeScale() { return bound->timeScale; }
void Time::setTimeScale(float s) { bound->timeScale = s < 0 ? 0 : s; }
long Time::frameCount() { return bound->frameCount; }
bool Time::inPhysicsStep() { return bound->inPhysicsStep; }

}  // namespace sl
