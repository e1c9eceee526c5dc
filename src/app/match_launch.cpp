/*
 * Turns a parsed --match into a race that is being loaded, or into a one-line refusal for the
 * caller to print. The global object and the configuration must exist by then, so the first scene
 * has to be loaded beforehand. The tutorial leaves by its own branch; a numbered match is checked
 * against the configured levels before the profile is touched.
 */
#include "app/match_launch.h"

#include "core/global/xglobal.h"
#include "garage/first_run.h"
#include "garage/select/match_start.h"
#include "platform/core/scene_manager.h"
#include "profile/local_db.h"

std::optional<std::string> launchMatch(const Options& o) {
  XGlobal* global = XGlobal::instance.get();
  const XGameConfigs* cfg = XGameConfigs::instance;
  if (!global || !cfg) return "streetline: --match needs the game's start-up scene (leave out --scene)";
  if (o.matchTutorial) {
    // A replay runs the guide again.
    if (!sl::SceneManager::sceneExists(global->guideMatch.scene))
      return "streetline: --match: the tutorial's scene '" + global->guideMatch.scene + "' does not exist";
    if (!startTutorial()) return "streetline: --match needs the game's loading screen in the start-up scene";
    return std::nullopt;
  }
  const int levels = static_cast<int>(cfg->matchLevels.size());
  if (o.matchLevel > levels)
    return "streetline: --match " + std::to_string(o.matchLevel) + ":" + std::to_string(o.matchIndex) +
           ": there are " + std::to_string(levels) + " map levels";
  // parseMatch already refused numbers below 1, so taking 1 away gives a valid index: with 5
  // levels, 5:1 reads entry 4 and 6:1 has returned above.
  const auto& matches = cfg->matchLevels[o.matchLevel - 1].matches;
  if (o.matchIndex > static_cast<int>(matches.size()))
    return "streetline: --match " + std::to_string(o.matchLevel) + ":" + std::to_string(o.matchIndex) +
           ": level " + std::to_string(o.matchLevel) + " has " + std::to_string(matches.size()) + " matches";
  // A named match is a normal race even on a fresh profile.
  LocalDB::updateForceGuide(false);
  if (auto problem = startMatch(o.matchLevel - 1, o.matchIndex - 1)) return "streetline: --match: " + *problem;
  return std::nullopt;
}
