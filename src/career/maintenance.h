// Car maintenance: wear adds up race by race; at 50 the garage shows a badge and
// at 100 the car must be repaired before it races. A repair is paid in gold
// (then it runs for the designer's repair time on the profile's clock), finished
// at once for diamonds, or given by a rewarded video.
#pragma once

#include <cstdint>

#include "core/global/xglobal.h"

namespace Maintenance {

// The designers' repair terms (assets/config/maintenance.json).
struct Rules {
  int repairSeconds = 0;       // a started gold repair is ready this long after it began
  int goldRepairPrice = 0;     // gold it costs; starting one needs a positive balance anyway
  int finishDiamondPrice = 2;  // diamonds that finish a repair at once
};
inline constexpr const char* RULES_FILE = "config/maintenance.json";
inline constexpr int BADGE_WEAR = 50;  // the maintenance button shows its badge from here
// The rewarded video that pays a repair. Any positive id: the ad service grants
// nothing for 0.
inline constexpr int VIDEO_REWARD_ID = XGlobal::kAdRewardId;

// The rules, read from RULES_FILE on first use (DataError naming the file and
// field on bad data).
const Rules& rules();
// Tests and tools put their own terms in place; reload() reads the file again.
void setRules(const Rules& r);
void reload();

// A car index below 0 means the profile's current car.
int resolveCar(int carIdx);

// ---- what the garage asks ---------------------------------------------------
int wear(int carIdx);
bool showsBadge(int carIdx);   // wear of BADGE_WEAR or more
bool needsRepair(int carIdx);  // wear of MAX_MAINTAIN_NUM or more: may not race
bool isRepairing(int carIdx);  // a gold repair has been started and not completed
// Seconds until a running repair is ready: repairSeconds - (now - start), never
// above repairSeconds (a clock set back does not stretch it); 0 when none runs.
double secondsLeft(int carIdx);
// The car may start a race: owned, no repair running, wear below the cap.
bool canRace(int carIdx);

// ---- repairs ------------------------------------------------------------------
enum class Outcome {
  Completed,  // the car is as new
  Started,    // a gold repair runs; it completes when secondsLeft reaches 0
  NoMoney,    // nothing changed: the player lacks the currency
};
// Needs a positive gold balance; pays goldRepairPrice and starts the repair.
Outcome startGoldRepair(int carIdx);
// Pays finishDiamondPrice and completes the repair at once.
Outcome diamondRepair(int carIdx);
// Shows the repair video (XGlobal::getFreeRepair); when it has been watched to
// the end the repair completes, the day's free-repair count grows and
// GetFreeRepairSuccess (body: the car index) tells the dialogs. A video
// closed early ends the request; a new request replaces a pending one.
void startVideoRepair(int carIdx);
// Wear 0 and no running repair. countMission: a repair the player saw finish
// advances the MaintenanceCar missions of both pools.
void complete(int carIdx, bool countMission);
// Completes every owned car's running repair whose time is up (the clock moved
// on while the game was closed); returns how many. Each counts as a repair.
int settleFinishedRepairs();

// A self-playing career keeps its current car racing: a worn-out car is
// repaired with diamonds when the player has them, else by starting a gold
// repair, else by the video; a repair whose time is up is completed. Returns
// true when the car may race afterwards.
bool autoplayRepairIfNeeded();

}  // namespace Maintenance
