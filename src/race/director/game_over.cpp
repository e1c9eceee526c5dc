// The end of the race for the player: the game-over sequence the HUD runs
// (its default here draws nothing), the final standings, the report and, under
// --autoplay, the end of the program once the results are booked.
#include <cmath>

#include "core/bus/msg_facade.h"
#include "core/helpers/delay_invoke.h"
#include "platform/core/world.h"
#include "race/ai/ai_car.h"
#include "race/director/race_hud.h"
#include "race/director/race_options.h"
#include "race/director/race_report.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_controller.h"
#include "vehicle/race_link.h"

void RaceHud::gameOver() {
  if (GameUI::levelComplete) return;
  GameUI::levelComplete = true;
  RaceScene* rs = RaceScene::instance.get();
  if (!rs) return;
  rs->onGameOver();
  RaceCamera::current().showCompleteFx();
  RaceAudio::current().playSound(rs->resultPosition() <= 3 ? "sfx_finish_win" : "sfx_finish_lose");
  sl::Ref<RaceScene> self = RaceScene::instance;
  showWhiteBgMask(0.5f, 0.3f, {}, 0, 0.3f, [self] {
    RaceScene* director = self.get();
    if (!director) return;
    XCarController* p = director->playerCar.get();
    if (director->reverseDir && p) {
      RaceHud::current().updateReverseState(false);
      p->resetCar();
    }
    MsgFacade::sendMsg(MsgFacade::MsgType::ShowRatingDlg);
    if (p && p->aiCar) p->aiCar->activeAI();
    director->onResultsShown();
  });
}

int RaceScene::resultPosition() const {
  const XCarController* p = playerCar.get();
  if (!p) return 4;
  if (match_.type != MatchType::TimeTrail) return p->race.rankIdx;
  const std::vector<float>& t = match_.timeStar;
  for (int k = static_cast<int>(t.size()) - 1; k >= 0; --k)
    if (p->race.totalRunTime <= t[k]) return static_cast<int>(t.size()) - k;
  return 4;
}

void RaceScene::onGameOver() {
  // The standings at the moment the race ended for the player, not up to a
  // ranking interval earlier.
  checkRankIdx();
  hideMapCam();
  if (!RaceRunOptions::reportFile.empty() && !appendRaceReport(RaceRunOptions::reportFile, *this))
    reportFailed_ = true;
}

void RaceScene::onResultsShown() {
  if (!RaceRunOptions::autoplay) return;
  // Nothing waits for a tap under --autoplay: with races left the player goes
  // back to the garage, which starts the next one; after the last the run
  // ends on a later frame, with status 1 when the report it was asked for
  // could not be written.
  if (--RaceRunOptions::racesLeft > 0 && !reportFailed_) {
    DelayInvoke::delayDo([] { MsgFacade::sendMsg(MsgFacade::MsgType::BackToGarage); }, 0);
    return;
  }
  sl::World* w = &world();
  const int status = reportFailed_ ? 1 : 0;
  DelayInvoke::delayDo([w, status] { w->requestQuit(status); }, 0);
}
