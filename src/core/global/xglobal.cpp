#include "core/global/xglobal.h"

#include <charconv>

#include "core/bus/msg_facade.h"
#include "core/config/car_performance.h"
#include "core/global/xglobal_hooks.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "profile/local_db.h"
#include "profile/xuser.h"

namespace {

const std::string& pick(const std::vector<std::string>& list) {
  static const std::string none;
  if (list.empty()) return none;
  return list[sl::Random::global().range(0, static_cast<int>(list.size()))];
}

// The member `name` of a text resource: an array of strings. Anything else is
// one line naming the file and the member.
std::vector<std::string> readStrings(const sl::Json& doc, const char* file, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_array())
    throw sl::DataError::at(file, "", name, "missing: expected an array of strings");
  std::vector<std::string> out;
  out.reserve(it->size());
  for (const sl::Json& s : *it) {
    if (!s.is_string()) throw sl::DataError::at(file, "", name, "expected an array of strings");
    out.push_back(s.get<std::string>());
  }
  return out;
}

int dailyTaskCount() {
  return XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->dailyTasks.size()) : 0;
}

}  // namespace

// ---- creation -------------------------------------------------------------------

void XGlobal::awake() {
  // The profile comes first, even for a duplicate that is about to go.
  XGlobalProfileHooks::install();
  LocalDB::init();
  if (instance && instance.get() != this) {
    sl::log::warn("Already has XGlobal object.");
    world().destroy(&object());
    return;
  }
  instance = ref<XGlobal>();
  object().setSurvivesSceneLoad(true);
  if (XGameConfigs::instance) {
    const GlobalDesignerData& d = XGameConfigs::instance->globalData;
    vipSet = d.vipSet;
    matchModeInfo = d.matchModeInfo;
    carColors = d.carColors;
    carRangeImg = d.carRangeImg;
    guideMatch = d.guideMatch;
  }
  if (!XUser::instance) XUser::create();
  loadTextResources();
  chooseDayTasks();
}

void XGlobal::onDestroy() {
  if (instance.get() != this) return;
  instance.reset();
  // The player model's cars point into the catalogue of this run's global
  // object: a model left behind would read freed memory in the next world.
  XUser::release();
}

void XGlobal::loadTextResources() {
  sl::Json names = sl::Assets::loadJson(NAME_DICT);
  firstNames = readStrings(names, NAME_DICT, "FirstName");
  lastNames = readStrings(names, NAME_DICT, "LastName");
  sl::Json tipDoc = sl::Assets::loadJson(TIPS);
  tips = readStrings(tipDoc, TIPS, "Tip");
  if (tips.empty()) throw sl::DataError::at(TIPS, "", "Tip", "needs at least one tip");
}

// ---- the day's tasks ------------------------------------------------------------

void XGlobal::chooseDayTasks() {
  taskIdxes.assign(XReadOnly::ONE_DAY_TASK_NUM, 0);
  if (!LocalDB::isNewDay && !LocalDB::isNewUpdatedVersion && readStoredDayTasks()) return;
  pickFreshDayTasks();
}

// The stored "0,1,7,3"; false (after one line) when it cannot be the day's tasks.
bool XGlobal::readStoredDayTasks() {
  const std::string text = LocalDB::getDayTaskIdx();
  const int count = dailyTaskCount();
  size_t start = 0;
  for (int slot = 0; slot < XReadOnly::ONE_DAY_TASK_NUM && start <= text.size(); ++slot) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    int v = 0;
    auto [p, ec] = std::from_chars(text.data() + start, text.data() + end, v);
    if (ec != std::errc() || p != text.data() + end || v < 0 || v >= count) {
      // A damaged record would break the mission screens: choose the tasks anew.
      sl::log::warn("profile: {} \"{}\" is not a list of daily task numbers; choosing new tasks",
                    LocalDB::DAY_TASK_DATA, text);
      return false;
    }
    taskIdxes[slot] = v;
    start = end + 1;
  }
  return true;
}

