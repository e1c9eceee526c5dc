// The shipped panel data: the showcase layout builds with its element names,
// its results popup runs the show/hide protocol on the real clips' keyframe
// events, every icon the screens name is in the atlas, and the display face
// loads for the numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "garage/ui/animator_controler.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/ui_progress_bar.h"
#include "platform/render/canvas.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using namespace sl;

struct Showcase : ::testing::Test {
  World world;
  SceneObject* root = nullptr;
  Showcase() {
    UISystem::of(world).setScreenSize({1280, 720});
    SceneObject* canvas = world.createObject("Canvas");
    canvas->addComponent<UICanvas>();
    root = loadLayout(world, "PanelShowcase", &canvas->transform());
  }
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += 1.f / 60) world.frame(1.f / 60);
  }
};

TEST_F(Showcase, ResultsPopupShowsOnTheLastEntranceAndHidesOnTheLastExit) {
  ASSERT_NE(root, nullptr);
  frames(0.05f);  // starts: the showcase shows its popup
  auto* dlg = root->find("Dialog")->getComponent<BasePopupUI>();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isShow);
  EXPECT_TRUE(dlg->isDelay);
  EXPECT_TRUE(root->find("Mask")->activeSelf());
  auto* next = root->find("Dialog/BtnNext")->getComponent<AnimatorControler>();
  ASSERT_NE(next, nullptr);
  EXPECT_FLOAT_EQ(next->进场动画延时, 0.7f);  // designer fields by their own names
  EXPECT_TRUE(next->最后一个进场动画);
  EXPECT_EQ(next->界面.get(), dlg);
  frames(1.3f);  // 0.7 s delay + the 0.45 s entrance clip
  EXPECT_FALSE(dlg->isDelay);
  EXPECT_EQ(next->当前状态, 动画状态::普通状态);

  auto* btn = root->find("Dialog/BtnNext");
  Vec2 c = UISystem::of(world).screenPointOf(*btn->getComponent<RectTransform>());
  UISystem::of(world).pointerDown(0, c);
  UISystem::of(world).pointerUp(0, c);
  EXPECT_FALSE(root->find("Mask")->activeSelf());  // the mask goes first
  EXPECT_TRUE(dlg->isDelay);
  frames(0.5f);
  EXPECT_FALSE(dlg->isShow);
  EXPECT_FALSE(root->find("Dialog")->activeSelf());
}

TEST_F(Showcase, StatBarsColourByRatio) {
  frames(0.05f);
  const Color expect[] = {UIProgressBar::kGreen, UIProgressBar::kGreen, UIProgressBar::kOrange,
                          UIProgressBar::kRed};
  int i = 0;
  for (const char* name : {"TopSpeed", "Acc", "Nitro", "Handle"}) {
    SceneObject* bar = root->find(std::string("Car/Stats/") + name + "/Bar");
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_EQ(bar->find("Fill")->getComponent<Image>()->color, expect[i++]) << name;
  }
}

TEST(UIArt, AtlasHoldsEveryIconAndSlicedBackgroundsCarryBorders) {
  for (const char* n :
       {"coin",    "diamond",    "star",       "star_empty",  "lock",           "trophy",  "gear",
        "check",   "close",      "plus",       "back",        "class_D",        "class_C", "class_B",
        "class_A", "class_S",    "arrow_left", "arrow_right", "brake",          "nitro",   "pause",
        "camera",  "mode_touch", "mode_tilt",  "btn_round",   "btn_round_nitro"})
    EXPECT_NE(SpriteAtlas::find(std::string("ui/icons/") + n), nullptr) << n;
  for (const char* n :
       {"panel", "panel_light", "btn_green", "btn_blue", "btn_orange", "btn_red", "btn_gray"}) {
    const Sprite* s = SpriteAtlas::find(std::string("ui/icons/") + n);
    ASSERT_NE(s, nullptr) << n;
    EXPECT_TRUE(s->sliced()) << n;
    EXPECT_LT(s->border.x + s->border.z, s->size.x) << n;
  }
}

TEST(UIArt, DisplayFaceHasTheDigitsAndTitleLetters) {
  auto font = Font::get("fonts/BebasNeue-Bold.otf", 48);
  ASSERT_NE(font, nullptr);
  const Glyph& box = font->glyph(U'\uE000');  // a private-use code point: the replacement box
  for (char32_t cp : U"0123456789:,.+/ABCDEFGHIJKLMNOPQRSTUVWXYZ") {
    if (!cp) break;
    const Glyph& g = font->glyph(cp);
    EXPECT_GT(g.advance, 0) << static_cast<int>(cp);
    EXPECT_FALSE(g.size == box.size && g.advance == box.advance && g.uv == box.uv) << static_cast<int>(cp);
  }
}

}  // namespace
