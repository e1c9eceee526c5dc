/*
 * Builds element trees from JSON layout files, either by a direct call or when a UILayout
 * component awakes, and registers the UI components under the names that data files use.
 */
#include "platform/ui/ui_layout.h"

#include "platform/core/fields.h"
#include "platform/core/object_builder.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_test_screen.h"
#include "platform/ui/widgets.h"

namespace sl {

SceneObject* loadLayout(World& w, const std::string& name, Transform* parent) {
  std::string file = "ui/" + name + ".json";
  auto doc = Assets::loadJsonShared(file);
  return ObjectBuilder(w, file).buildOne(doc, *doc, parent);
}

void UILayout::readFields(FieldReader& r) { r.field("layout", layout); }

void UILayout::awake() {
  // An empty name builds nothing, and the root_ check keeps a second awake from adding the same
  // tree twice.
  if (layout.empty() || root_) return;
  root_ = loadLayout(world(), layout, &transform())->ref();
}

void registerUIComponents() {
  // These strings are a contract with the data: renaming one breaks the files that still use the
  // old name.
  auto& r = ComponentRegistry::instance();
  r.add<UICanvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<CanvasGroup>("CanvasGroup");
  r.add<RectMask>("RectMask");
  r.add<Button>("Button");
  r.add<Toggle>("Toggle");
  r.add<ToggleGroup>("ToggleGroup");
  r.add<Slider>("Slider");
  r.add<ScrollRect>("ScrollRect");
  r.add<InputField>("InputField");
  r.add<EventTrigger>("EventTrigger");
  r.add<UILayout>("UILayout");
  r.add<UITestScreen>("UITestScreen");
}

}  // namespace sl
