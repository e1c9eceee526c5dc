// Keeps the race HUD out from under the platform's ad banner. The banner is a
// strip at the bottom centre (OrvexSdk::BannerRect) that stays up through a
// race unless the player bought the ads away. While it shows, every widget
// anchored to the bottom of the screen whose columns it shares is raised just
// above it; when it goes, they drop back to their designed places. The strip
// is narrow enough that only the speedometer moves at any screen shape: the
// thumbs' buttons in the bottom corners stay where the hands expect them.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace sl {
class UICanvas;
}

class HudBannerRoom : public sl::Component {
 public:
  static constexpr float kGap = 8;  // canvas units left between the banner and a raised widget

  // The bottom-anchored widgets under `base` (its children, and the children
  // of its full-screen groups such as the control sets, hidden ones too).
  void watch(sl::SceneObject& base);
  // Places the watched widgets for a canvas `canvas` units large with the
  // banner covering `banner` (null: no banner).
  void fit(sl::Vec2 canvas, const sl::UIRect* banner);

  // The rectangle a widget anchored at one point of a full-screen parent
  // covers, on a canvas `canvas` units large, with its anchored y at `y`.
  static sl::UIRect placed(const sl::RectTransform& rt, sl::Vec2 canvas, float y);
  // How far a widget covering `widget` must rise to clear `banner` by kGap
  // (0 when they share no column or it already clears it).
  static float lift(const sl::UIRect& widget, const sl::UIRect& banner);

 protected:
  void update() override;

 private:
  struct Widget {
    sl::Ref<sl::RectTransform> rt;
    float designY = 0;
  };
  void add(sl::SceneObject& o);
  std::vector<Widget> widgets_;
  sl::Ref<sl::UICanvas> canvasRef_;
  bool shown_ = false;
  sl::Vec2 canvas_{0};  // the canvas size the widgets were last placed for
};

void registerHudBannerRoom();