void XGlobal::pickFreshDayTasks() {
  const int count = dailyTaskCount();
  std::vector<int> pool;
  for (int i = 2; i < count; ++i) pool.push_back(i);  // 0 and 1 are every day's first two
  taskIdxes[0] = 0;
  taskIdxes[1] = 1;
  for (int slot = 2; slot < XReadOnly::ONE_DAY_TASK_NUM && !pool.empty(); ++slot) {
    int at = sl::Random::global().range(0, static_cast<int>(pool.size()));
    taskIdxes[slot] = pool[at];
    pool.erase(pool.begin() + at);
  }
  if (count < XReadOnly::ONE_DAY_TASK_NUM)
    sl::log::warn("configuration: dailyTasks has {} tasks, a day needs {}", count,
                  XReadOnly::ONE_DAY_TASK_NUM);

  std::string stored;
  for (int idx : taskIdxes) {
    if (idx < count) {
      MissionType type = XGameConfigs::instance->dailyTasks[idx].type;
      int progress = LocalDB::getMissionProgress(type, MissionContentType::Task, idx);
      LocalDB::updateMissionProgress(type, MissionContentType::Task, idx, -progress);
      LocalDB::updateMissionRewardGetted(type, MissionContentType::Task, idx, false);
    }
    stored += (stored.empty() ? "" : ",") + std::to_string(idx);
  }
  LocalDB::setDayTaskIdx(stored);
  if (LocalDB::isNewUpdatedVersion) LocalDB::updateNewUpdatedVersion(false);
}

// ---- every frame ------------------------------------------------------------------

void XGlobal::update() {
  const sl::Input* input = sl::Input::current();
  if (input && input->backPressed()) MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);
}

// ---- helpers ------------------------------------------------------------------------

std::string XGlobal::generateRacerName() const { return pick(firstNames) + " " + pick(lastNames); }

std::string XGlobal::generateTips() const { return pick(tips); }

void XGlobal::gc() { sl::Assets::clearCache(); }

bool XGlobal::IsNumAndEnCh(const std::string& input) {
  if (input.empty()) return false;
  for (unsigned char c : input) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!ok) return false;  // bytes of non-ASCII letters are >= 0x80 and fail here too
  }
  return true;
}

void XGlobal::cdKeyResult(bool state) {
  if (state) {
    LocalDB::updateDiamond(20);
    LocalDB::updateGold(10000);
  } else {
    OrvexSdk::Instance().Toast("Verification failed, please make sure the code is valid!", true);
  }
}

bool XGlobal::isCarUpgradeFull(int carIdx) {
  int steps = XGameConfigs::instance->cars[carIdx].maxLevel();
  return LocalDB::getCarTopSpeedLevel(carIdx) >= steps && LocalDB::getCarAccLevel(carIdx) >= steps &&
         LocalDB::getCarNosSpeedLevel(carIdx) >= steps && LocalDB::getCarHandleLevel(carIdx) >= steps;
}

sl::Routine XGlobal::CoLoadLevel(std::string levelName, std::function<void()> completeAction) {
  loadingOperation = world().scenes().loadAsync(levelName);
  std::shared_ptr<sl::SceneLoad> load = loadingOperation;
  while (!load->isDone()) co_await sl::NextFrame{};
  if (load->progress() > 0.9f && completeAction) completeAction();
}

float XGlobal::getCarBasePerformance(int carIdx) { return carBasePerformance(carIdx); }

int XGlobal::getCarPerformanceLevel(int carIdx, float performance) {
  return carPerformanceLevel(carIdx, performance);
}

// ---- companions ------------------------------------------------------------------------

void DontDestroyed::awake() { object().setSurvivesSceneLoad(true); }

void XGamePrefabs::readFields(sl::FieldReader& r) {
  // A misspelt name would only show mid-race (no shadow, or a throw from a
  // contact): every named template must exist when the scene loads.
  auto check = [&r](const char* field, const std::string& name) {
    if (!name.empty() && !sl::Assets::exists("templates/" + name + ".json"))
      throw sl::DataError::at(r.file(), r.object().path(), std::string("XGamePrefabs.") + field,
                              "no template \"" + name + "\" under templates/");
  };
  const std::pair<const char*, std::string*> names[] = {{"uiPaintListItem", &uiPaintListItem},
                                                        {"uiMatchListItem", &uiMatchListItem},
                                                        {"projector", &projector},
                                                        {"fxImpact", &fxImpact},
                                                        {"fxDriftSmoke", &fxDriftSmoke}};
  for (auto [field, value] : names) {
    r.field(field, *value);
    check(field, *value);
  }
  r.field("obstacleAiCar", obstacleAiCar);
  for (const std::string& car : obstacleAiCar) check("obstacleAiCar", car);
}

void XGamePrefabs::awake() {
  // A second global object (the garage entered again) goes at once, and its
  // template registry with it: the surviving registry stays in charge.
  if (object().isDestroyPending()) return;
  instance = ref<XGamePrefabs>();
  live_.push_back(instance);
}

void XGamePrefabs::onDestroy() {
  std::erase_if(live_, [this](const sl::Ref<XGamePrefabs>& p) { return !p || p.get() == this; });
  // A scene's own registry goes with the scene: the one before it serves again.
  if (instance.get() == this || !instance) instance = live_.empty() ? sl::Ref<XGamePrefabs>() : live_.back();
}
