// LocalDB: the player's persistent profile, a static facade over the preference
// store. init() loads the frequently read values into the static fields below
// and runs the day and login-reward logic; every change writes its key, which
// the store commits at the end of the frame; save() makes the writes durable.
// Gold and diamonds are held salted.
//
// Indexed keys are the key constant followed by the index in decimal
// ("CarUnlk3"); a two-index key joins its indexes directly ("BestTime12") when
// both are below 10 and with "_" otherwise ("PaintClor11_2"), so that car 1
// colour 12 and car 11 colour 2 never share a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/config/config_enums.h"
#include "core/config/salt.h"
#include "profile/mission_content.h"
#include "profile/profile_clock.h"

namespace sl {
class PrefStore;
}
class ProfileClock;
class ProfileHooks;

class LocalDB {
 public:
  static constexpr int SALT = ::SALT;

  enum class ControlMode : int32_t { Touch = 0, Tilt = 1 };

  // ---- keys: settings, currency and personal facts -------------------------
  static constexpr const char* MUSIC_ON = "MusicOn";
  static constexpr const char* SOUND_ON = "SoundOn";
  static constexpr const char* MUSIC_VOL = "MusicVol";
  static constexpr const char* SOUND_VOL = "SoundVol";
  static constexpr const char* SHAKE_SWITH = "ShakeSt";
  static constexpr const char* BLUR_SWITH = "BlurSt";
  static constexpr const char* HIGH_QUALITY = "HighQua";
  static constexpr const char* CUR_CAR_IDX = "CurCar";
  static constexpr const char* GOLD = "Gold";
  static constexpr const char* DIAMOND = "Diamond";
  static constexpr const char* CONTROL_MODE = "CtrlMode";
  static constexpr const char* FORCE_GUIDE = "ForceGd";
  static constexpr const char* CAMERA_MODE = "CamMode";
  static constexpr const char* VIP_LEVEL = "VipLv";
  static constexpr const char* LOGIN_DAY = ".loginDay";
  static constexpr const char* LOGIN_DATE = ".loginDate";
  static constexpr const char* LAST_DAY = "LastDay";
  static constexpr const char* DRIVER_NAME = "DrivNme";
  static constexpr const char* FIRST_START_TIME = "FirstT";
  static constexpr const char* FREE_COIN_START_TIME = "CTimeFree";
  static constexpr const char* FREE_DIAMOND_START_TIME = "DTimeFree";
  static constexpr const char* FREE_COIN_COUNT = "CoinFree";
  static constexpr const char* FREE_REPAIR_COUNT = "FixFree";
  static constexpr const char* RANK_DATA = "RankDt";
  static constexpr const char* PLAYER_RATED = "Rated";
  static constexpr const char* VERSION_CODE = "VerCode";
  static constexpr const char* DAY_TASK_DATA = "DayTskIdx";

  // ---- keys: progress records (indexed) -------------------------------------
  static constexpr const char* CAR_UNLOCKED = "CarUnlk";
  static constexpr const char* CAR_TOP_SPEED_LEVEL = "TopSpdLv";
  static constexpr const char* CAR_ACC_LEVEL = "AccLv";
  static constexpr const char* CAR_NOS_SPEED_LEVEL = "NosSpdLv";
  static constexpr const char* CAR_HANDLE_LEVEL = "HandleLv";
  static constexpr const char* CAR_CUR_COLOR = "CarColor";
  static constexpr const char* PAINT_COLOR = "PaintClor";
  static constexpr const char* CAR_FULL_LEVEL = "CarFulLv";
  static constexpr const char* CAR_MAINTAIN_START_TIME = "StartT";
  static constexpr const char* CAR_MAINTAIN_NUM = "FixNum";
  static constexpr const char* LEVEL_UNLOCK = "LvUnlk";
  static constexpr const char* BIG_LV_FORCE_UNLOCK = "BigLvFOpn";
  static constexpr const char* BIG_LEVEL_STAR = "BigLvStar";
  static constexpr const char* SUB_LEVEL_STAR = "SubLvStar";
  static constexpr const char* BEST_TIME = "BestTime";
  static constexpr const char* SUB_LEVEL_NEW_RACE = "getSubLevelNewRace";
  static constexpr const char* TOTAL_STAR = "AllStar";
  static constexpr const char* CUR_MAX_BIG_LV = "MaxBLv";
  static constexpr const char* LAST_PLAY_SUB_LV = "LastSubLv";
  static constexpr const char* LAST_PLAY_BIG_LV = "LastBLv";
  static constexpr const char* TOTAL_BEST_SCORE = "TotlBstSc";
  static constexpr const char* LOGIN_REWARD_CAR = "RwdCar";

