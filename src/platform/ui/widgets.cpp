/*
 * Turns presses, clicks and drags into widget state and shows that state on graphics and anchors.
 * Handlers check isInteractable first, then go through setIsOn or setValue, which store the value,
 * redraw and only then tell listeners. Toggles and their group call each other: a toggle joins on
 * enable and leaves on disable, and when one turns on the group switches the others off. Sliders
 * store a real value and derive a 0..1 position from it for drawing.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"

namespace sl {

// ---- Selectable -----------------------------------------------------------------

void Selectable::readFields(FieldReader& r) {
  r.field("interactable", interactable);
  r.field("targetGraphic", targetGraphic);
  r.field("normalColor", normalColor);
  r.field("pressedColor", pressedColor);
  r.field("disabledColor", disabledColor);
}

void Selectable::awake() {
  // A graphic named by the layout wins; the one on this object is only the fallback.
  if (!targetGraphic)
    if (Graphic* g = object().getComponent<Graphic>()) targetGraphic = g->ref<Graphic>();
  applyTint();
}

void Selectable::onDisable() {
  // A disabled widget must not come back still looking pressed.
  pressed_ = false;
  applyTint();
}

void Selectable::setInteractable(bool on) {
  interactable = on;
  if (!on) pressed_ = false;
  applyTint();
}

bool Selectable::isInteractable() const {
  if (!interactable) return false;
  // The walk starts at this object and goes up to the root, so one enabled group that is not
  // interactable blocks everything below it. Disabled groups are ignored.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (const CanvasGroup* g = o->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
      return false;
  return true;
}

void Selectable::applyTint() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  // Disabled wins over pressed. lateUpdate calls this too, so a change in a canvas group above
  // shows without anyone notifying the widget.
  g->tint = !isInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::onPointerDown(PointerEventData&) {
  pressed_ = isInteractable();
  applyTint();
}

void Selectable::onPointerUp(PointerEventData&) {
  pressed_ = false;
  applyTint();
}

// ---- Button -------------------------------------------------------------------

void Button::onPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  onClick.invoke(*this);
}

// ---- Toggle -------------------------------------------------------------------

void Toggle::readFields(FieldReader& r) {
  Selectable::readFields(r);
  r.field("isOn", isOn_);
  r.field("graphic", graphic);
  r.field("group", group);
}

void Toggle::onEnable() {
  if (ToggleGroup* g = group.get()) g->add(this);
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = group.get()) g->remove(this);
}

void Toggle::start() {
  // Two toggles of a group laid out as on: the first keeps it.
  if (ToggleGroup* g = group.get(); g && isOn_) {
    // The group still counts this toggle as on, but since it is not the first one on, setIsOn does
    // not refuse to switch it off. No listener is told.
    Toggle* first = g->activeToggle();
    if (first && first != this) setIsOn(false, false);
  }
}

void Toggle::setGroup(ToggleGroup* g) {
  // Leave the old group before joining the new one, or its list would keep this toggle. A toggle
  // that arrives switched on turns off the others of the new group.
  if (ToggleGroup* old = group.get()) old->remove(this);
  group = g ? g->ref<ToggleGroup>() : Ref<ToggleGroup>();
  if (g && isActiveAndEnabled()) {
    g->add(this);
    if (isOn_) g->toggleTurnedOn(this);
  }
}

void Toggle::setIsOn(bool on, bool notify) {
  ToggleGroup* g = group.get();
  // A group that needs one toggle on keeps its last one on.
  if (!on && isOn_ && g && !g->allowSwitchOff && g->activeToggle() == this && isActiveAndEnabled()) return;
  if (on == isOn_) return;
  // The state is stored before the group is told, so listeners of the other toggles already see
  // this one on.
  isOn_ = on;
  showGraphic();
  if (on && g && isActiveAndEnabled()) g->toggleTurnedOn(this);
  if (notify) onValueChanged.invoke(on);
}

void Toggle::showGraphic() {
  if (Graphic* gr = graphic.get()) gr->fade = isOn_ ? 1.f : 0.f;
}

void Toggle::onPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  setIsOn(!isOn_);
}

void ToggleGroup::readFields(FieldReader& r) { r.field("allowSwitchOff", allowSwitchOff); }

void ToggleGroup::add(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::remove(Toggle* t) { std::erase(toggles_, t); }

Toggle* ToggleGroup::activeToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn_) return t;
  return nullptr;
}

// Writes isOn_ directly instead of calling setIsOn. With A on and first in the list, turning B on
// leaves activeToggle() at A, so A.setIsOn(false) would be refused as the last one on. The others'
// listeners run even when B was set with notify=false.
void ToggleGroup::toggleTurnedOn(Toggle* on) {
  for (Toggle* t : toggles_) {
    if (t == on || !t->isOn_) continue;
    t->isOn_ = false;
    t->showGraphic();
    t->onValueChanged.invoke(false);
  }
}

void ToggleGroup::setAllTogglesOff() {
  bool keep = allowSwitchOff;
  // Lifted for the loop, since otherwise setIsOn would keep the last toggle on. The loop runs over
  // a copy because listeners may change toggles_.
  allowSwitchOff = true;
  for (Toggle* t : std::vector<Toggle*>(toggles_)) t->setIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::ensureValidState() {
  // Picks the first toggle to have joined, and its listeners are told.
  if (!allowSwitchOff && !anyTogglesOn() && !toggles_.empty()) toggles_.front()->setIsOn(true);
}

// ---- Slider -------------------------------------------------------------------

namespace {
constexpr std::pair<const char*, SliderDirection> kDirections[] = {
    {"leftToRight", SliderDirection::LeftToRight},
    {"rightToLeft", SliderDirection::RightToLeft},
    {"bottomToTop", SliderDirection::BottomToTop},
    {"topToBottom", SliderDirection::TopToBottom}};
}

void Slider::readFields(FieldReader& r) {
  Selectable::readFields(r);
  r.field("minValue", minValue);
  r.field("maxValue", maxValue);
  r.field("wholeNumbers", wholeNumbers);
  r.field("value", value_);
  r.field("fillRect", fillRect);
  r.field("handleRect", handleRect);
  if (const Json* d = r.raw("direction")) {
    bool found = false;
    for (auto& [n, v] : kDirections)
      if (d->is_string() && *d == n) {
        direction = v;
        found = true;
      }
    if (!found) r.fail("direction", "expected leftToRight, rightToLeft, bottomToTop or topToBottom");
  }
  // Written as a negation so that a NaN bound fails as well as equal or swapped ones.
  if (!(maxValue > minValue)) r.fail("maxValue", "must lie above minValue");
}

void Slider::awake() {
  Selectable::awake();
  // Brings the layout's value into range and places fill and handle, without telling listeners.
  setValue(value_, false);
}

float Slider::normalizedValue() const {
  // The bounds are public and code may make them equal; the test avoids dividing by zero.
  return maxValue != minValue ? std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f) : 0.f;
}

void Slider::setValue(float v, bool notify) {
  // std::clamp needs its bounds in order, and code may have swapped them since loading.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Redrawn even when the value is unchanged, because awake relies on this for the first
  // placement.
  updateVisuals();
  if (changed && notify) onValueChanged.invoke(v);
}

void Slider::updateVisuals() {
  float t = normalizedValue();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  // With range 0..10 and value 3, t is 0.3: leftToRight fills anchors 0 to 0.3, rightToLeft fills
  // 0.7 to 1 and puts the handle at 0.7.
  if (RectTransform* f = fillRect.get()) {
    f->anchorMin[axis] = reverse ? 1 - t : 0;
    f->anchorMax[axis] = reverse ? 1 : t;
  }
  if (RectTransform* h = handleRect.get()) h->anchorMin[axis] = h->anchorMax[axis] = reverse ? 1 - t : t;
}

void Slider::setFromPointer(const PointerEventData& e) {
  // The handle's or the fill's parent is the slide area; else the slider.
  RectTransform* area = nullptr;
  for (RectTransform* r : {handleRect.get(), fillRect.get()})
    if (!area && r && r->object().parent()) area = r->object().parent()->getComponent<RectTransform>();
  if (!area) area = object().getComponent<RectTransform>();
  if (!area) return;
  Vec2 local = area->toLocal(e.canvasPosition);
  const UIRect& r = area->localRect();
  bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  int axis = vertical ? 1 : 0;
  float span = r.size()[axis];
  // An area without extent gives no position and would divide by zero below.
  if (span <= 0) return;
  // In an area from -100 to 100, a touch at 50 gives 150 / 200 = 0.75; rightToLeft turns that into
  // 0.25. Touches beyond the ends stick to the ends.
  float t = std::clamp((local[axis] - r.min[axis]) / span, 0.f, 1.f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  setNormalizedValue(t);
}

// The value jumps to the touched point at once, before any drag.
void Slider::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (isInteractable()) setFromPointer(e);
}

void Slider::onDrag(PointerEventData& e) {
  if (isActiveAndEnabled() && isInteractable()) setFromPointer(e);
}

// ---- UTF-8 --------------------------------------------------------------------

size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    // Moves i past one code point, which is what ends the loop; a two-byte letter counts once.
    utf8Next(s, i);
    ++n;
  }
  return n;
}

}  // namespace sl
