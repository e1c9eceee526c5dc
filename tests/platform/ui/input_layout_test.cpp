#include <gtest/gtest.h>

#include <utility>

#include "platform/anim/animator.h"
#include "platform/core/builtin_components.h"
#include "platform/ui/ui_layout.h"
#include "support/alloc_counter.h"
#include "ui_fixture.h"

using namespace sl;
using uitest::UIFixture;

namespace {
struct FieldFixture : UIFixture {
  SceneObject* fieldObj = imageElement("Name", nullptr, {0, 0}, {400, 60});
  SceneObject* textObj = element("Text", fieldObj, {0, 0}, {380, 60});
  InputField* field = nullptr;
  std::vector<std::string> ended;
  FieldFixture() {
    textObj->addComponent<Text>();
    fieldObj->setActive(false);
    field = fieldObj->addComponent<InputField>();
    field->textComponent = textObj->getComponent<Text>()->ref<Text>();
    field->maxLength = 5;
    fieldObj->setActive(true);
    field->onEndEdit.add([this](const std::string& s) { ended.push_back(s); });
  }
};
}  // namespace

TEST_F(FieldFixture, TypesUtf8AtTheCaretUpToMaxLength) {
  field->insert("ignored: not focused");
  EXPECT_EQ(field->text(), "");
  tap(centre(fieldObj));
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(ui.focus(), field);
  ui.textInput("Zoë");
  ui.textInput("\n");  // control characters never enter a one-line field
  EXPECT_EQ(field->text(), "Zoë");
  ui.keyDown(UIKey::Left);
  ui.keyDown(UIKey::Backspace);  // removes the 'o', leaving the two-byte 'ë' whole
  EXPECT_EQ(field->text(), "Zë");
  ui.keyDown(UIKey::End);
  ui.textInput("日本語です");  // five characters fit, then the limit stops it
  EXPECT_EQ(field->text(), "Zë日本語");
  EXPECT_EQ(utf8Length(field->text()), 5u);
  EXPECT_EQ(textObj->getComponent<Text>()->text, "Zë日本語");
  ui.keyDown(UIKey::Backspace);
  EXPECT_EQ(field->text(), "Zë日本");
  // A tap elsewhere ends the edit once.
  tap({10, 10});
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "Zë日本");
  ui.textInput("x");
  EXPECT_EQ(field->text(), "Zë日本");
}

TEST_F(FieldFixture, ReturnEndsTheEditAndSetTextClips) {
  tap(centre(fieldObj));
  ui.keyDown(UIKey::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended.size(), 1u);
  field->setText("abcdefgh");
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(UIFixture, AnchorsPivotAndCanvasScale) {
  ui.setScreenSize({2560, 1440});  // twice the reference: everything doubles
  SceneObject* bar = element("TOP", nullptr, {0, 0}, {0, 100});
  auto* rt = bar->getComponent<RectTransform>();
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  SceneObject* back = element("BtnBack", bar, {-100, 0}, {160, 60}, {1, 0.5f});
  ui.layoutNow();
  EXPECT_FLOAT_EQ(canvas->scale(), 2);
  EXPECT_FLOAT_EQ(rt->width(), 1280);  // stretched across the canvas
  Vec2 topLeft = ui.screenPointOf(*rt, {0, 1});
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  EXPECT_NEAR(topLeft.y, 0, 1e-3);
  Vec2 c = centre(back);
  EXPECT_NEAR(c.x, 2560 - 200, 1e-2);
  EXPECT_NEAR(c.y, 100, 1e-2);
  // Scale and rotation about the pivot; hit tests follow.
  back->addComponent<Image>();
  back->transform().setLocalScale(Vec3(0.5f, 0.5f, 1));
  EXPECT_NE(ui.raycast(c + Vec2(100, 0)), back);  // outside the shrunk button (half width 80 px)
  EXPECT_EQ(ui.raycast(c + Vec2(60, 0)), back);
  back->transform().setLocalEulerAngles(Vec3(0, 0, 90));
  EXPECT_EQ(ui.raycast(c + Vec2(0, 70)), back);  // 160 wide now runs up and down
  // A wider screen at match 0.5 keeps the reference's area balance.
  UICanvas wide;
  wide.expand = false;
  wide.match = 0.5f;
  EXPECT_NEAR(wide.scaleFor({2560, 720}), std::sqrt(2.f), 1e-4);
  wide.match = 1;
  EXPECT_NEAR(wide.scaleFor({2560, 720}), 1, 1e-4);
  // Expanding (the default) keeps the reference in both directions: the
  // shorter side of the screen sets the scale, the longer one gains units.
  UICanvas expanding;
  for (auto [screen, scale] : {std::pair{Vec2(2560, 720), 1.f},
                               {Vec2(1024, 768), 0.8f},
                               {Vec2(1560, 720), 1.f},
                               {Vec2(2560, 1440), 2.f}}) {
    EXPECT_NEAR(expanding.scaleFor(screen), scale, 1e-4) << screen.x << "x" << screen.y;
    EXPECT_GE(screen.x / scale, 1280 - 1e-2);
    EXPECT_GE(screen.y / scale, 720 - 1e-2);
  }
}

TEST(UILayoutFile, UITestLayoutBuildsWithItsContractNames) {
  registerCoreComponents();
  registerAnimComponents();
  registerUIComponents();
  World world;
  UISystem::of(world).setScreenSize({1280, 720});
  SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<UICanvas>();
  SceneObject* root = loadLayout(world, "UITest", &canvas->transform());
  ASSERT_NE(root, nullptr);
  for (const char* path : {"TOP/BG/BtnBack", "Panel/BtnPlay", "Panel/Toggles/T1", "Panel/Slider",
                           "Panel/Name", "List/Viewport/Content/Item11", "Popup"})
    EXPECT_NE(root->find(path), nullptr) << path;
  // References inside the file point into this copy.
  auto* toggle = root->find("Panel/Toggles/T1")->getComponent<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->group.get(), root->find("Panel/Toggles")->getComponent<ToggleGroup>());
  // Its back button takes a tap at its centre.
  auto* back = root->find("TOP/BG/BtnBack");
  int clicks = 0;
  back->getComponent<Button>()->onClick.add([&](Button&) { ++clicks; });
  Vec2 c = UISystem::of(world).screenPointOf(*back->getComponent<RectTransform>());
  UISystem::of(world).pointerDown(0, c);
  UISystem::of(world).pointerUp(0, c);
  EXPECT_EQ(clicks, 1);
}

TEST(UILayoutFile, PaintingAStillScreenAllocatesNothing) {
  registerCoreComponents();
  registerAnimComponents();
  registerUIComponents();
  World world;
  UISystem& ui = UISystem::of(world);
  ui.setScreenSize({1280, 720});
  SceneObject* canvasObj = world.createObject("Canvas");
  canvasObj->addComponent<UICanvas>();
  loadLayout(world, "UITest", &canvasObj->transform());
  Canvas canvas;
  canvas.setScreenSize({1280, 720});
  for (int i = 0; i < 3; ++i) {  // warm: glyphs rasterised, storage grown
    world.frame(1.f / 60);
    ui.paint(canvas);
    canvas.clear();
  }
  testutil::AllocCounter count;
  for (int i = 0; i < 5; ++i) {
    world.frame(1.f / 60);
    ui.paint(canvas);
    canvas.clear();
  }
  EXPECT_EQ(count.stop(), 0u);
}
