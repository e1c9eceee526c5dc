// The shipped matches fit their tracks: the player's slot exists, every racer
// has a free grid slot, the track has its three fly-bys and traffic points for
// a match with traffic, the scene carries a race director, and the five match
// types appear across the levels, most matches with traffic.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/core/assets.h"
#include "race/track/track_desc.h"

namespace {

void checkMatch(const sl::Json& m, const std::string& where) {
  SCOPED_TRACE(where);
  const std::string scene = m["scene"];
  const TrackDesc track = loadTrackDesc(scene);
  const int racers = static_cast<int>(m["racers"].size());
  EXPECT_LT(m.value("playerStartIdx", 0), track.grid.slots);
  EXPECT_LE(racers + 1, track.grid.slots);
  ASSERT_GE(track.startCams.size(), 3u) << "the count-down flies three paths";
  for (const TrackCamPath& cam : track.startCams) EXPECT_GE(cam.points.size(), 2u);
  const bool traffic = !m.value("obstacleAiCars", sl::Json::array()).empty();
  EXPECT_TRUE(!traffic || !track.traffic.empty()) << "a match with traffic needs traffic points";
  const sl::Json doc = sl::Assets::loadJson("scenes/" + scene + ".json");
  int directors = 0;
  for (const sl::Json& o : doc["objects"])
    for (const sl::Json& c : o.value("components", sl::Json::array())) directors += c["type"] == "RaceScene";
  EXPECT_EQ(directors, 1);
}

TEST(RaceMatchData, EveryMatchFitsItsTrack) {
  const sl::Json cfg = sl::Assets::loadJson("config/game.json");
  std::set<std::string> types;
  int matches = 0, withTraffic = 0;
  for (size_t l = 0; l < cfg["matchLevels"].size(); ++l)
    for (size_t i = 0; i < cfg["matchLevels"][l]["matches"].size(); ++i) {
      const sl::Json& m = cfg["matchLevels"][l]["matches"][i];
      checkMatch(m, "level " + std::to_string(l + 1) + " match " + std::to_string(i + 1));
      types.insert(m["type"].get<std::string>());
      ++matches;
      withTraffic += !m.value("obstacleAiCars", sl::Json::array()).empty();
    }
  checkMatch(cfg["global"]["guideMatch"], "the tutorial");
  EXPECT_EQ(types.size(), 5u);
  EXPECT_GT(withTraffic * 2, matches);
}

}  // namespace
