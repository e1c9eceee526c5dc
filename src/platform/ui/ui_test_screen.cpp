/*
 * Wires up a test layout so that each kind of widget shows a visible reaction. start() looks up
 * elements by child path and subscribes handlers, which write their results into text labels, many
 * of them through say(). An element missing from the layout is mostly skipped, while one that
 * lacks its expected component raises a DataError naming the file and path. The popup adds a loop
 * through its animator, whose events come back through a relay component and are counted.
 */
#include "platform/ui/ui_test_screen.h"

#include "platform/anim/animator.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace sl {

namespace {
// Forwards the animator events of the object it sits on.
class AnimEventRelay : public Component, public AnimEventListener {
 public:
  // Filled in by wirePopup; events that arrive while it is empty are ignored.
  std::function<void(const AnimEvent&)> relay;
  void handleAnimEvent(const AnimEvent& e) override {
    if (relay) relay(e);
  }
};

// An object without a source file gives an empty name, so error reporting does not dereference
// null.
std::string fileOf(const SceneObject& o) { return o.source().file ? *o.source().file : std::string(); }
}  // namespace

// A null element gives null, which lets callers treat it as optional. The type string serves only
// the error message and must be kept in step with C by hand.
template <class C>
C* UITestScreen::part(SceneObject* element, const char* type) const {
  if (!element) return nullptr;
  C* c = element->getComponent<C>();
  if (!c)
    throw DataError::at(fileOf(*element), element->path(), "components",
                        std::string("the element has no ") + type + " component");
  return c;
}

template <class C>
C* UITestScreen::part(const char* path, const char* type) const {
  return part<C>(object().find(path), type);
}

Text* UITestScreen::label(const char* path) const { return part<Text>(path, "Text"); }

void UITestScreen::say(const std::string& s) const {
  if (Text* t = label("Panel/Echo")) t->setText(s);
}

void UITestScreen::start() {
  wireButtons();
  wireInputs();
  wirePopup();
}

void UITestScreen::wireButtons() {
  if (auto* b = part<Button>("Panel/BtnPlay", "Button"))
    b->onClick.add([this](Button&) {
      ++clicks;
      if (Text* t = label("Panel/ClickCount")) t->setText("Clicks: " + std::to_string(clicks));
    });
  if (auto* b = part<Button>("TOP/BG/BtnBack", "Button"))
    b->onClick.add([this](Button& btn) { say("Pressed " + btn.object().name()); });
  SceneObject* content = object().find("List/Viewport/Content");
  // A missing Content ends the loop at once, and rows without a Button are passed over. Rows added
  // later get no handler.
  for (size_t i = 0; content && i < content->transform().childCount(); ++i)
    if (auto* b = content->transform().child(i)->object().getComponent<Button>())
      b->onClick.add([this](Button& btn) { say("Picked " + btn.object().name()); });
}

void UITestScreen::wireInputs() {
  if (auto* s = part<Slider>("Panel/Slider", "Slider"))
    s->onValueChanged.add([this](float v) {
      // Adding 0.5 before the cast rounds to the nearest percent: 0.456 becomes 46.1 and shows as
      // 46%.
      if (Text* t = label("Panel/SliderValue"))
        t->setText("Volume " + std::to_string(int(v * 100 + 0.5f)) + "%");
    });
  if (auto* g = object().find("Panel/Toggles"))
    for (size_t i = 0; i < g->transform().childCount(); ++i) {
      SceneObject& o = g->transform().child(i)->object();
      Text* name = part<Text>(o.find("Label"), "Text");
      if (!name) throw DataError::at(fileOf(o), o.path(), "children", "a toggle needs a \"Label\"");
      // No null check is needed: the element exists, so part either returns the Toggle or throws.
      // The handler keeps the label's pointer, so the label must live as long as the toggle can
      // fire.
      part<Toggle>(&o, "Toggle")->onValueChanged.add([this, name](bool on) {
        // Reacts only to switching on, so a toggle going off does not overwrite the echo.
        if (on) say("Difficulty: " + name->text);
      });
    }
  if (auto* f = part<InputField>("Panel/Name", "InputField"))
    f->onValueChanged.add([this](const std::string& s) { say("Hello, " + s); });
  // The nitro bar breathes on an endless yoyo tween.
  if (Image* img = part<Image>("Panel/NitroBar/Fill", "Image")) {
    tween::floatTo(
        img, [img] { return img->fillAmount; }, [img](float v) { img->fillAmount = v; }, 1.f, 1.2f)
        .setEase(Ease::InOutSine)
        .setLoops(-1, LoopType::Yoyo);
  }
}

void UITestScreen::wirePopup() {
  SceneObject* popup = object().find("Popup");
  if (!popup) return;
  auto* anim = part<Animator>(popup, "Animator");
  // Attached before State is first set below, so that the first entrance is counted too.
  auto* relay = popup->addComponent<AnimEventRelay>();
  relay->relay = [this](const AnimEvent& e) {
    // The name means "all entrance animations have finished playing" and must match the event's
    // text in the animation data exactly.
    if (e.name != "所有进场动画播放完毕") return;
    ++entrances;
    if (Text* t = label("Popup/Title")) t->setText("Entered " + std::to_string(entrances) + "x");
  };
  anim->setInteger("State", 1);
  if (auto* b = part<Button>("Popup/BtnReplay", "Button"))
    b->onClick.add([anim](Button&) {
      // Setting 4 and then 1 in one call would leave State at 1, with no change for the animator
      // to see; the delay keeps it at 4 in between.
      anim->setInteger("State", 4);
      tween::delay(anim, 0.4f).onComplete([anim] { anim->setInteger("State", 1); });
    });
}

}  // namespace sl
