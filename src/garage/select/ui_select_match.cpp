/*
 * Builds and runs the match list of the current level. resetItems is the hub: it rebuilds the
 * entries from XGlobal::curBigLv when the screen is shown, when the level changes and after a
 * purchase. Choosing goes through the entries' toggles, so select and a tap both end in
 * OnSelectChanged, which records the entry and has showMatchInfo fill the panel. MatchListDrag
 * only shifts the content; update polls that shift and turns a wide one into a level step. The
 * tweening flag, raised by each rebuild and lowered by a timer, holds back steps in between.
 */
#include "garage/select/ui_select_match.h"

#include <algorithm>

#include "career/autoplay_career.h"
#include "career/match_select.h"
#include "core/bus/msg_facade.h"
#include "core/global/xglobal.h"
#include "core/helpers/tools.h"
#include "garage/select/select_test_host.h"
#include "garage/select/ui_match_list_item.h"
#include "garage/select/ui_select_level.h"
#include "garage/ui/ui_paths.h"
#include "platform/anim/tween.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"

using ui_paths::setActive;
using ui_paths::setText;

namespace {
constexpr sl::Color kPageOn{0.3f, 0.95f, 0.45f, 1};
constexpr sl::Color kPageOff{1, 1, 1, 1};
constexpr sl::Color kRaceGrey{0.45f, 0.45f, 0.45f, 1};
constexpr float kAutoTapDelay = 0.4f;  // s an autoplay career looks at the list before its tap

// A path that yields no button is skipped, so a layout may leave a button out.
void onClick(sl::SceneObject* root, const char* path, std::function<void()> f) {
  if (auto* b = ui_paths::at<sl::Button>(root, path)) b->onClick.add([f](sl::Button&) { f(); });
}
}  // namespace

// ---- MatchListDrag ------------------------------------------------------------------

sl::ScrollRect* MatchListDrag::scroll() const { return object().getComponent<sl::ScrollRect>(); }

// Null when the object has no ScrollRect or the ScrollRect has no content, so each caller tests
// it.
sl::RectTransform* MatchListDrag::content() const {
  sl::ScrollRect* s = scroll();
  return s ? s->content.get() : nullptr;
}

// Records where the content rests before a drag moves it. Until started_ is set, restX is still
// its initial 0, so offset reports 0 and resetOffset does nothing.
void MatchListDrag::start() {
  if (sl::RectTransform* c = content()) restX = c->anchoredPosition.x;
  started_ = true;
}

float MatchListDrag::offset() const {
  sl::RectTransform* c = content();
  return c && started_ ? c->anchoredPosition.x - restX : 0;
}

void MatchListDrag::resetOffset() {
  if (sl::RectTransform* c = content(); c && started_) c->anchoredPosition.x = restX;
}

void MatchListDrag::onPointerDown(sl::PointerEventData& e) {
  if (sl::ScrollRect* s = scroll()) s->onPointerDown(e);
}

void MatchListDrag::onBeginDrag(sl::PointerEventData& e) {
  if (sl::ScrollRect* s = scroll()) s->onBeginDrag(e);
}

// The ScrollRect gets the event first, then the sideways shift is added here. It is counted in
// canvas units so that it compares directly with kSwitchDrag: three events of 60 give an offset of
// 180, past the limit of 160.
void MatchListDrag::onDrag(sl::PointerEventData& e) {
  if (sl::ScrollRect* s = scroll()) s->onDrag(e);
  if (sl::RectTransform* c = content()) c->anchoredPosition.x += e.canvasDelta().x;
}

void MatchListDrag::onEndDrag(sl::PointerEventData& e) {
  if (sl::ScrollRect* s = scroll()) s->onEndDrag(e);
  if (sl::RectTransform* c = content()) {
    // The slide runs on for 0.2 s after this call, so it captures a Ref to the content and a copy
    // of the rest position instead of this. Both callbacks test the Ref because the content may be
    // gone by then.
    sl::Ref<sl::RectTransform> ref = c->ref<sl::RectTransform>();
    const float rest = restX;
    sl::tween::floatTo(
        *c, [ref] { return ref ? ref->anchoredPosition.x : 0.f; },
        [ref](float x) {
          if (ref) ref->anchoredPosition.x = x;
        },
        rest, 0.2f);
  }
}

