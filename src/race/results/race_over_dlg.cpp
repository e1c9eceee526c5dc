/*
 * Fills and runs the standings list shown when a race ends. Opening it matches the layout rows to
 * the race scene's ranked cars by index, drops the rows without a car and rewrites the clocks each
 * frame while the list is up. "BtnNext" starts the panel's exit animation, and only after a fixed
 * delay is the popup hidden and given the callback that asks for the rating dialog. The layout
 * must be bound in awake before show, because show works on rankList.
 */
#include "race/results/race_over_dlg.h"

#include "core/bus/msg_facade.h"
#include "core/helpers/tools.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "race/director/race_options.h"
#include "race/director/race_scene.h"
#include "race/hud/game_ui.h"
#include "vehicle/car_controller.h"

namespace {
constexpr int kRows = 6;
const sl::Color kWhite{1, 1, 1, 1};
const sl::Color kPlayerGreen{0.36f, 0.95f, 0.42f, 1};

sl::Text* textAt(sl::SceneObject& row, const char* child) {
  sl::SceneObject* o = row.find(child);
  return o ? o->getComponent<sl::Text>() : nullptr;
}

const std::vector<sl::Ref<XCarController>>* rankedCars() {
  const RaceScene* rs = RaceScene::instance.get();
  return rs ? &rs->rankedCars : nullptr;
}
}  // namespace

void RaceOverDlg::readFields(sl::FieldReader& r) { BasePopupUI::readFields(r); }

void RaceOverDlg::awake() {
  instance = ref<RaceOverDlg>();
  bindLayout();
  if (GameUI* hud = GameUI::instance.get(); hud && !hud->raceOverDlg) hud->raceOverDlg = ref<BaseUI>();
  object().setActive(false);
}

void RaceOverDlg::onDestroy() {
  // Clears the shared pointer only if it still names this dialog, so a newer one that has
  // registered itself is left alone.
  if (instance.get() == this) instance.reset();
}

void RaceOverDlg::bindLayout() {
  sl::SceneObject* root = &object();
  if (!maskBg)
    if (sl::SceneObject* m = root->find("Mask")) maskBg = m->getComponent<sl::Image>()->ref<sl::Image>();
  if (sl::SceneObject* p = root->find("Panel")) panel_ = p->ref();
  rankList.clear();
  // A missing row is skipped, so list index and row number can differ: without Row3, Row4 lands at
  // index 2 and shows the third car.
  for (int i = 1; i <= kRows; ++i)
    if (sl::SceneObject* row = root->find("Panel/List/Row" + std::to_string(i)))
      rankList.push_back(row->ref());
  if (sl::SceneObject* b = root->find("Panel/BtnNext"))
    if (auto* button = b->getComponent<sl::Button>()) {
      sl::Ref<RaceOverDlg> self = ref<RaceOverDlg>();
      button->onClick.add([self](sl::Button& clicked) {
        if (RaceOverDlg* d = self.get()) d->onClick(clicked.object().name());
      });
    }
}

void RaceOverDlg::show(Callback cb) {
  BasePopupUI::show(std::move(cb));
  hiding = false;
  const auto* cars = rankedCars();
  const size_t count = cars ? cars->size() : 0;
  // Rows beyond the field go for good: the list keeps its size until the scene reloads.
  for (size_t i = rankList.size(); i-- > 0;) {
    sl::SceneObject* row = rankList[i].get();
    if (!row) continue;
    if (i >= count) {
      row->setActive(false);
      rankList.erase(rankList.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    row->setActive(true);
    fillRow(*row, i);
  }
  if (!LocalDB::hasFreeAd) OrvexSdk::Instance().ShowAd(OrvexSdk::M_PASSLEVEL);
  OrvexSdk::Instance().CloseBanner();
  if (RaceRunOptions::autoplay) {
    // Goes through onClick like a real press, so the hiding guard also covers a player who pressed
    // first.
    sl::Ref<RaceOverDlg> self = ref<RaceOverDlg>();
    sl::tween::delay(transform(), kAutoplayWait).onComplete([self] {
      if (RaceOverDlg* d = self.get()) d->onClick("BtnNext");
    });
  }
}

void RaceOverDlg::fillRow(sl::SceneObject& row, size_t position) {
  // show passes only positions below the car count, so the list exists and the index is in range
  // here.
  const XCarController* car = (*rankedCars())[position].get();
  if (!car) return;
  const RaceScene* rs = RaceScene::instance.get();
  const bool player = rs && rs->playerCar.get() == car;
  const sl::Color c = player ? kPlayerGreen : kWhite;
  if (sl::Text* t = textAt(row, "Lab-Player")) {
    t->setText(player ? "You" : car->race.playerName);
    t->color = c;
  }
  if (sl::Text* t = textAt(row, "Lab-Car")) {
    t->setText(car->race.carName);
    t->color = c;
  }
  if (sl::Text* t = textAt(row, "Lab-Time")) t->color = c;
  if (sl::Text* t = textAt(row, "Lab-Rank")) t->color = c;
  if (sl::SceneObject* you = row.find("Highlight")) you->setActive(player);
  refreshTimes();
}

void RaceOverDlg::update() {
  if (isShow) refreshTimes();
}

void RaceOverDlg::refreshTimes() {
  const auto* cars = rankedCars();
  for (size_t i = 0; i < rankList.size(); ++i) {
    sl::SceneObject* row = rankList[i].get();
    const XCarController* car = cars && i < cars->size() ? (*cars)[i].get() : nullptr;
    if (!row || !car) continue;
    if (sl::Text* t = textAt(*row, "Lab-Time")) {
      // Seconds become whole milliseconds before formatting: 75.5 gives 75500.
      time_ = Tools::convertToMinuteTime(static_cast<int64_t>(car->race.totalRunTime * 1000));
      t->setText(time_);
    }
  }
}

void RaceOverDlg::onClick(const std::string& name) {
  if (name != "BtnNext" || hiding || !isShow) return;
  // Set before hide, so that more presses during the exit delay cannot queue a second hide and a
  // second rating message.
  hiding = true;
  hide([] { MsgFacade::sendMsg(MsgFacade::MsgType::ShowRatingDlg); });
}

void RaceOverDlg::hide(Callback cb) {
  if (!isShow) {
    BasePopupUI::hide(std::move(cb));
    return;
  }
  if (sl::SceneObject* p = panel_.get())
    if (auto* anim = p->getComponent<sl::Animator>()) anim->play("RaceOverOut");
  sl::Ref<RaceOverDlg> self = ref<RaceOverDlg>();
  Callback done = std::move(cb);
  // The base hide waits kOutTime to leave the animation time to play. If the dialog is destroyed
  // meanwhile, the callback is dropped with it.
  sl::tween::delay(transform(), kOutTime).onComplete([self, done] {
    RaceOverDlg* d = self.get();
    if (!d) return;
    d->hiding = false;
    d->BasePopupUI::hide(done);
  });
}
