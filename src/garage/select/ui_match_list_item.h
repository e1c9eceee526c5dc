// UIMatchListItem: one entry of the match list (template "UIMatchListItem"):
// the track's cover, the match type with its icon, the name, the car it asks
// for, the stars earned, "New" for a match never started, and for a locked
// match the lock with the stars it needs. Its toggle selects it in the list.
#pragma once

#include <array>
#include <string>

#include "core/config/game_configs.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Image;
class Text;
class Toggle;
class SceneObject;
}  // namespace sl

class UIMatchListItem : public sl::Component {
 public:
  // Children: "Cover", "New", "LimitCar", "LimitStar/Text", "Type", "TypeIcon",
  // "Field", "Lock" (with "Text"), "Stars/Star0..2", "Stars/Gray0..2".
  sl::Ref<sl::Image> mapcover, typeIcon;
  sl::Ref<sl::SceneObject> newRace, lockImage;
  sl::Ref<sl::Text> limitCarInfo, limitStarInfo, matchType, fieldName;
  std::array<sl::Ref<sl::SceneObject>, 3> stars;
  std::array<sl::Ref<sl::Image>, 3> grayStars;
  sl::Ref<sl::Toggle> toggle;
  int index = 0;
  int bigLv = 0;
  bool unlockedState = false;

  int StarCount() const { return starCount_; }
  void StarCount(int n);

  void updateUnlockedState(bool unlocked, int unlockStarNum, const XGameConfigs::Match& match);
  void getCurMap(const XGameConfigs::Match& match, bool unlocked);
  // Selects this match as the one to race and asks the garage to start it.
  void ClickRace();

  // The cover sprite of a match: its track's picture.
  static std::string coverSprite(const XGameConfigs::Match& match);
  // The match type's icon sprite.
  static std::string typeSprite(MatchType type);

 protected:
  void awake() override;

 private:
  void bind();
  int starCount_ = 0;
  bool bound_ = false;
};