// ---- UISelectMatch --------------------------------------------------------------------

namespace {
// The entry template the prefab registry names, else the game's own.
std::string itemTemplate() {
  const XGamePrefabs* p = XGamePrefabs::instance.get();
  return p && !p->uiMatchListItem.empty() ? p->uiMatchListItem : UISelectMatch::kItemTemplate;
}
}  // namespace

void UISelectMatch::awake() {
  bind();
  object().setActive(false);
}

// Called from awake, show and resetItems, so root_ marks the work as done. A second pass would add
// every click handler again and append the page icons twice.
void UISelectMatch::bind() {
  if (root_) return;
  root_ = ui_paths::layoutRoot(object());
  uiMatchListScrollView = ui_paths::refAt<sl::ScrollRect>(root_, "List");
  uiMatchItemRoot = ui_paths::refAt<sl::RectTransform>(root_, "List/Content");
  matchListToggleGroup = ui_paths::refAt<sl::ToggleGroup>(root_, "List/Content");
  drag_ = ui_paths::refAt<MatchListDrag>(root_, "List");
  uiLevelName = ui_paths::refAt<sl::Text>(root_, "Title/LevelName");
  uiFieldName = ui_paths::refAt<sl::Text>(root_, "Panel/FieldName");
  modeInfo = ui_paths::refAt<sl::Text>(root_, "Panel/ModeInfo");
  bestTime = ui_paths::refAt<sl::Text>(root_, "Panel/BestTime");
  limitCarInfo = ui_paths::refAt<sl::Text>(root_, "Panel/LimitCar");
  uiPicture = ui_paths::refAt<sl::Image>(root_, "Panel/Picture");
  // Pages are numbered from 0 without gaps, and the search ends at the first missing one: Page0,
  // Page1 and Page3 give two icons. The position in pageIcons is later compared with the level
  // number.
  for (int i = 0;; ++i) {
    auto icon = ui_paths::refAt<sl::Image>(root_, "Title/Pages/Page" + std::to_string(i));
    if (!icon) break;
    pageIcons.push_back(icon);
  }
  if (sl::SceneObject* o = ui_paths::object(root_, "Unlock")) unlockPanel = o->ref();
  onClick(root_, "Title/Btn-Left", [this] { onLeftBtn(); });
  onClick(root_, "Title/Btn-Right", [this] { onRightBtn(); });
  onClick(root_, "Title/Btn-Back", [] { MsgFacade::sendMsg(MsgFacade::MsgType::ShowSelectLevel); });
  onClick(root_, "Panel/Btn-RaceNow", [this] { onRaceNow(); });
  onClick(root_, "Unlock/Btn-Unlock", [this] { onUnlock(); });
  onClick(root_, "Unlock/Btn-Close", [this] { onClose(); });
}

void UISelectMatch::show(Callback cb) {
  BaseUI::show(std::move(cb));
  bind();
  // Cleared before the rebuild because resetItems can return early without touching the flag; one
  // left raised would then block step.
  tweening = false;
  resetItems();
  if (!RaceRunOptions::autoplay) return;
  // An autoplay career taps its way to the match its policy chose.
  sl::tween::delay(object(), kAutoTapDelay).onComplete([self = ref<UISelectMatch>()] {
    // The screen may be gone when the delay ends, hence the Ref. A choice on another level goes
    // back to the level grid. Otherwise the car is set first, and select comes before onRaceNow,
    // which races only what selectedItem holds.
    UISelectMatch* s = self.get();
    std::optional<AutoplayCareer::Choice> c = AutoplayCareer::chooseMatch();
    if (!s || !c) return;
    if (c->bigLv != XGlobal::curBigLv) {
      MsgFacade::sendMsg(MsgFacade::MsgType::ShowSelectLevel);
      return;
    }
    LocalDB::updateCurCarIdx(c->carIdx);
    s->select(c->subLv);
    s->onRaceNow();
  });
}

void UISelectMatch::hide(Callback cb) { BaseUI::hide(std::move(cb)); }

void UISelectMatch::update() {
  if (isShow) CheckMOVE();
}

