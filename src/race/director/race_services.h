// Everything the race director plugs into the layers below while it lives:
// the car's race rules, the AI drivers' view of the race, the vehicle's calls
// into the AI driver. One object, made with the director and gone with it.
#pragma once

#include "race/ai/ai_race_view.h"
#include "vehicle/car_race_state.h"

class RaceScene;

class RaceRulesLink : public CarRaceRules, public AIRaceView {
 public:
  explicit RaceRulesLink(RaceScene& race);
  ~RaceRulesLink() override;

  bool clockRuns(const XCarController& car) const override;
  void lapCompleted(XCarController& car) override;
  void rankShown(XCarController& car, int rank) override;
  void carEliminated(XCarController& car) override;
  bool racing() const override { return true; }
  XCarController* leader() const override;
  XCarController* player() const override;

 private:
  RaceScene& race_;
};
