/*
 * Fills stat bars with fixed sample values, then opens the sample dialog and hooks its buttons to
 * hide or replay it.
 */
#include "garage/ui/panel_showcase.h"

#include "garage/ui/base_ui.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace {
constexpr const char* kStats[] = {"Car/Stats/TopSpeed/Bar", "Car/Stats/Acc/Bar", "Car/Stats/Nitro/Bar",
                                  "Car/Stats/Handle/Bar"};
// Paired with kStats by index, so both arrays need the same length and order: 64 goes to the Acc
// bar.
constexpr float kValues[] = {82, 64, 45, 26};  // green, green, orange, red
}  // namespace

void PanelShowcase::start() {
  fillStats();
  wireDialog();
}

void PanelShowcase::fillStats() {
  for (size_t i = 0; i < std::size(kStats); ++i)
    if (sl::SceneObject* o = object().find(kStats[i]))
      if (auto* bar = o->getComponent<UIProgressBar>()) {
        // The maximum goes in first, so 82 is set on a bar that already has its range of 100.
        bar->MaxValue(100);
        bar->setValueNoTween(kValues[i], true);
      }
}

void PanelShowcase::wireDialog() {
  sl::SceneObject* d = object().find("Dialog");
  auto* dlg = d ? d->getComponent<BaseUI>() : nullptr;
  if (!dlg) return;
  dlg->show(nullptr);
  // The handlers hold a plain pointer to the dialog, which works because these buttons sit under
  // the dialog's own object.
  for (const char* path : {"Dialog/BtnClose", "Dialog/BtnNext"})
    if (sl::SceneObject* b = object().find(path))
      b->getComponent<sl::Button>()->onClick.add([dlg](sl::Button&) { dlg->hide(nullptr); });
  if (sl::SceneObject* b = object().find("Dialog/BtnRestart"))
    b->getComponent<sl::Button>()->onClick.add([dlg](sl::Button&) { dlg->testShowAnim(); });
}
