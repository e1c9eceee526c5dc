// The shipped layouts on screens of other shapes than the 1280 x 720 they are
// drawn for: a 4:3 tablet, 21:9 and 19.5:9 phones, a tall 16:9 one. Every
// visible element stays on screen, and the elements anchored to opposite
// corners and edges (the HUD's top bar and touch buttons, the garage's car
// panels and menu) never slide over each other. With the platform's ad
// banner up, no race HUD element lies under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"
#include "race/hud/hud_banner_room.h"

namespace {

struct Shape {
  const char* name;
  float w, h;
};
constexpr Shape kShapes[] = {
    {"16:9", 1280, 720},   {"4:3", 1024, 768},       {"21:9", 1680, 720},
    {"19.5:9", 1560, 720}, {"tall 16:9", 1080, 608},
};

struct Layout {
  const char* name;
  std::vector<std::vector<const char*>> apart;  // groups whose members must not overlap
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> l = {
      {"GameUI",
       {{"BaseUI/TitleLeft", "BaseUI/TitleCenter", "BaseUI/TitleRight", "BaseUI/BtnControl",
         "BaseUI/BtnCamera", "BaseUI/BtnPause", "BaseUI/MiniMap"},
        {"BaseUI/Control-Touch/BtnL", "BaseUI/Control-Touch/BtnR", "BaseUI/Control-Touch/BtnBrakeL",
         "BaseUI/Control-Touch/BtnBrakeR", "BaseUI/Control-Touch/BtnNitroL", "BaseUI/Control-Touch/BtnNitroR",
         "BaseUI/Speedo"},
        {"BaseUI/Control-Tilt/BtnBrakeR", "BaseUI/Control-Tilt/BtnNitroL", "BaseUI/Speedo"}}},
      {"UIGarage",
       {{"CarTitle", "CarArgument", "OperateMenu/Btn-Left", "OperateMenu/Btn-Right", "OperateMenu/MenuList"},
        {"TOP/BG", "CarArgument", "OperateMenu/MenuList"}}},
      {"UIMainMenu", {{"Band", "BtnStart", "BtnSetting", "Hint"}}},
  };
  return l;
}

bool overlap(const sl::UIRect& a, const sl::UIRect& b) {
  constexpr float kTouching = 0.5f;  // units: edges that meet are fine
  return a.min.x < b.max.x - kTouching && b.min.x < a.max.x - kTouching && a.min.y < b.max.y - kTouching &&
         b.min.y < a.max.y - kTouching;
}

// Every drawn element under `o` that is active: its bounds against the canvas.
void checkOnScreen(sl::SceneObject& o, sl::Vec2 canvas, const std::string& path) {
  if (!o.activeInHierarchy()) return;
  auto* rt = o.getComponent<sl::RectTransform>();
  if (rt && o.getComponent<sl::Graphic>()) {
    constexpr float kSlack = 1;
    const sl::UIRect b = rt->canvasBounds();
    EXPECT_TRUE(b.min.x >= -kSlack && b.min.y >= -kSlack && b.max.x <= canvas.x + kSlack &&
                b.max.y <= canvas.y + kSlack)
        << path << " lies off screen: (" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y
        << ") on a canvas of " << canvas.x << " x " << canvas.y;
  }
  for (sl::Transform* c : o.transform().children())
    checkOnScreen(c->object(), canvas, path + "/" + c->object().name());
}

void checkApart(sl::SceneObject& root, const Layout& layout) {
  for (const auto& group : layout.apart) {
    for (size_t i = 0; i < group.size(); ++i) {
      sl::SceneObject* a = root.find(group[i]);
      ASSERT_NE(a, nullptr) << group[i];
      for (size_t j = i + 1; j < group.size(); ++j) {
        sl::SceneObject* b = root.find(group[j]);
        ASSERT_NE(b, nullptr) << group[j];
        EXPECT_FALSE(overlap(a->getComponent<sl::RectTransform>()->canvasBounds(),
                             b->getComponent<sl::RectTransform>()->canvasBounds()))
            << group[i] << " overlaps " << group[j];
      }
    }
  }
}

// Every drawn, active element under `o` clear of `banner`.
void checkClearOf(sl::SceneObject& o, const sl::UIRect& banner, const std::string& path) {
  if (!o.activeInHierarchy()) return;
  auto* rt = o.getComponent<sl::RectTransform>();
  if (rt && o.getComponent<sl::Graphic>()) {
    const sl::UIRect b = rt->canvasBounds();
    EXPECT_FALSE(overlap(b, banner)) << path << " lies under the banner: (" << b.min.x << ", " << b.min.y
                                     << ")-(" << b.max.x << ", " << b.max.y << ")";
  }
  for (sl::Transform* c : o.transform().children())
    checkClearOf(c->object(), banner, path + "/" + c->object().name());
}

struct Screen {
  sl::World world;
  sl::UISystem* ui = nullptr;
  sl::UICanvas* canvas = nullptr;
  sl::SceneObject* root = nullptr;

  Screen(const Shape& shape, const char* layout) {
    ui = world.addSystem(std::make_unique<sl::UISystem>(world));
    ui->setScreenSize({shape.w, shape.h});
    sl::SceneObject* canvasObj = world.createObject("Canvas");
    canvas = canvasObj->addComponent<sl::UICanvas>();
    root = sl::loadLayout(world, layout, &canvasObj->transform());
    if (!root) return;
    root->setActive(true);  // some layouts ship hidden and are shown by their screen
    ui->layoutNow();
  }
};

}  // namespace

TEST(ScreenShapes, LayoutsStayOnScreenAndApartOnEveryShape) {
  for (const Layout& layout : layouts()) {
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(layout.name) + " at " + shape.name);
      Screen screen(shape, layout.name);
      ASSERT_NE(screen.root, nullptr);
      const sl::Vec2 size = screen.canvas->size();
      // The canvas keeps the 1280 x 720 the layouts are drawn for in both directions.
      EXPECT_GE(size.x, 1280 - 0.5f);
      EXPECT_GE(size.y, 720 - 0.5f);
      checkOnScreen(*screen.root, size, layout.name);
      checkApart(*screen.root, layout);
    }
  }
}

// The race HUD with the banner up, both control sets shown: the widgets it
// would cover (the speedometer) rise above it, and still clear the rest.
TEST(ScreenShapes, TheBannerCoversNoRaceHudElementOnAnyShape) {
  const Layout& hud = layouts()[0];
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Screen screen(shape, hud.name);
    ASSERT_NE(screen.root, nullptr);
    sl::SceneObject* base = screen.root->find("BaseUI");
    ASSERT_NE(base, nullptr);
    base->find("Control-Tilt")->setActive(true);
    auto* room = screen.root->addComponent<HudBannerRoom>();
    room->watch(*base);
    const sl::Vec2 size = screen.canvas->size();
    const sl::UIRect banner = sl::PlatformSdk::bannerRect(size);
    room->fit(size, &banner);
    screen.ui->layoutNow();
    checkClearOf(*base, banner, "BaseUI");
    checkOnScreen(*base, size, "BaseUI");
    checkApart(*screen.root, hud);
    // Gone again, the banner leaves every widget where it was drawn.
    room->fit(size, nullptr);
    screen.ui->layoutNow();
    EXPECT_NEAR(base->find("Speedo")->getComponent<sl::RectTransform>()->canvasBounds().min.y, 14, 0.5f);
  }
}
