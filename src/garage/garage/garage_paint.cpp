// The paint panel: the colour table's swatches with their locks, a preview
// of the chosen colour on the shown car, and painting it for diamonds, for
// free at a VIP level that grants it, or after a rewarded video.
#include "career/wallet.h"
#include "core/global/xglobal.h"
#include "garage/garage/garage_scene.h"
#include "garage/garage/garage_text.h"
#include "garage/showroom/car_in_garage.h"
#include "garage/showroom/showroom_model.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/ui_button.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"
#include "profile/local_db.h"
#include "profile/profile_hooks.h"
#include "profile/xuser.h"

namespace {
void setInteractable(sl::SceneObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<sl::Button>()) b->setInteractable(on);
}
}  // namespace

void GarageScene::enterPainting() {
  const bool free = paintForFree();
  for (size_t i = 0; i < colorItems.size(); ++i)
    if (sl::SceneObject* item = colorItems[i].get())
      if (sl::SceneObject* lock = item->find("Icon-Lock"))
        lock->setActive(!free && !LocalDB::isColorUnlocked(curCarIdx, static_cast<int>(i)));
  setUiText("OperateColor/Btn-Painting/Icon/Price", "0");
  setInteractable(uiAt("OperateColor/Btn-Painting"), false);
  if (XGameConfigs::instance && curCarIdx >= 0) {
    const XGameConfigs::Car& cfg = XGameConfigs::instance->cars[curCarIdx];
    setUiText("OperateColor/Bottom/CarTitle/Name", cfg.name);
    if (sl::SceneObject* r = uiAt("OperateColor/Bottom/CarTitle/NotMoveNode/Range"))
      setClassBadge(r->getComponent<sl::Image>(), cfg);
  }
  setUiText("OperateColor/Bottom/BG-CarValue/Lab-Value", floatText(curPerformance));
  setUiActive("OperateColor/ads", false);
  if (sl::SceneObject* panel = uiOperateColor.get()) panel->setActive(true);
  showDlg(maintainTimerDlg, "MaintainTimerDlg", false);
  SetLabTitle("COLOR");
}

void GarageScene::OnColorSelected(UIButton& button) { selectColor(button.bindData.intValue); }

// A preview: the model takes the colour, the stored paint stays until applied.
void GarageScene::selectColor(int colorIdx) {
  const XGlobal* g = XGlobal::instance.get();
  if (!g || colorIdx < 0 || colorIdx >= static_cast<int>(g->carColors.size())) return;
  curColorIdx = colorIdx;
  if (CarInGarage* car = currentCar.get()) car->setPaint(g->carColors[colorIdx]);
  setUiActive("OperateColor/ads", false);
  if (LocalDB::isColorUnlocked(curCarIdx, colorIdx) || paintForFree()) {
    setUiText("OperateColor/Btn-Painting/Icon/Price", "0");
  } else {
    setUiText("OperateColor/Btn-Painting/Icon/Price", std::to_string(PAINT_PRICE));
    setUiActive("OperateColor/ads", true);
  }
  setInteractable(uiAt("OperateColor/Btn-Painting"), true);
}

void GarageScene::onPaintColor() {
  XGlobal* g = XGlobal::instance.get();
  XUser* user = XUser::instance;
  if (!g || !user || curCarIdx < 0 || curColorIdx < 0) return;
  if (curColorIdx == LocalDB::getCarCurColor(curCarIdx)) return;
  if (!LocalDB::isColorUnlocked(curCarIdx, curColorIdx)) {
    if (paintForFree()) {
      LocalDB::updateColorUnlocked(curCarIdx, curColorIdx, true);
    } else if (Wallet::pay(PriceType::Diamond, static_cast<float>(PAINT_PRICE))) {
      LocalDB::updateColorUnlocked(curCarIdx, curColorIdx, true);
      updateNums();
    } else {
      setPopupState(PopupState::Shop, ShopTab::Diamond);
      return;
    }
  }
  setUiActive("OperateColor/ads", false);
  if (curColorIdx < static_cast<int>(colorItems.size()))
    if (sl::SceneObject* item = colorItems[curColorIdx].get())
      if (sl::SceneObject* lock = item->find("Icon-Lock")) lock->setActive(false);
  setUiText("OperateColor/Btn-Painting/Icon/Price", "0");
  applyPaint(curColorIdx);
}

void GarageScene::applyPaint(int colorIdx) {
  XGlobal* g = XGlobal::instance.get();
  XUser::instance->cars[curCarIdx].color = g->carColors[colorIdx];
  if (CarInGarage* car = currentCar.get()) car->setPaint(g->carColors[colorIdx]);
  LocalDB::updateCarCurColor(curCarIdx, colorIdx);
  LocalDB::hooks().advanceMission(MissionType::PaintCar, 1);
}

// A rewarded video for this car and colour; when it is watched to the end the
// garage hears GetFreeColorSuccess while the pending pair is still recorded.
// Closing the video early grants nothing.
// The free-paint video is the global object's reward flow; the garage applies
// the colour on GetFreeColorSuccess.
void GarageScene::onGetFreeColor() {
  if (curCarIdx < 0 || curColorIdx < 0) return;
  XGlobal::getFreeColor(curCarIdx, curColorIdx);
}
