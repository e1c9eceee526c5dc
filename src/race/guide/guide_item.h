// GuideItem: a trigger volume of the tutorial track. When the player's car
// drives into it (other cars are ignored) it fires once: its step becomes the
// current one and the HUD shows it, stopping the game until the player gives
// the input the step asks for.
//
// The statics are the tutorial's forced-guide state: `forceGuiding` (the
// tutorial is running: the HUD's buttons are locked and the car's inputs
// dismiss guide steps) and `curGuideType` (the step on screen, `Null` when
// none). The race director sets `forceGuiding` from the profile when it
// builds the race; cars read both through their race context's guide.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "vehicle/race_context.h"

namespace sl {
class Collider;
}

class GuideItem : public sl::Component {
 public:
  using GuideType = CarGuideLink::GuideType;

  static inline bool forceGuiding = false;
  static inline int32_t curGuideType = CarGuideLink::None;
  // The tutorial reached its end this run; leaving its scene clears the
  // profile's tutorial flag (after the results have seen it).
  static inline bool guideFinished = false;

  int32_t guideType = CarGuideLink::None;  // the step this volume shows
  bool hittedCar = false;                  // fired already

  // "Direction", "Nitro1"... as the track files name the steps; -1 for none.
  static int32_t typeFromName(std::string_view name);
  static const char* typeName(int32_t type);
  // The end of the tutorial (the GuideEnd volume): the guide stops and the
  // clearing of the profile's flag is armed.
  static void finishTutorial();

  void readFields(sl::FieldReader& r) override;
  void onTriggerEnter(sl::Collider& other) override;

 protected:
  void awake() override;
  void onDestroy() override;
};

void registerGuideComponents();
