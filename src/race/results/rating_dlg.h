// RatingDlg: the race's rating, opened once per race after game over. It
// books the result into the profile the moment it opens (so leaving through
// any button keeps it), then counts the score and the coins up while the
// bonus rows slide in one by one; any button during the count-up skips to the
// totals. "BtnNext" goes back to the garage, "BtnRestart" races again, "BtnRank"
// opens the leaderboard (shown only when the scene holds one).
//
// When the scene holds a race-over list, the first opening shows the list and
// the rating follows on the list's "BtnNext". Under --autoplay the dialog
// skips its count-up by itself and ends the race for the run.
//
// Layout: assets/ui/RatingDlg.json, whose root carries the dialog.
#pragma once

#include <string>
#include <vector>

#include "career/race_booking.h"
#include "garage/ui/base_ui.h"
#include "platform/anim/tween.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class Text;
class SceneObject;
}  // namespace sl

class RatingDlg : public BasePopupUI {
 public:
  static constexpr float kCountTime = 1.2f;     // s of the count-up
  static constexpr float kCountPace = 0.8f;     // of the total per second of frame time
  static constexpr float kRowFirst = 0.1f;      // s before the first bonus row
  static constexpr float kRowInterval = 0.3f;   // s between rows
  static constexpr float kRowSlide = 0.25f;     // s a row slides in
  static constexpr float kAutoplayWait = 1.5f;  // s an autoplay run looks at the rating

  // Stars of the last rated race (0 or below off the podium); the upgrade dialog reads it.
  static inline int curLevelStarNum = 0;
  static inline sl::Ref<RatingDlg> instance;

  sl::Ref<sl::Text> rankIdx, rankSuffix, totalTime, totalScore, totalCoin;
  std::vector<sl::Ref<sl::SceneObject>> stars;
  sl::Ref<sl::SceneObject> itemPanel;
  float itemDisY = 40;
  std::vector<sl::Ref<sl::SceneObject>> tipItems;
  int totalScoreNum = 0;
  bool tweening = true;

  void readFields(sl::FieldReader& r) override;

  void show(Callback showCompleteEvent = nullptr) override;
  void ShowAnimationEnd() override;
  // Computes and books the results (once per race).
  void init();
  // The buttons, by the clicked object's name.
  void onClick(const std::string& name);

  bool booked() const { return booked_; }
  const RaceBooking::Rating& rating() const { return rating_; }
  const RaceBooking::Booked& bookedResult() const { return bookedResult_; }
  // The coins as the count-up ends: the score with the VIP reward.
  int totalCoinNum() const { return rating_.coins; }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void bindLayout();
  RaceBooking::RaceOutcome outcome() const;
  void buildRows();
  void showRow(size_t k, bool slide);
  void showStars();
  void startCountUp();
  void endCountUp();
  void skipCountUp();
  void autoplayNext();
  bool leaderboardInScene() const;

  sl::Ref<sl::SceneObject> rowTemplate_, rankBtn_;
  sl::Vec2 rowOrigin_;
  RaceBooking::Rating rating_;
  RaceBooking::Booked bookedResult_;
  bool booked_ = false;
  bool listShown_ = false;
  float scoreShown_ = 0, coinShown_ = 0;
  sl::TweenHandle countTween_;
  std::vector<sl::TweenHandle> rowTimers_;
};

void registerResultsComponents();
