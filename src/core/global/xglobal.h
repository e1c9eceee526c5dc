// XGlobal: the one scene-persistent global object. Created in the first scene,
// it initialises the profile, builds the player model, loads the racer names
// and loading tips, chooses the day's tasks and then lives for the whole run,
// carrying the game-wide state that screens share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config/game_configs.h"
#include "core/config/global_data.h"
#include "core/config/read_only.h"
#include "core/global/game_sound.h"
#include "core/global/xvariant.h"
#include "core/sdk/ad_event_type.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace sl {
class SceneLoad;
}

class XGlobal : public sl::Component {
 public:
  using XReadOnly = ::XReadOnly;
  using VipSet = ::VipSet;
  using XVariant = ::XVariant;
  using GameSound = ::GameSound;  // the race effects played by name

  static constexpr const char* NAME_DICT = "data/NameDict.json";  // "Data/NameDict"
  static constexpr const char* TIPS = "data/Tips.json";           // "Data/Tips"

  // ---- game-wide state (not persisted; the profile holds what lasts) ----------
  static inline sl::Ref<XGlobal> instance;
  static inline int curBigLv = 0;  // selected map level, wrapped within 0..2 by the match list
  static inline int curSubLv = 0;  // selected match within it
  static inline int screenW = 0, screenH = 0;
  static inline int missionRewardNoGettedCount = 0;
  static inline int firstAchieveRewardNoGettedIdx = -1;
  static inline int curCompleteAchieveCount = 0;
  static inline int curCompleteTaskCount = 0;
  static inline int curFreeRepairCarIdx = -1;
  static inline int curFreeColorCarIdx = -1, curFreeColorIdx = -1;
  static inline int curFreeTrialCarIdx = -1;
  static inline bool canFreeRepair = true;
  static inline bool isPlayerHappy = false;
  static inline bool hasNotice = false;
  static inline bool rankGetting = false, rankUploaded = true;

  // ---- designer arrays (copied from the configuration) and run state ----------
  std::vector<VipSet> vipSet = std::vector<VipSet>(kVipLevelCount);
  std::vector<std::string> matchModeInfo;
  std::vector<sl::Color> carColors;
  std::vector<std::string> carRangeImg;
  XGameConfigs::Match guideMatch;

  XGameConfigs::Match curCfgMatch;  // the match being set up or raced
  std::shared_ptr<sl::SceneLoad> loadingOperation;
  std::vector<int> taskIdxes;  // indexes into dailyTasks of the day's ONE_DAY_TASK_NUM tasks
  std::vector<std::string> firstNames, lastNames;
  std::vector<std::string> tips;

  // ---- helpers ------------------------------------------------------------------
  // "First Last" from the name lists; an empty list gives an empty part.
  std::string generateRacerName() const;
  // A random loading tip ("" with no tips).
  std::string generateTips() const;
  // Unloads unused assets between scenes.
  void gc();
  // True when the whole input is ASCII letters and digits, at least one.
  static bool IsNumAndEnCh(const std::string& input);
  // Outcome of a gift-code check: 20 diamonds and 10000 gold, or a toast.
  static void cdKeyResult(bool state);
  // Stand-ins for an online service (driver-name upload, gift codes): no-ops.
  static void submitDriverName(const std::string&) {}
  static void getCDKeyReward(const std::string&) {}
  // Every stat of the car at or above its number of upgrade steps.
  static bool isCarUpgradeFull(int carIdx);
  // Loads the scene asynchronously; calls completeAction once it has loaded
  // (progress above 0.9). Run it on this object: startRoutine(CoLoadLevel(...)).
  sl::Routine CoLoadLevel(std::string levelName, std::function<void()> completeAction);

  // Car performance (the player model and AI racers).
  static float getCarBasePerformance(int carIdx);
  static int getCarPerformanceLevel(int carIdx, float performance);

  // ---- missions (xglobal_missions.cpp) ------------------------------------------
  // Advance the day's tasks, respectively the achievements, of one type; a
  // mission that reaches its goal while its reward waits shows its tip.
  static void updateTask(MissionType type, int addNum);
  static void updateAchieve(MissionType type, int addNum);
  // One stat upgraded by one level: UpgradeCar in both pools.
  static void updateUpgradeCarMission();
  // Recounts the summary above, tells the garage (the "New" badge, the mission
  // dialog's scroll) and sets the CompleteTask progress of the day's task 0.
  static void checkMissionProgress();
  // The day's task slots (empty without a global object).
  static const std::vector<int>& dayTasks();

  // ---- rewarded videos (xglobal_rewards.cpp) -------------------------------------
  // Each request cancels any pending one, then plays a rewarded video; only a
  // video watched to the end pays, through its handler below.
  static void getFreeGold();
  static void getFreeDiamond();
  static void getFreeRepair(int carIdx);
  static void getFreeColor(int carIdx, int colorIdx);
  static void getFreeTrialCar(int carIdx);
  static void removeAllRewardListener();
  static void onFreeGoldSuccess(AdEventType type, int number, const std::string& text);
  static void onFreeDiamondSuccess(AdEventType type, int number, const std::string& text);
  static void onFreeRepairSuccess(AdEventType type, int number, const std::string& text);
  static void onFreeColorSuccess(AdEventType type, int number, const std::string& text);
  static void onFreeTrialCarSuccess(AdEventType type, int number, const std::string& text);
  // The SDK reports the reward id back as the number a handler needs above 0:
  // repair, paint and trial drive all ask with 1.
  static constexpr int kAdRewardId = 1;

  // Steps of creation, public for tests that set up a profile themselves.
  void loadTextResources();
  void chooseDayTasks();

 protected:
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  bool readStoredDayTasks();
  void pickFreshDayTasks();
};

// Marks its object to survive scene loads.
class DontDestroyed : public sl::Component {
 protected:
  void awake() override;
};

// The registry of object templates (names under assets/templates); the last one
// created is `instance`, and when it goes the one before it is again.
class XGamePrefabs : public sl::Component {
 public:
  static inline sl::Ref<XGamePrefabs> instance;

  std::string uiPaintListItem;             // a swatch of the garage paint list
  std::string uiMatchListItem;             // an entry of the match list
  std::string projector;                   // a car's shadow projector
  std::string fxImpact;                    // collision sparks
  std::string fxDriftSmoke;                // drift smoke at each wheel
  std::vector<std::string> obstacleAiCar;  // traffic cars

  void readFields(sl::FieldReader& r) override;

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  static inline std::vector<sl::Ref<XGamePrefabs>> live_;  // in creation order
};

// Registers the components of the game core (global object, prefabs, delayed
// calls, SDK listener) under the names scenes use.
void registerCoreGameComponents();
