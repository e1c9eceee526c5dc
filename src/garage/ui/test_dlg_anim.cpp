/*
 * Builds a small canvas in code with two buttons that act on the panel in testDlg. start() creates
 * the objects, each press looks the panel up again, and update() shows the overlay only while the
 * panel exists and keeps the captions in step with its name.
 */
#include "garage/ui/test_dlg_anim.h"

#include "garage/ui/base_ui.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {
constexpr float kLeft = 100, kWidth = 150, kHeight = 30;  // canvas units from the top-left
constexpr int kOverlayOrder = 1000;                       // above every screen
}  // namespace

void TestDlgAnim::readFields(sl::FieldReader& r) { r.field("testDlg", testDlg); }

void TestDlgAnim::start() {
  sl::SceneObject* o = world().createObject("TestDlgAnimOverlay", &transform());
  o->addComponent<sl::UICanvas>()->sortOrder = kOverlayOrder;
  // Must be set before addButton(), which parents each button to the overlay.
  overlay_ = o->ref();
  // The tops 100 and 140 with a height of 30 leave a gap of 10 between the buttons. The lambdas
  // capture nothing, so they convert to plain function pointers.
  showLabel_ = addButton("BtnShow", 100, [](BaseUI& p) { p.testShowAnim(); })->ref<sl::Text>();
  hideLabel_ = addButton("BtnHide", 140, [](BaseUI& p) { p.hide(nullptr); })->ref<sl::Text>();
}

sl::Text* TestDlgAnim::addButton(const char* name, float top, void (*press)(BaseUI&)) {
  sl::SceneObject* b = world().createObject(name, &overlay_.get()->transform());
  auto* rt = b->addComponent<sl::RectTransform>();
  rt->setAnchors({0, 1});
  rt->pivot = {0, 1};
  // Anchor and pivot are the top-left corner and y grows upwards, so a top of 100 becomes -100.
  rt->anchoredPosition = {kLeft, -top};
  rt->sizeDelta = {kWidth, kHeight};
  b->addComponent<sl::Image>()->color = sl::Color(0.1f, 0.12f, 0.18f, 0.85f);
  b->addComponent<sl::Button>()->onClick.add([this, press](sl::Button&) {
    if (BaseUI* p = testDlg.get()) press(*p);
  });
  sl::SceneObject* l = world().createObject("Label", &b->transform());
  auto* lrt = l->addComponent<sl::RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  // With the anchors at opposite corners, a zero sizeDelta makes the label exactly fill the
  // button.
  lrt->sizeDelta = {0, 0};
  auto* t = l->addComponent<sl::Text>();
  t->fontSize = 16;
  t->alignment = sl::TextAnchor::MiddleCenter;
  return t;
}

void TestDlgAnim::update() {
  sl::SceneObject* o = overlay_.get();
  if (!o) return;
  BaseUI* p = testDlg.get();
  // Only the overlay is switched, not this component's own object, so update() keeps running and
  // can bring it back.
  if (o->activeSelf() != (p != nullptr)) o->setActive(p != nullptr);
  if (!p) return;
  const std::string& n = p->object().name();
  if (sl::Text* t = showLabel_.get()) t->setText("Show " + n);
  if (sl::Text* t = hideLabel_.get()) t->setText("Hide " + n);
}
