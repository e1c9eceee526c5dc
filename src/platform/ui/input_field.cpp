/*
 * Keeps an editable one-line UTF-8 string with a caret stored as a byte offset, and copies the
 * string into a text component. Typed input and keys count only between activate, which takes the
 * UI focus, and deactivate, which gives it up and reports the end of the edit. An edit that
 * changes the string goes through refresh first and then to the value listeners, so they find the
 * display already updated.
 */
#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"

namespace sl {

namespace {
constexpr float kBlinkPeriod = 1.0f;  // seconds: caret on for the first half

// Bytes after the first in a UTF-8 sequence have the form 10xxxxxx: in C3 A9 (é) only A9 matches.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// From offset 3 in "aé" (61 C3 A9) it steps over A9 and stops at C3, offset 1.
size_t prevCodePoint(const std::string& s, size_t i) {
  if (i == 0) return 0;
  do --i;
  while (i > 0 && isContinuation(s[i]));
  return i;
}

size_t nextCodePoint(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  utf8Next(s, i);
  return i;
}

// The text cut to `max` code points (0: no limit).
std::string_view clip(std::string_view s, int max) {
  // The result is a view into `s`, so callers copy it before changing the string.
  if (max <= 0) return s;
  size_t i = 0;
  for (int n = 0; n < max && i < s.size(); ++n) utf8Next(s, i);
  return s.substr(0, i);
}
}  // namespace

void InputField::readFields(FieldReader& r) {
  Selectable::readFields(r);
  r.field("text", text_);
  r.field("maxLength", maxLength, {0, 100000});  // 0: no limit
  r.field("textComponent", textComponent);
  r.field("placeholder", placeholder);
  r.field("caretColor", caretColor);
}

void InputField::awake() {
  Selectable::awake();
  text_ = std::string(clip(text_, maxLength));
  caret_ = text_.size();
  refresh();
}

void InputField::setText(std::string_view s) {
  std::string v(clip(s, maxLength));
  caret_ = std::min(caret_, v.size());
  if (v == text_) return;
  text_ = std::move(v);
  caret_ = text_.size();
  refresh();
  onValueChanged.invoke(text_);
}

void InputField::insert(std::string_view utf8) {
  if (!focused_) return;
  size_t count = utf8Length(text_);
  bool changed = false;
  for (size_t i = 0; i < utf8.size();) {
    size_t from = i;
    char32_t cp = utf8Next(utf8, i);
    if (cp < 0x20 || cp == 0x7F) continue;  // no control characters in a one-line field
    // The limit counts code points, not bytes: with maxLength 5 and "abc", inserting "xyz" adds x
    // and y only.
    if (maxLength > 0 && count >= static_cast<size_t>(maxLength)) break;
    text_.insert(caret_, utf8.substr(from, i - from));
    caret_ += i - from;
    ++count;
    changed = true;
  }
  // Restarts the blink even if nothing was accepted, so the caret shows at once.
  blinkStart_ = static_cast<float>(world().clock().unscaledTime);
  if (!changed) return;
  refresh();
  onValueChanged.invoke(text_);
}

void InputField::key(UIKey k) {
  if (!focused_) return;
  blinkStart_ = static_cast<float>(world().clock().unscaledTime);
  // Keys here can only shorten the text, so comparing sizes finds each edit, and caret moves raise
  // no event.
  size_t before = text_.size();
  switch (k) {
    case UIKey::Backspace: {
      size_t p = prevCodePoint(text_, caret_);
      text_.erase(p, caret_ - p);
      caret_ = p;
      break;
    }
    case UIKey::Delete:
      text_.erase(caret_, nextCodePoint(text_, caret_) - caret_);
      break;
    case UIKey::Left:
      caret_ = prevCodePoint(text_, caret_);
      break;
    case UIKey::Right:
      caret_ = nextCodePoint(text_, caret_);
      break;
    case UIKey::Home:
      caret_ = 0;
      break;
    case UIKey::End:
      caret_ = text_.size();
      break;
    case UIKey::Return:
    case UIKey::Escape:
      deactivate();
      return;
  }
  if (text_.size() != before) {
    refresh();
    onValueChanged.invoke(text_);
  }
}

void InputField::activate() {
  if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
  focused_ = true;
  caret_ = text_.size();
  blinkStart_ = static_cast<float>(world().clock().unscaledTime);
  UISystem::of(world()).setFocus(this);
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared first, so a nested call from setFocus or a listener returns at once and onEndEdit
  // fires once per edit.
  focused_ = false;
  UISystem* ui = world().system<UISystem>();
  if (ui && ui->focus() == this) ui->setFocus(nullptr);
  onEndEdit.invoke(text_);
}

void InputField::onPointerClick(PointerEventData&) { activate(); }

void InputField::onDisable() {
  Selectable::onDisable();
  deactivate();
}

void InputField::lateUpdate() {
  Selectable::lateUpdate();
  refresh();
}

void InputField::refresh() {
  if (Text* t = textComponent.get()) {
    t->richText = false;  // what the player types is shown as typed
    t->setText(text_);
  }
  if (Graphic* p = placeholder.get()) p->fade = text_.empty() ? 1.f : 0.f;
}

void InputField::paintOverlay(UIPaint& p) {
  Text* t = textComponent.get();
  RectTransform* rt = t ? t->rect() : nullptr;
  if (!focused_ || !rt) return;
  float since = static_cast<float>(world().clock().unscaledTime) - blinkStart_;
  // At 1.3 s the remainder 0.3 is in the first half and the caret draws; at 1.7 s it is hidden.
  if (std::fmod(std::max(0.f, since), kBlinkPeriod) >= kBlinkPeriod / 2) return;
  Vec2 pen = t->caretPosition(caret_, p.scale());
  // The pen is on the baseline: font size 24 gives h 26.4, with 21.12 above and 5.28 below.
  float h = t->fontSize * 1.1f;
  Vec2 top = p.toScreen(rt->canvasPoint(pen + Vec2(0, h * 0.8f)));
  Vec2 bottom = p.toScreen(rt->canvasPoint(pen - Vec2(0, h * 0.2f)));
  float w = std::max(1.f, 2 * p.scale());
  Color c = caretColor;
  c.a *= p.alpha;
  p.canvas.drawRect(Rect{top.x - w / 2, top.y, w, bottom.y - top.y}, c);
}

}  // namespace sl