// Rebuilds the whole list for the current level. With no configuration or no content object it
// returns before changing anything, so the old list stays.
void UISelectMatch::resetItems() {
  bind();
  const int level = XGlobal::curBigLv;
  const XGameConfigs::MatchLevel* cfg = MatchSelect::levelCfg(level);
  sl::RectTransform* content = uiMatchItemRoot.get();
  if (!cfg || !content) return;
  tweening = true;
  // Closed until showMatchInfo sets it from the entry it shows.
  setRaceButton(false);
  // The old entries go at the end of the frame; take them out of the group now.
  for (auto& item : items_)
    if (UIMatchListItem* it = item.get()) {
      // An old toggle left in the group could still be returned by activeToggle, and
      // OnSelectChanged would then pick an entry of the previous build.
      if (sl::Toggle* t = it->toggle.get()) t->setGroup(nullptr);
      it->object().setActive(false);
    }
  items_.clear();
  // Emptied so that onRaceNow has nothing to race until an entry of the new build is selected.
  selectedItem = {};
  Tools::DestroyChildren(content->transform());
  setText(root_, "Title/BG/Lab-StarCount", MatchSelect::levelStarText(level));
  if (sl::Text* t = uiLevelName.get()) t->setText(cfg->name);

  const int n = static_cast<int>(cfg->matches.size());
  int lastPlayed = MatchSelect::lastPlayedMatch(level);
  for (int i = 0; i < n; ++i) {
    sl::SceneObject* o = Tools::instantiateUI(itemTemplate(), &content->transform());
    auto* item = o ? o->getComponent<UIMatchListItem>() : nullptr;
    if (!item) continue;
    auto* rt = o->getComponent<sl::RectTransform>();
    if (rt) {
      itemHeight_ = rt->sizeDelta.y;
      // Entries hang downwards from the content's top: with a height of 120, entry 3 sits at -360.
      // The content height below uses the same figure, so 8 such entries make it 960.
      rt->anchoredPosition.y = -static_cast<float>(i) * itemHeight_;
    }
    const XGameConfigs::Match& m = cfg->matches[static_cast<size_t>(i)];
    item->index = i;
    item->bigLv = level;
    if (item->matchType) item->matchType->setText(::GetMatchTypeName(m.type));
    if (item->fieldName) item->fieldName->setText(m.showSceneName);
    item->updateUnlockedState(MatchSelect::isMatchUnlocked(level, i), m.unlockStarNum, m);
    if (sl::Toggle* t = item->toggle.get()) {
      // The toggle is switched off before it joins the group and before the handler is added, so
      // this first state cannot run OnSelectChanged.
      t->setIsOn(false, false);
      t->setGroup(matchListToggleGroup.get());
      t->onValueChanged.add([this](bool on) { OnSelectChanged(on); });
    }
    items_.push_back(item->ref<UIMatchListItem>());
  }
  content->sizeDelta.y = static_cast<float>(n) * itemHeight_;
  content->anchoredPosition.y = 0;
  // Comes after the loop because select looks the entry up in items_. A negative index means there
  // is no match to restore.
  if (lastPlayed >= 0) select(lastPlayed);
  // Until a match is picked the details show the level's first one, never the last level's.
  if (!selectedItem && !items_.empty())
    if (UIMatchListItem* first = items_.front().get()) showMatchInfo(*first);

  for (size_t i = 0; i < pageIcons.size(); ++i)
    if (sl::Image* img = pageIcons[i].get()) img->color = static_cast<int>(i) == level ? kPageOn : kPageOff;

  auto self = ref<UISelectMatch>();
  if (MatchSelect::isLevelUnlocked(level)) {
    if (sl::SceneObject* u = unlockPanel.get()) u->setActive(false);
    // The level is captured so that only a rebuild of the last played level scrolls; other levels
    // stay at the top. The delay of 0.15 s ends before the 0.2 s timer below lets steps through
    // again.
    sl::tween::delay(object(), kScrollDelay).onComplete([self, level] {
      if (UISelectMatch* s = self.get(); s && level == LocalDB::lastPlayBigLv) s->scrollToSelected();
    });
  } else {
    fillUnlockPanel(level);
  }
  // Until this fires, step ignores both the arrows and the drag.
  sl::tween::delay(object(), kRebuildTime).onComplete([self] {
    if (UISelectMatch* s = self.get()) s->tweening = false;
  });
}