  static constexpr int kDefaultTotalBestScore = 3599000;  // ms: 59:59.000, "no record"
  static constexpr float kAudioOnVolume = 0.05f;          // below it a channel is off
  static constexpr int kLoginDays = 7;

  // ---- in-memory fields (values before init) --------------------------------
  static inline bool musicOn = true, soundOn = true;
  static inline float musicVolume = 1, soundVolume = 1;
  static inline bool shockState = true;
  static inline bool blurState = true;
  static inline int curCarIdx = 0;
  static inline float gold = static_cast<float>(SALT), diamond = static_cast<float>(SALT);
  static inline int totalStar = 0;
  static inline ControlMode controlMode = ControlMode::Touch;
  static inline bool hasForceGuide = false;
  static inline bool isNewDay = true;
  static inline bool hasLoginReward = false;
  static inline int loginDay = 0;
  static inline int vipLv = -1;
  static inline bool hasFreeAd = false;
  static inline int camMode = 0;
  static inline int totalBestScore = kDefaultTotalBestScore;
  static inline std::optional<std::string> localRankData;
  static inline int freeRepairCount = 0;
  static inline int freeCoinCount = 0;
  static inline std::string lastPlaySubLv = "00";
  static inline int lastPlayBigLv = 0;
  static inline bool isNewUpdatedVersion = false;
  static inline bool hasInit = false;
  static inline std::string freeCoinStartTime = "0", freeDiamondStartTime = "0";

  // ---- wiring ----------------------------------------------------------------
  // The store, clock and hooks the facade uses. Without a store it works on an
  // in-memory one; without a clock it reads the system's; without hooks its
  // calls out do nothing (SilentProfileHooks).
  static void setStore(sl::PrefStore* store);
  static sl::PrefStore& store();
  static void setClock(const ProfileClock* clock);
  static const ProfileClock& clock();
  static void setHooks(ProfileHooks* hooks);
  static ProfileHooks& hooks();
  // Back to the values before init (hasInit false); the store is kept.
  static void resetState();

  // ---- start-up, store ------------------------------------------------------
  static void init();
  // The durability point of the game's flows (changes are committed frame by
  // frame anyway): false when the profile could not be written, so a flow
  // never tells the player it saved when it did not.
  static bool save();
  static void clear();

  // ---- settings ---------------------------------------------------------------
  static void updateMusicVol(float vol);
  static void updateSoundVol(float vol);
  static void saveAudioSet();
  static void updateShockState(bool state);
  static void updateBlurState(bool state);
  static void updateControlMode(ControlMode mode);
  static void updateForceGuide(bool has);
  static void updateCamMode(int mode);
  static bool isHightQuality();
  static void updateHighQuality(bool high);

  // ---- currency (plain amounts; may be negative) -------------------------------
  static void updateGold(float addNum);
  static void updateDiamond(float addNum);
  static int plainGold() { return unsalted(gold); }
  static int plainDiamond() { return unsalted(diamond); }

  // ---- free rewards -------------------------------------------------------------
  static void startFreeCoinTime();
  static int64_t getFreeCoinStartTime();
  static void startFreeDiamondTime();
  static int64_t getFreeDiamondStartTime();
  static void updateFreeCoinCount(int addNum);
  static void updateFreeRepairCount(int addNum);

  // ---- personal -----------------------------------------------------------------
  static void updateDriverName(const std::string& name);
  static std::string getDriverName();
  static void updateVipLevel(int lv);
  static void updateLocalRankData(const std::string& data);
  static void updatePlayerRated(bool rated);
  static bool getPlayerRated();
  static void updateCurCarIdx(int idx);
  static int64_t getFirstStartTime();
  static void updateFirstStartTime();

