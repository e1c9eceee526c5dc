#include "garage/first_run.h"

#include "core/global/xglobal.h"
#include "garage/loading/ui_loading.h"
#include "profile/local_db.h"

bool startTutorialIfDue() { return LocalDB::hasForceGuide && startTutorial(); }

bool startTutorial() {
  XGlobal* global = XGlobal::instance.get();
  if (!global || !UILoading::instance) return false;
  global->curCfgMatch = global->guideMatch;
  if (global->guideMatch.needCarIdx > 0) LocalDB::updateCurCarIdx(global->guideMatch.needCarIdx);
  // The race runs its guide from this flag; finishing the tutorial clears it.
  LocalDB::updateForceGuide(true);
  LocalDB::save();
  UILoading::LoadGameLevel(global->guideMatch.scene);
  return true;
}
