// The race HUD's full-screen flashes (the count-down and the finish) and the
// finish effects in front of the camera at game over.
#include <string>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_tweens.h"
#include "race/hud/game_ui.h"

void GameUI::showWhiteBgMask(float delayShow, float showTime, Action showComplete, float delayHide,
                             float hideTime, Action hideComplete) {
  if (!bgMask) {
    // No mask in the layout: the timing still runs, so the count-down goes on.
    RaceHud::showWhiteBgMask(delayShow, showTime, std::move(showComplete), delayHide, hideTime,
                             std::move(hideComplete));
    return;
  }
  flash(sl::Color(1, 1, 1, 0), true, delayShow, showTime, std::move(showComplete), delayHide, hideTime,
        std::move(hideComplete));
}

void GameUI::showBlackBgMask(float delayShow, float showTime, Action showComplete, float delayHide,
                             float hideTime, Action hideComplete) {
  if (!bgMask) return;
  flash(sl::Color(0, 0, 0, 0), false, delayShow, showTime, std::move(showComplete), delayHide, hideTime,
        std::move(hideComplete));
}

// Fades the mask in from `clear` (transparent) to opaque, holds, fades it out.
// The waits are tweens on the mask, so a new flash (or the mask's end) cancels
// a pending one.
void GameUI::flash(const sl::Color& clear, bool hideAtEnd, float delayShow, float showTime,
                   Action showComplete, float delayHide, float hideTime, Action hideComplete) {
  sl::Image* mask = bgMask.get();
  sl::tween::killAll(*mask);
  sl::Ref<sl::Image> weak = bgMask;
  sl::tween::delay(*mask, delayShow).onComplete([=] {
    sl::Image* m = weak.get();
    if (!m) return;
    m->color = clear;
    m->object().setActive(true);
    sl::Color opaque = clear;
    opaque.a = 1;
    sl::uitween::color(*m, opaque, showTime).onComplete([=] {
      if (showComplete) showComplete();
      sl::Image* m2 = weak.get();
      if (!m2) return;
      sl::uitween::color(*m2, clear, hideTime).setDelay(delayHide).onComplete([=] {
        // Hidden before the callback: a callback that starts the next flash keeps it.
        if (sl::Image* m3 = weak.get(); m3 && hideAtEnd) m3->object().setActive(false);
        if (hideComplete) hideComplete();
      });
    });
  });
}

void GameUI::showCompleteFx(const std::vector<std::string>& effects) {
  sl::Camera* cam = sl::Camera::main();
  sl::SceneObject* fxPos = cam ? cam->object().find("FxPos") : nullptr;
  if (!fxPos || effects.empty()) return;
  fxPos->setActive(true);
  const std::vector<sl::Transform*> points = fxPos->transform().children();
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    const std::string& name = effects[sl::Random::global().range(0, static_cast<int>(effects.size()))];
    if (sl::SceneObject* fx = world().instantiate(name, *it)) {
      fx->transform().setLocalPosition(sl::Vec3(0));
      fx->setActive(true);
    }
  }
}
