// The end of the race for the player: the game-over sequence the HUD runs
// (its default here draws nothing), the final standings, the report with what
// the rating booked and, under --autoplay, the end of the race for the run:
// the next race through the garage, or the end of the program.
#include <memory>

#include "career/race_booking.h"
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
  return RaceBooking::resultPosition(match_.type, p->race.rankIdx, p->race.totalRunTime, match_.timeStar);
}

void RaceScene::onGameOver() {
  // The standings at the moment the race ended for the player, not up to a
  // ranking interval earlier.
  checkRankIdx();
  hideMapCam();
  if (!RaceRunOptions::reportFile.empty()) pendingReport_ = std::make_unique<sl::Json>(raceReport(*this));
}

void RaceScene::onResultsShown() {
  const GameUI* hud = GameUI::instance.get();
  if (hud && hud->ratingDlg) return;  // it books, writes and ends the race
  writePendingReport(nullptr);
  if (autoplayRaceDone()) MsgFacade::sendMsg(MsgFacade::MsgType::BackToGarage);
}

void RaceScene::onResultsBooked(const RaceBooking::Booked& booked) {
  const sl::Json b = bookedReport(booked);
  writePendingReport(&b);
}

void RaceScene::writePendingReport(const sl::Json* booked) {
  if (!pendingReport_) return;
  if (booked) (*pendingReport_)["booked"] = *booked;
  addProfileReport(*pendingReport_);  // as the profile stands after the booking
  if (!appendReportLine(RaceRunOptions::reportFile, *pendingReport_)) reportFailed_ = true;
  pendingReport_.reset();
}

bool RaceScene::autoplayRaceDone() {
  if (!RaceRunOptions::autoplay) return false;
  writePendingReport(nullptr);
  // A career whose report cannot be written stops at once.
  if (--RaceRunOptions::racesLeft > 0 && !reportFailed_) return true;
  // The run ends on a later frame, with status 1 when the report it was asked
  // for could not be written.
  sl::World* w = &world();
  const int status = reportFailed_ ? 1 : 0;
  DelayInvoke::delayDo([w, status] { w->requestQuit(status); }, 0);
  return false;
}