// Fills the panel of a closed level. With 12 stars owned and 30 needed it shows "12/30" and "18 ";
// with 35 owned the shortfall is held at 0 instead of going negative. The buy button appears only
// for a price in gold or diamonds.
void UISelectMatch::fillUnlockPanel(int level) {
  const XGameConfigs::MatchLevel* cfg = MatchSelect::levelCfg(level);
  sl::SceneObject* u = unlockPanel.get();
  if (!u || !cfg) return;
  u->setActive(true);
  setText(u, "top/StarNum", std::to_string(LocalDB::totalStar) + "/" + std::to_string(cfg->unlockStarNum));
  setText(u, "bottom/StarNum (1)",
          std::to_string(std::max(0, cfg->unlockStarNum - LocalDB::totalStar)) + " ");
  const bool sold =
      cfg->unlockPrice.priceType == PriceType::Gold || cfg->unlockPrice.priceType == PriceType::Diamond;
  setActive(u, "Btn-Unlock", sold);
  setText(u, "Btn-Unlock/Price", std::to_string(MatchSelect::levelUnlockPrice(level)));
  setActive(u, "Btn-Unlock/IconGold", cfg->unlockPrice.priceType == PriceType::Gold);
  setActive(u, "Btn-Unlock/IconDiamond", cfg->unlockPrice.priceType == PriceType::Diamond);
}

// Puts the selected entry about one and a half entries below the top of the view. With 10 entries
// in a content height of 1000, a step is 100 and entry 4 gives 250; entries 0 and 1 give 0. In a
// view 600 high the limit is 400, so entry 8 gives 400 rather than 650. A list shorter than the
// view gets a limit of 0.
void UISelectMatch::scrollToSelected() {
  UIMatchListItem* item = selectedItem.get();
  sl::RectTransform* content = uiMatchItemRoot.get();
  if (!item || !content || items_.empty()) return;
  const float step = content->sizeDelta.y / static_cast<float>(items_.size());
  float y = std::max(static_cast<float>(item->index) - 1.5f, 0.f) * step;
  // Never past the list's end.
  if (sl::ScrollRect* s = uiMatchListScrollView.get())
    if (sl::RectTransform* view = s->object().getComponent<sl::RectTransform>())
      y = std::min(y, std::max(0.f, content->sizeDelta.y - view->localRect().size().y));
  content->anchoredPosition.y = y;
}

// Only switches the toggle on; its handler, OnSelectChanged, does the actual selecting. An index
// outside the list is ignored.
void UISelectMatch::select(int i) {
  if (i < 0 || i >= static_cast<int>(items_.size())) return;
  if (UIMatchListItem* item = items_[static_cast<size_t>(i)].get())
    if (sl::Toggle* t = item->toggle.get()) t->setIsOn(true);
}

// Every entry's toggle calls this without saying which one it was, so the entry is found through
// the group's active toggle. The off calls are dropped, since a change of selection is handled by
// the toggle that went on. An entry that is already selected is not processed again.
void UISelectMatch::OnSelectChanged(bool on) {
  if (!on) return;
  sl::ToggleGroup* group = matchListToggleGroup.get();
  sl::Toggle* active = group ? group->activeToggle() : nullptr;
  if (!active) return;
  UIMatchListItem* item = active->object().getComponent<UIMatchListItem>();
  if (!item || item == selectedItem.get()) return;
  matchIndex = XGlobal::curSubLv = item->index;
  selectedItem = item->ref<UIMatchListItem>();
  showMatchInfo(*item);
}