  // ---- day logic, day tasks, version ------------------------------------------
  static void checkNewDay();
  static void updateLoginReward(bool hasReward);
  static std::string getDayTaskIdx();
  static void setDayTaskIdx(const std::string& taskData);
  static void updateNewUpdatedVersion(bool newUpdate);
  // Stand-ins for an online account and notice service: they do nothing.
  static void signInPeloraCloud() {}
  static void checkPeloraNotice() {}

  // ---- cars ---------------------------------------------------------------------
  static bool isCarUnlocked(int idx);
  static void updateCarUnlocked(int idx, bool unlock);
  static int getCarTopSpeedLevel(int carIdx);
  static int getCarAccLevel(int carIdx);
  static int getCarNosSpeedLevel(int carIdx);
  static int getCarHandleLevel(int carIdx);
  static void updateCarTopSpeedLevel(int carIdx, int level);
  static void updateCarAccLevel(int carIdx, int level);
  static void updateCarNosSpeedLevel(int carIdx, int level);
  static void updateCarHandleLevel(int carIdx, int level);
  static int getCarCurColor(int carIdx);
  static void updateCarCurColor(int carIdx, int colorIdx);
  static bool isColorUnlocked(int carIdx, int colorIdx);
  static void updateColorUnlocked(int carIdx, int colorIdx, bool unlock);
  static bool isCarFullLv(int carIdx);
  static void updateCarFullLv(int carIdx, bool full);

  // ---- levels and matches ---------------------------------------------------------
  static bool isBigLevelUnlocked(int bigLv);
  static void updateBigLevelUnlocked(int bigLv, bool unlock);
  static bool isBigLevelForceUnlocked(int bigLv);
  static void updateBigLevelForceUnlocked(int bigLv, bool forceUnlock);
  static int getBigLevelStar(int bigLv);
  static int getSubLevelStar(int bigLv, int subLv);
  static void updateSubLevelStar(int bigLv, int subLv, int starCount);
  static int getCurMaxBigLv();
  static void updateCurMaxBigLv(int bigLv);
  static float getLevelBestTime(int bigLv, int subLv);
  static void updateLevelBestTime(int bigLv, int subLv, float time);
  static void updateTotalBestScore(int timeMs);
  static bool getSubLevelNewRace(int bigLv, int subLv);
  static void updateSubLevelNewRace(int bigLv, int subLv);
  static void updateLastPlaySubLv(int bigLv, int subLv);
  static void updateLastPlayBigLv(int bigLv);

  // ---- missions -------------------------------------------------------------------
  static int getMissionProgress(MissionType mission, MissionContentType dlgType, int idx);
  static void updateMissionProgress(MissionType mission, MissionContentType dlgType, int idx, int addNum);
  static bool isMissionRewardGetted(MissionType mission, MissionContentType dlgType, int idx);
  static void updateMissionRewardGetted(MissionType mission, MissionContentType dlgType, int idx, bool state);

  // ---- maintenance ------------------------------------------------------------------
  static void startMaintainCar(int carIdx);
  static int64_t getCarStartMaintainTime(int carIdx);
  static void updateCarReducedMaintainNum(int carIdx, int reducedMaintainNum);
  // The car's stored wear, 0..MAX_MAINTAIN_NUM.
  static int getCarReducedMaintainNum(int carIdx);

  // ---- login reward cars --------------------------------------------------------------
  static bool loginRewardCar(int loginDay);
  static void updateLoginRewardCar(int loginDay, bool rewardCar);

  // ---- key helpers (public for tests and tools) ----------------------------------------
  static std::string key(const char* base, int i);
  static std::string key(const char* base, int a, int b);
  static std::string missionProgressKey(MissionType mission, MissionContentType dlgType, int idx);
  static std::string missionRewardKey(MissionType mission, MissionContentType dlgType, int idx);
  // The current time stamp: whole seconds since 1970 as decimal text.
  static std::string timeStamp();
  // ".loginDate" text of a local date ("2025-03-14 09:30:00").
  static std::string dateText(const LocalDate& d);

 private:
  static void initLoginReward();
  static void resetDailyCounters();
  static void loadLateFields();
  static void advance(MissionType type, int addNum);
  static void writeBool(const std::string& k, bool v);
  static bool readBool(const std::string& k, bool def);
  static void updateCurrency(float& balance, const char* key, const char* tip, float addNum);
  static void openLevelsByStars();
};
