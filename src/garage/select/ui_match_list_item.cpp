/*
 * Paints one match entry from its configuration and the player's saved progress, and asks for its
 * race when clicked. updateUnlockedState does the full repaint and binds the children itself, so
 * it may run before awake. The owner has to set bigLv and index first, because the stars, the
 * "New" mark and ClickRace all depend on them.
 */
#include "garage/select/ui_match_list_item.h"

#include "career/match_select.h"
#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "garage/ui/ui_paths.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

namespace {
// Both overloads pass over an empty reference, so an entry that lacks a child still paints the
// rest.
void show(const sl::Ref<sl::SceneObject>& o, bool on) {
  if (sl::SceneObject* p = o.get()) p->setActive(on);
}
template <class T>
void show(const sl::Ref<T>& c, bool on) {
  if (T* p = c.get()) p->object().setActive(on);
}
}  // namespace

void UIMatchListItem::awake() { bind(); }

void UIMatchListItem::bind() {
  if (bound_) return;
  bound_ = true;
  sl::SceneObject* root = &object();
  mapcover = ui_paths::refAt<sl::Image>(root, "Cover");
  typeIcon = ui_paths::refAt<sl::Image>(root, "TypeIcon");
  newRace = ui_paths::objectRef(root, "New");
  lockImage = ui_paths::objectRef(root, "Lock");
  limitCarInfo = ui_paths::refAt<sl::Text>(root, "LimitCar");
  limitStarInfo = ui_paths::refAt<sl::Text>(root, "LimitStar/Text");
  matchType = ui_paths::refAt<sl::Text>(root, "Type");
  fieldName = ui_paths::refAt<sl::Text>(root, "Field");
  for (int i = 0; i < 3; ++i) {
    stars[static_cast<size_t>(i)] = ui_paths::objectRef(root, "Stars/Star" + std::to_string(i));
    grayStars[static_cast<size_t>(i)] = ui_paths::refAt<sl::Image>(root, "Stars/Gray" + std::to_string(i));
  }
  toggle = ui_paths::refAt<sl::Toggle>(root, "");
}

void UIMatchListItem::StarCount(int n) {
  starCount_ = n;
  // Lights the stars from the left: n = 2 turns on Star0 and Star1 and turns off Star2.
  for (int i = 0; i < 3; ++i) show(stars[static_cast<size_t>(i)], n > i);
}

std::string UIMatchListItem::coverSprite(const XGameConfigs::Match& match) {
  return "ui/covers/" + match.scene + "/cover";
}

std::string UIMatchListItem::typeSprite(MatchType type) {
  return std::string("ui/icons/match_") + matchTypeKey(type);
}

void UIMatchListItem::updateUnlockedState(bool unlocked, int unlockStarNum,
                                          const XGameConfigs::Match& match) {
  bind();
  unlockedState = unlocked;
  show(lockImage, !unlocked);
  // A locked entry can still be selected; the lock changes what it shows, not whether its toggle
  // responds.
  if (sl::Toggle* t = toggle.get()) t->setInteractable(true);
  getCurMap(match, unlocked);
  show(fieldName, unlocked);
  show(matchType, unlocked);
  show(typeIcon, unlocked);
  for (auto& g : grayStars) {
    show(g, unlocked);
    if (sl::Image* img = g.get()) img->color = {1, 1, 1, 1};
  }
  if (!unlocked) ui_paths::setText(lockImage.get(), "Text", std::to_string(unlockStarNum));
  // A locked match shows no stars, whatever the profile holds for it.
  StarCount(unlocked ? LocalDB::getSubLevelStar(bigLv, index) : 0);
}

void UIMatchListItem::getCurMap(const XGameConfigs::Match& match, bool unlocked) {
  if (sl::Image* img = mapcover.get()) {
    img->setSprite(coverSprite(match));
    // A locked match's picture is dimmed behind its lock.
    img->color = unlocked ? sl::Color{1, 1, 1, 1} : sl::Color{0.45f, 0.45f, 0.5f, 1};
  }
  if (sl::Image* img = typeIcon.get()) img->setSprite(typeSprite(match.type));
  // The mark shows while the stored flag is false, the reverse of what the getter's name suggests.
  show(newRace, unlocked && !LocalDB::getSubLevelNewRace(bigLv, index));
  if (sl::Text* t = limitStarInfo.get()) {
    // Switching off the parent removes the whole "LimitStar" group, not just its text.
    if (unlocked) t->object().parent()->setActive(false);
    t->setText(std::to_string(match.unlockStarNum) + " stars needed to unlock");
  }
  if (sl::Text* t = limitCarInfo.get()) t->setText(MatchSelect::carRequirementText(match));
}

void UIMatchListItem::ClickRace() {
  // Only the match index is stored here; curBigLv stays as the level choice left it. It must be
  // set before the message goes out, since the receiver reads it to find the match.
  XGlobal::curSubLv = index;
  MsgFacade::sendMsg(MsgFacade::MsgType::RaceNow);
}