// Fills the panel from the entry's level, index and lock state without changing the selection,
// which is why resetItems can use it to preview the first match.
void UISelectMatch::showMatchInfo(const UIMatchListItem& item) {
  const XGameConfigs::Match* m = MatchSelect::matchCfg(item.bigLv, item.index);
  if (!m) return;
  if (sl::Text* t = uiFieldName.get()) t->setText(m->showSceneName);
  setText(root_, "Panel/TypeName", ::GetMatchTypeName(m->type));
  if (auto* icon = ui_paths::at<sl::Image>(root_, "Panel/TypeIcon"))
    icon->setSprite(UIMatchListItem::typeSprite(m->type));
  if (sl::Image* pic = uiPicture.get()) pic->setSprite(UIMatchListItem::coverSprite(*m));
  setRaceButton(item.unlockedState);
  // The stored time is in seconds and the formatter is given milliseconds: 83.5 becomes 83500.
  // Zero or less counts as no time yet and shows dashes.
  const float best = LocalDB::getLevelBestTime(item.bigLv, item.index);
  if (sl::Text* t = bestTime.get())
    t->setText(best > 0 ? Tools::convertToMinuteTime(static_cast<int64_t>(best * 1000)) : "--:--:--");
  if (sl::Text* t = limitCarInfo.get()) t->setText(MatchSelect::carRequirementText(*m));
  // A locked match says what it needs.
  setActive(root_, "Panel/Need", !item.unlockedState);
  setText(root_, "Panel/Need", std::to_string(m->unlockStarNum) + " stars needed to unlock");
  const XGlobal* g = XGlobal::instance.get();
  const int type = static_cast<int>(m->type);
  // The match type is the index into matchModeInfo. A type outside that list leaves the text as it
  // was.
  if (sl::Text* t = modeInfo.get(); t && g && type >= 0 && type < static_cast<int>(g->matchModeInfo.size()))
    t->setText(g->matchModeInfo[static_cast<size_t>(type)]);
}

void UISelectMatch::setRaceButton(bool open) {
  if (auto* b = ui_paths::at<sl::Button>(root_, "Panel/Btn-RaceNow")) b->setInteractable(open);
  if (auto* img = ui_paths::at<sl::Image>(root_, "Panel/Btn-RaceNow"))
    img->color = open ? sl::Color{1, 1, 1, 1} : kRaceGrey;
}

// Runs each frame while the screen is shown. The limit itself does not count: an offset of 160
// stays, 161 steps. A pull to the right goes the same way as the right arrow.
void UISelectMatch::CheckMOVE() {
  MatchListDrag* d = drag_.get();
  if (!d) return;
  if (d->offset() > kSwitchDrag)
    onRightBtn();
  else if (d->offset() < -kSwitchDrag)
    onLeftBtn();
}

void UISelectMatch::step(int direction) {
  // Returning before resetOffset keeps the shift of a drag made during a rebuild, so CheckMOVE
  // tries again on the following frames while the drag is held that far.
  if (tweening) return;
  XGlobal::curBigLv = MatchSelect::neighbourLevel(XGlobal::curBigLv, direction);
  // Without this reset the same drag would still be past the limit once the rebuild ends and would
  // step again. The level is changed first because resetItems reads it.
  if (MatchListDrag* d = drag_.get()) d->resetOffset();
  resetItems();
}

void UISelectMatch::onRightBtn() { step(1); }
void UISelectMatch::onLeftBtn() { step(-1); }

// Hides the panel for now only; the level stays closed, and the next rebuild of it brings the
// panel back.
void UISelectMatch::onClose() {
  if (sl::SceneObject* u = unlockPanel.get()) u->setActive(false);
}

void UISelectMatch::onUnlock() {
  switch (MatchSelect::buyLevel(XGlobal::curBigLv)) {
    case MatchSelect::UnlockResult::NoMoney:
      MsgFacade::sendMsg(MsgFacade::MsgType::ShowShopDlg);
      return;
    case MatchSelect::UnlockResult::AlreadyOpen:
      return;
    case MatchSelect::UnlockResult::Unlocked:
      // The rebuild reads every entry's lock state anew and hides the unlock panel, before the
      // message announces the changed numbers.
      resetItems();
      MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums);
      return;
  }
}

void UISelectMatch::onRaceNow() {
  UIMatchListItem* item = selectedItem.get();
  // The lock is tested here as well as on the button, because the autoplay path calls this
  // directly.
  if (item && item->unlockedState) item->ClickRace();
}

void registerSelectComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<UISelectLevel>("UISelectLevel");
  r.add<UISelectMatch>("UISelectMatch");
  r.add<UIMatchListItem>("UIMatchListItem");
  r.add<MatchListDrag>("MatchListDrag");
  registerSelectTestHost();
}
