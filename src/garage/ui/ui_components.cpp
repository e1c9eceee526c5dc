/*
 * Ties component names to their C++ types in the global registry, so layouts can create them by
 * name.
 */
#include "garage/ui/ui_components.h"

#include "garage/ui/animator_controler.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/button_to_gray.h"
#include "garage/ui/panel_showcase.h"
#include "garage/ui/test_dlg_anim.h"
#include "garage/ui/ui_button.h"
#include "garage/ui/ui_fade_image.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/core/registry.h"

// Must run before a layout using these names is loaded. The strings belong to the layout format:
// changing one breaks the layouts that contain it.
void registerUIPanelComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<BaseUI>("BaseUI");
  r.add<BasePopupUI>("BasePopupUI");
  r.add<AnimatorControler>("AnimatorControler");
  r.add<UIDataCart>("UIDataCart");
  r.add<UIButton>("UIButton");
  r.add<UIProgressBar>("UIProgressBar");
  r.add<UIFadeImage>("UIFadeImage");
  r.add<ButtonToGray>("ButtonToGray");
  r.add<TestDlgAnim>("TestDlgAnim");
  r.add<PanelShowcase>("PanelShowcase");
}
