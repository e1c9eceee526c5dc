#include "platform/ui/ui_test_screen.h"

#include "platform/anim/animator.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace sl {

namespace {
// Forwards the animator events of the object it sits on.
class AnimEventRelay : public Component, public AnimEventListener {
 public:
  std::function<void(const AnimEvent&)> relay;
  void handleAnimEvent(const AnimEvent& e) override {
    if (relay) relay(e);
  }
};
}  // namespace

Text* UITestScreen::label(const char* path) const {
  SceneObject* o = object().find(path);
  return o ? o->getComponent<Text>() : nullptr;
}

void UITestScreen::say(const std::string& s) const {
  if (Text* t = label("Panel/Echo")) t->setText(s);
}

void UITestScreen::start() {
  wireButtons();
  wireInputs();
  wirePopup();
}

void UITestScreen::wireButtons() {
  if (auto* b = object().find("Panel/BtnPlay"))
    b->getComponent<Button>()->onClick.add([this](Button&) {
      ++clicks;
      if (Text* t = label("Panel/ClickCount")) t->setText("Clicks: " + std::to_string(clicks));
    });
  if (auto* b = object().find("TOP/BG/BtnBack"))
    b->getComponent<Button>()->onClick.add([this](Button& btn) { say("Pressed " + btn.object().name()); });
  SceneObject* content = object().find("List/Viewport/Content");
  for (size_t i = 0; content && i < content->transform().childCount(); ++i)
    if (auto* b = content->transform().child(i)->object().getComponent<Button>())
      b->onClick.add([this](Button& btn) { say("Picked " + btn.object().name()); });
}

void UITestScreen::wireInputs() {
  if (auto* s = object().find("Panel/Slider"))
    s->getComponent<Slider>()->onValueChanged.add([this](float v) {
      if (Text* t = label("Panel/SliderValue"))
        t->setText("Volume " + std::to_string(int(v * 100 + 0.5f)) + "%");
    });
  if (auto* g = object().find("Panel/Toggles"))
    for (size_t i = 0; i < g->transform().childCount(); ++i) {
      SceneObject& o = g->transform().child(i)->object();
      o.getComponent<Toggle>()->onValueChanged.add([this, &o](bool on) {
        if (on) say("Difficulty: " + o.find("Label")->getComponent<Text>()->text);
      });
    }
  if (auto* f = object().find("Panel/Name"))
    f->getComponent<InputField>()->onValueChanged.add([this](const std::string& s) { say("Hello, " + s); });
  // The nitro bar breathes on an endless yoyo tween.
  if (auto* fill = object().find("Panel/NitroBar/Fill")) {
    Image* img = fill->getComponent<Image>();
    tween::floatTo(
        img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, 1.f, 1.2f)
        .setEase(Ease::InOutSine)
        .setLoops(-1, LoopType::Yoyo);
  }
}

void UITestScreen::wirePopup() {
  SceneObject* popup = object().find("Popup");
  if (!popup) return;
  auto* anim = popup->getComponent<Animator>();
  auto* relay = popup->addComponent<AnimEventRelay>();
  relay->relay = [this](const AnimEvent& e) {
    if (e.name != "所有进场动画播放完毕") return;
    ++entrances;
    if (Text* t = label("Popup/Title")) t->setText("Entered " + std::to_string(entrances) + "x");
  };
  anim->setInteger("State", 1);
  if (auto* b = object().find("Popup/BtnReplay"))
    b->getComponent<Button>()->onClick.add([this, anim](Button&) {
      anim->setInteger("State", 4);
      tween::delay(anim, 0.4f).onComplete([anim] { anim->setInteger("State", 1); });
    });
}

}  // namespace sl
