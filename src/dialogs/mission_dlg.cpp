/*
 * Fills two tabs of mission rows from the profile and lets the player collect rewards. build
 * clones the template row once for each task slot and achievement; later openings only refill
 * those rows through MissionItem::updateState. Both tabs share one scroll view, whose content is
 * switched to the panel being shown. A row collects its own reward and then redraws itself,
 * without going through the dialog. ShowMissionDlg recounts progress before opening, so the rows
 * read current values.
 */
#include "dialogs/mission_dlg.h"

#include "career/missions.h"
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"

namespace {

// This helper and the ones below accept null, so a row or panel lacking an element skips that
// update.
void setLabel(sl::SceneObject* o, std::string_view text) {
  if (!o) return;
  if (auto* t = o->getComponent<sl::Text>()) t->setText(text);
}

void setLabelAt(sl::SceneObject* o, std::string_view path, std::string_view text) {
  if (o) setLabel(o->find(path), text);
}

void setActive(sl::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

sl::RectTransform* rectOf(sl::SceneObject* o) { return o ? o->getComponent<sl::RectTransform>() : nullptr; }

}  // namespace

// ---- MissionDlg -----------------------------------------------------------------

void MissionDlg::build() {
  scroll = refAt<sl::ScrollRect>("Window/Scroll");
  taskPanel = child("Window/Scroll/TaskPanel");
  achievePanel = child("Window/Scroll/AchievePanel");
  originItem = child("Window/Scroll/OriginItem");
  taskBtn = refAt<sl::Toggle>("Window/Tabs/TaskBtn");
  achieveBtn = refAt<sl::Toggle>("Window/Tabs/AchieveBtn");
  // The achievement count is fixed when the dialog is built; without a configuration that tab
  // stays empty.
  const int achievements =
      XGameConfigs::instance ? static_cast<int>(XGameConfigs::instance->achievements.size()) : 0;
  buildRows(taskPanel, XReadOnly::ONE_DAY_TASK_NUM, ContentType::Task, taskItems);
  buildRows(achievePanel, achievements, ContentType::Achieve, achieveItems);
  // The template is hidden only after both panels have been cloned from it; the clones are
  // activated one by one in buildRows.
  setActive(originItem, false);
  if (taskBtn) taskBtn->onValueChanged.add([this](bool on) { onTaskTab(on); });
  if (achieveBtn) achieveBtn->onValueChanged.add([this](bool on) { onAchieveTab(on); });
}

// Lays the rows out by hand from the top of the panel: each is anchored to the top edge, stretched
// to the panel's width and placed 112 units below the one before. Four rows give a height of 448,
// and row 2 sits at -224. scrollToRewardItem relies on this even spacing.
void MissionDlg::buildRows(sl::SceneObject* panel, int count, ContentType type,
                           std::vector<MissionItem*>& out) {
  if (!panel || !originItem) return;
  if (sl::RectTransform* r = rectOf(panel)) r->sizeDelta.y = kRowHeight * count;
  for (int i = 0; i < count; ++i) {
    sl::SceneObject* row = world().instantiate(*originItem, &panel->transform());
    row->setName(std::string(type == ContentType::Task ? "Task" : "Achieve") + std::to_string(i));
    if (sl::RectTransform* r = rectOf(row)) {
      r->anchorMin = {0, 1};
      r->anchorMax = {1, 1};
      r->pivot = {0.5f, 1};
      r->anchoredPosition = {0, -kRowHeight * i};
    }
    row->setActive(true);
    // Uses the component the template brought along, if it has one, so a row never gets a second
    // MissionItem.
    auto* item = row->getComponent<MissionItem>();
    if (!item) item = row->addComponent<MissionItem>();
    item->bind();
    // The rows are created after PopupDialog::awake has gathered the buttons, so each collect
    // button is given its own handler here.
    if (auto* b = item->getRewardBtn ? item->getRewardBtn->getComponent<sl::Button>() : nullptr)
      b->onClick.add([item](sl::Button&) { item->onGetReward(); });
    out.push_back(item);
  }
}

void MissionDlg::show(Callback showCompleteEvent) {
  BasePopupUI::show(std::move(showCompleteEvent));
  // The task tab is the one selected on opening.
  if (achieveBtn) achieveBtn->setIsOn(false, false);
  if (taskBtn) taskBtn->setIsOn(true, false);
  // Both tab handlers are run directly, so the panels, arrows and scroll content match the task
  // tab whatever was selected at the last closing.
  onAchieveTab(false);
  onTaskTab(true);
  refreshRows();
}

void MissionDlg::refreshRows() {
  // A task row's id comes from the day's slots, while an achievement's id is its row number. Task
  // rows beyond the slots get id -1.
  const std::vector<int>& slots = XGlobal::dayTasks();
  for (size_t r = 0; r < taskItems.size(); ++r)
    taskItems[r]->updateState(r < slots.size() ? slots[r] : -1, static_cast<int>(r), ContentType::Task);
  for (size_t r = 0; r < achieveItems.size(); ++r)
    achieveItems[r]->updateState(static_cast<int>(r), static_cast<int>(r), ContentType::Achieve);
}

void MissionDlg::hide(Callback hideCompleteEvent) {
  BasePopupUI::hide(std::move(hideCompleteEvent));
  if (taskBtn) taskBtn->setIsOn(false, false);
  if (achieveBtn) achieveBtn->setIsOn(false, false);
  // Every closing saves the profile, so rewards collected while the dialog was open are written by
  // then at the latest.
  LocalDB::save();
}

// Handles one tab only; the other needs its own call. Switching a tab off leaves the scroll
// content alone, so the off and on calls may come in either order.
void MissionDlg::showPanel(sl::SceneObject* panel, sl::Toggle* toggle, bool state) {
  setActive(panel, state);
  if (toggle) {
    setActive(toggle->object().find("Arrow"), state);
    if (auto* img = toggle->object().getComponent<sl::Image>())
      img->setSprite(state ? "ui/icons/btn_orange" : "ui/icons/btn_gray");
  }
  // Each panel keeps where it was scrolled to.
  if (state && scroll && panel)
    scroll->content = panel->getComponent<sl::RectTransform>()->ref<sl::RectTransform>();
}

void MissionDlg::onTaskTab(bool state) { showPanel(taskPanel, taskBtn.get(), state); }

void MissionDlg::onAchieveTab(bool state) {
  showPanel(achievePanel, achieveBtn.get(), state);
  if (state) scrollToRewardItem();
}

void MissionDlg::scrollToRewardItem() {
  // The delayed call holds a reference instead of this, because the dialog may be destroyed during
  // the 0.15 second wait.
  sl::Ref<MissionDlg> self = ref<MissionDlg>();
  DelayInvoke::delayDo(
      [self] {
        // Everything is checked again after the wait: the dialog may have closed, the player may
        // have gone back to the tasks, which changes the scroll content, or no reward may be
        // waiting (a negative index).
        MissionDlg* d = self.get();
        if (!d || !d->isShow || !d->scroll || !d->achievePanel || XGlobal::firstAchieveRewardNoGettedIdx < 0)
          return;
        sl::RectTransform* panel = rectOf(d->achievePanel);
        if (!panel || d->scroll->content.get() != panel || d->achieveItems.empty()) return;
        // Height divided by rows gives one row's height, and times the index gives that row's top.
        // With 10 achievements and index 3 this is 1120 / 10 * 3 = 336.
        panel->anchoredPosition.y = panel->sizeDelta.y / static_cast<float>(d->achieveItems.size()) *
                                    XGlobal::firstAchieveRewardNoGettedIdx;
      },
      kScrollDelay);
}

void MissionDlg::commonClick(sl::Button& btn) {
  if (btn.object().name() == "BtnClose") hide();
}

void MissionDlg::onMessage(MsgFacade::MsgType msgId, const MsgFacade::Body&, const MsgFacade::Action&) {
  using M = MsgFacade::MsgType;
  if (msgId == M::ShowMissionDlg) {
    // Must come before show, which fills the rows from the recounted progress. A dialog already
    // open is not shown again.
    XGlobal::checkMissionProgress();
    if (!isShow) show();
  } else if (msgId == M::MissionDlgScrollToReward && isShow) {
    // While the task tab is selected the request is dropped; onAchieveTab scrolls by itself when
    // the player switches.
    if (achieveBtn && achieveBtn->isOn()) scrollToRewardItem();
  }
}

// ---- MissionItem ------------------------------------------------------------------

void MissionItem::bind() {
  // Looks only inside this row's own tree, so each clone points to its own widgets. bind must run
  // before updateState, which writes through these pointers.
  sl::SceneObject& o = object();
  gold = o.find("Gold");
  diamond = o.find("Diamond");
  nameTxt = o.find("Name");
  describTxt = o.find("Describ");
  progressTxt = o.find("Progress");
  gettedObj = o.find("Getted");
  completeObj = o.find("Complete");
  getRewardBtn = o.find("GetRewardBtn");
}

// Redraws the whole row from one Missions::row result and keeps the id, row number and type so
// that onGetReward can collect and redraw later. The row ends up collected, ready to collect or
// still in progress.
void MissionItem::updateState(int id, int index, ContentType tp) {
  itemId = id;
  itemIndex = index;
  type = tp;
  const Missions::Row row = Missions::row(tp, id);
  setLabel(nameTxt, row.name);
  setLabel(describTxt, row.describe);
  setLabel(progressTxt, row.progress);
  if (sl::SceneObject* fill = object().find("Bar/Fill"))
    if (auto* img = fill->getComponent<sl::Image>()) img->fillAmount = row.fraction;
  completed = row.completed;
  rewardGetted = row.collected;
  const std::string amount = groupedNumber(row.amount);
  // A collected row hides the reward and the button and needs no amount, so it returns before
  // those are set.
  if (rewardGetted) {
    setActive(gold, false);
    setActive(diamond, false);
    setActive(getRewardBtn, false);
    setActive(gettedObj, true);
    setActive(completeObj, true);
    return;
  }
  setActive(gold, row.priceType == PriceType::Gold);
  setActive(diamond, row.priceType == PriceType::Diamond);
  setLabelAt(gold, "Text", amount);
  setLabelAt(diamond, "Text", amount);
  setActive(gettedObj, false);
  setActive(completeObj, completed);
  // The button is also visible on an unfinished mission, but grey and not clickable until the
  // mission is completed.
  setActive(getRewardBtn, true);
  if (getRewardBtn)
    if (auto* b = getRewardBtn->getComponent<sl::Button>()) b->setInteractable(completed);
  if (getRewardBtn)
    if (auto* img = getRewardBtn->getComponent<sl::Image>())
      img->setSprite(completed ? "ui/icons/btn_green" : "ui/icons/btn_gray");
}

void MissionItem::onGetReward() {
  // A refused collection leaves the row as it is. After a successful one the state is read again
  // from Missions instead of being assumed.
  if (!Missions::collect(type, itemId)) return;
  updateState(itemId, itemIndex, type);
}
