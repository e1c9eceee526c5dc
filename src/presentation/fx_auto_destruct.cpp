/*
 * Polls the particle systems on and below its object, and runs the finish action once none is
 * playing or has live particles. Enabling starts the routine, which ends after that one action.
 */
#include "presentation/fx_auto_destruct.h"

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"

void FxAutoDestruct::readFields(sl::FieldReader& r) {
  int action = static_cast<int>(finishAction);
  r.field("finishAction", action);
  if (action < 0 || action > 2)
    throw sl::DataError::at(r.file(), r.object().path(), "FxAutoDestruct.finishAction",
                            "expected 0 (Destroy), 1 (Deactivate) or 2 (Stop)");
  finishAction = static_cast<ActionWhenFinish>(action);
}

void FxAutoDestruct::onEnable() { startRoutine(CheckIfAlive()); }

sl::Routine FxAutoDestruct::CheckIfAlive() {
  do {
    // Waiting comes before looking: an effect that ends after 1.2 s is noticed at the third check,
    // at 1.5 s.
    co_await sl::WaitSeconds{kCheckInterval};
  } while (alive());
  switch (finishAction) {
    case ActionWhenFinish::Destroy:
      world().destroy(&object());
      break;
    case ActionWhenFinish::Deactivate:
      object().setActive(false);
      break;
    case ActionWhenFinish::Stop:
      // The list is the one the last alive() call gathered.
      for (sl::ParticleSystem* ps : systems_) ps->stop();
      break;
  }
}

bool FxAutoDestruct::alive() {
  // Gathered anew, so children added or removed between checks are taken into account.
  systems_.clear();
  object().getComponentsInChildren<sl::ParticleSystem>(systems_, true);
  for (const sl::ParticleSystem* ps : systems_)
    if (ps->isPlaying() || ps->aliveCount() > 0) return true;
  return false;
}
