// A running race allocates nothing per frame: the director's progress and
// ranking, the AI drivers and the cars, with node lists filling as they pass.
#include "platform/core/random.h"
#include "race/director/race_options.h"
#include "race/hud/game_ui.h"
#include "race/race_rig.h"
#include "support/alloc_counter.h"

namespace racetest {
namespace {

TEST(RaceSteadyState, RacingAllocatesNothingPerFrame) {
  RaceRunOptions::autoplay = true;
  sl::Random::global().setSeed(4);
  RaceRig rig(makeMatch(MatchType::Classic, "LV1_City", 5, 0, 3));
  rig.race->StartRacing();
  rig.frames(12);  // past "GO" and every start-up timer
  ASSERT_TRUE(GameUI::isReady);
  const size_t nodesBefore = rig.player().race.totalLapDetectList.size();
  testutil::AllocCounter counter;
  rig.frames(4);
  EXPECT_EQ(counter.stop(), 0u);
  EXPECT_GT(rig.player().race.totalLapDetectList.size(), nodesBefore) << "the player passed nodes meanwhile";
  RaceRunOptions::autoplay = false;
}

}  // namespace
}  // namespace racetest
