#include "app/match_launch.h"

#include "core/global/xglobal.h"
#include "platform/core/world.h"
#include "profile/local_db.h"
#include "race/director/race_scene.h"

std::optional<std::string> launchMatch(sl::World& world, const Options& o) {
  XGlobal* global = XGlobal::instance.get();
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!global || !cfg) return "streetline: --match needs the game's start-up scene (leave out --scene)";
  XGameConfigs::Match match;
  if (o.matchTutorial) {
    match = global->guideMatch;
  } else {
    const int levels = static_cast<int>(cfg->matchLevels.size());
    if (o.matchLevel > levels)
      return "streetline: --match " + std::to_string(o.matchLevel) + ":" + std::to_string(o.matchIndex) +
             ": there are " + std::to_string(levels) + " map levels";
    const auto& matches = cfg->matchLevels[o.matchLevel - 1].matches;
    if (o.matchIndex > static_cast<int>(matches.size()))
      return "streetline: --match " + std::to_string(o.matchLevel) + ":" + std::to_string(o.matchIndex) +
             ": level " + std::to_string(o.matchLevel) + " has " + std::to_string(matches.size()) +
             " matches";
    match = matches[o.matchIndex - 1];
    // A named match is a normal race even on a fresh profile.
    LocalDB::updateForceGuide(false);
    XGlobal::curBigLv = o.matchLevel - 1;
    XGlobal::curSubLv = o.matchIndex - 1;
  }
  // The loading screen names the racers.
  for (XGameConfigs::Racer& r : match.racers) r.name = global->generateRacerName();
  global->curCfgMatch = match;
  LocalDB::save();
  world.scenes().loadNow(match.scene);
  // The loading screen's tap: the race starts as soon as the scene is in.
  if (RaceScene* race = RaceScene::instance.get()) race->StartRacing();
  return std::nullopt;
}
