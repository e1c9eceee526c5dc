/*
 * Makes the component types of the engine and the game known by name, through one registration
 * call per module. App::run calls it once, before the first scene is loaded, because scene data
 * refers to components by those names. The calls here only register types; the systems that run
 * them are added to the world later.
 */
#include "app/register_components.h"

#include "app/profile_ticker.h"
#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "dialogs/tip_manager.h"
#include "dialogs/dialog_components.h"
#include "garage/garage_components.h"
#include "garage/sale/car_sale_dlg.h"
#include "garage/select/ui_select_match.h"
#include "garage/ui/ui_components.h"
#include "garage/upgrade/upgrade_panel.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/builtin_components.h"
#include "platform/physics/physics.h"
#include "platform/render/render_system.h"
#include "platform/sdk/sdk_card_preview.h"
#include "platform/ui/ui_system.h"
#include "presentation/presentation_components.h"
#include "race/director/race_scene.h"
#include "race/items/item.h"
#include "race/shop/autoplay_collect.h"
#include "race/track/track_builder.h"
#include "race/upgrade/upgrade_car_dlg.h"
#include "vehicle/car_controller.h"

// A new module needs its own call here as well as its include; compiling the module alone does not
// put its names in the registry.
void registerAllComponents() {
  sl::registerCoreComponents();
  // One line per module below.
  sl::registerAudioComponents();
  sl::registerRenderComponents();
  sl::registerPhysicsComponents();
  sl::registerAnimComponents();
  sl::registerUIComponents();
  registerTrackComponents();
  registerConfigComponents();
  registerCoreGameComponents();
  sl::registerSdkComponents();
  registerVehicleComponents();
  registerPresentationComponents();
  registerUIPanelComponents();
  registerTipManager();
  registerDialogComponents();
  // Adds ProfileTicker, the probe that the profile test scene uses.
  registerAppComponents();
  registerRaceComponents();
  registerItemComponents();
  registerRaceShopComponents();
  registerGarageComponents();
  registerUpgradeCarDlg();
  registerSelectComponents();
  registerCarSaleDlg();
  registerUpgradePanel();
}
