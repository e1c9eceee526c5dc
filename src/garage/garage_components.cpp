/*
 * Ties each garage component class to the string the registry looks it up by, so a new component
 * needs its own line here, and changing a string breaks scenes that still use it.
 */
#include "garage/garage_components.h"

#include "garage/garage/garage_scene.h"
#include "garage/loading/ui_loading.h"
#include "garage/menu/ui_main_menu.h"
#include "garage/showroom/car_in_garage.h"
#include "garage/showroom/drag_rotate.h"
#include "garage/showroom/ui_comment_board.h"
#include "platform/core/registry.h"

void registerGarageComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<UILoading>("UILoading");
  r.add<GarageScene>("GarageScene");
  r.add<UIMainMenu>("UIMainMenu");
  r.add<DragRotate>("DragRotate");
  r.add<CarInGarage>("CarInGarage");
  r.add<UICommentBoard>("UICommentBoard");
  r.add<UICarTitle>("UICarTitle");
  r.add<UICarArgumentPanel>("UICarArgumentPanel");
}
