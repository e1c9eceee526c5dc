/*
 * Checks everything a race needs before it changes any state, so a refused start leaves the
 * current match as it was and saves nothing.
 */
#include "garage/select/match_start.h"

#include "career/match_select.h"
#include "core/global/xglobal.h"
#include "garage/loading/ui_loading.h"
#include "platform/core/scene_manager.h"
#include "profile/local_db.h"

std::optional<std::string> startMatch(int bigLv, int subLv) {
  XGlobal* global = XGlobal::instance.get();
  if (!global || !XGameConfigs::instance) return "the game's start-up scene is not loaded";
  const XGameConfigs::Match* match = MatchSelect::matchCfg(bigLv, subLv);
  // Indices count from 0 but the message counts from 1: bigLv 0 with subLv 2 reads as match 3 in
  // map level 1.
  if (!match) return "no match " + std::to_string(subLv + 1) + " in map level " + std::to_string(bigLv + 1);
  if (!UILoading::instance) return "the game's loading screen is not in the start-up scene";
  if (!sl::SceneManager::sceneExists(match->scene))
    return "the match's scene '" + match->scene + "' does not exist";
  XGlobal::curBigLv = bigLv;
  XGlobal::curSubLv = subLv;
  global->curCfgMatch = *match;
  LocalDB::save();
  // The loading screen names the racers and starts the race on its tap.
  UILoading::LoadGameLevel(match->scene);
  return std::nullopt;
}
