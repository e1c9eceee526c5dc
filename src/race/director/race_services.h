// Everything the race director plugs into the layers below while it lives:
// the race's progress, the cars' calls into their AI drivers and the HUD's
// switches and counters as the cars see them (in the car's race context), and
// the AI drivers' view of the race. One object, made with the director and
// gone with it.
#pragma once

#include "race/ai/ai_race_view.h"
#include "vehicle/race_context.h"

class RaceScene;

// Until the race HUD registers itself: the switches of GameUI and the bonus
// counters, kept for the race's report.
class RaceCarHud : public CarHudLink {
 public:
  RaceSwitches switches() const override;
};

// Until the tutorial registers its own: the forced-guide state of GuideItem.
class RaceGuideLink : public CarGuideLink {
 public:
  bool forceGuiding() const override;
  int32_t curGuideType() const override;
};

class RaceRulesLink : public CarProgressLink, public CarAiLink, public AIRaceView {
 public:
  explicit RaceRulesLink(RaceScene& race);
  ~RaceRulesLink() override;

  // CarProgressLink
  bool raceClockRunning(const XCarController& car) const override;
  void lapCompleted(XCarController& car) override;
  void rankShown(XCarController& car, int rank) override;
  void carEliminated(XCarController& car) override;
  // CarAiLink
  void resetPos(XAICar& driver) override;
  void resetObstacleCar(XAICar& driver, bool show) override;
  // AIRaceView
  bool racing() const override { return true; }
  XCarController* leader() const override;
  XCarController* player() const override;

 private:
  RaceScene& race_;
  RaceContext& context_;
  RaceCarHud hud_;
  RaceGuideLink guide_;
};
