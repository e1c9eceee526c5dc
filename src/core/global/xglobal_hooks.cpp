#include "core/global/xglobal_hooks.h"

#include "core/global/xglobal.h"
#include "profile/local_db.h"

namespace {
// The desktop's reference screen; a phone build asks the display instead.
constexpr int kNativeWidth = 1280, kNativeHeight = 720;
}  // namespace

XGlobalProfileHooks& XGlobalProfileHooks::instance() {
  static XGlobalProfileHooks hooks;
  return hooks;
}

void XGlobalProfileHooks::install() {
  if (&LocalDB::hooks() != &instance()) LocalDB::setHooks(&instance());
}

void XGlobalProfileHooks::recordScreenSize() {
  XGlobal::screenW = kNativeWidth;
  XGlobal::screenH = kNativeHeight;
}

MatchType XGlobalProfileHooks::currentMatchType() const {
  return XGlobal::instance ? XGlobal::instance->curCfgMatch.type : MatchType::Classic;
}
