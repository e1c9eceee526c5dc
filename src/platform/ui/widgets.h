// The interactive widgets: buttons, toggles with groups, sliders, scroll views
// and text fields. Each is a component beside (or above) the graphic it tints
// and the rectangle it lives in; code subscribes to their events.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_system.h"

namespace sl {

// Shared by every widget: the interactable flag and the state tints of its
// target graphic. States: Normal (at rest), Pressed (a touch is down on it),
// Disabled (not interactable, or a canvas group above says so).
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  // Fields: "interactable", "targetGraphic" (path; default: the graphic on this
  // object), "normalColor", "pressedColor", "disabledColor".
  void readFields(FieldReader& r) override;

  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void setInteractable(bool on);
  // Interactable here and in every canvas group above.
  bool isInteractable() const;
  bool isPressed() const { return pressed_; }

  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;

 protected:
  void awake() override;
  void onDisable() override;
  void lateUpdate() override { applyTint(); }
  void applyTint();
  bool pressed_ = false;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  // Runs with the clicked button (screens dispatch on its object's name).
  UIEvent<Button&> onClick;
  void onPointerClick(PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  // Fields: "isOn", "graphic" (path of the check mark), "group" (path of a
  // ToggleGroup).
  void readFields(FieldReader& r) override;

  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Changes the state (and tells the group); notify=false skips onValueChanged.
  void setIsOn(bool on, bool notify = true);
  void setGroup(ToggleGroup* g);
  void onPointerClick(PointerEventData& e) override;

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  friend class ToggleGroup;
  void showGraphic();
  bool isOn_ = false;
};

// Keeps at most one of its toggles on, and exactly one unless allowSwitchOff.
class ToggleGroup : public Component {
 public:
  // Fields: "allowSwitchOff".
  void readFields(FieldReader& r) override;
  bool allowSwitchOff = false;

  Toggle* activeToggle() const;  // the first toggle on (null: none)
  bool anyTogglesOn() const { return activeToggle() != nullptr; }
  void setAllTogglesOff();
  const std::vector<Toggle*>& toggles() const { return toggles_; }

 protected:
  void start() override { ensureValidState(); }

 private:
  friend class Toggle;
  void add(Toggle* t);
  void remove(Toggle* t);
  void toggleTurnedOn(Toggle* t);
  void ensureValidState();
  std::vector<Toggle*> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue, shown by a fill (its right anchor) and
// a handle (its anchors), set by pressing or dragging along the slider.
class Slider : public Selectable, public DragHandler {
 public:
  // Fields: "value", "minValue", "maxValue", "wholeNumbers", "fillRect",
  // "handleRect" (paths), "direction" ("leftToRight", "rightToLeft",
  // "bottomToTop", "topToBottom").
  void readFields(FieldReader& r) override;

  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect, handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  float normalizedValue() const;
  void setValue(float v, bool notify = true);
  void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  bool useDragThreshold() const override { return false; }

 protected:
  void awake() override;

 private:
  void setFromPointer(const PointerEventData& e);
  void updateVisuals();
  float value_ = 0;
};

// A content rectangle dragged inside a viewport, clamped at its ends, with
// inertia after a flick.
class ScrollRect : public Component, public PointerDownHandler, public DragHandler {
 public:
  // Fields: "content", "viewport" (paths; viewport defaults to this element),
  // "horizontal", "vertical", "inertia", "decelerationRate" (velocity kept per
  // second, 0..1).
  void readFields(FieldReader& r) override;

  Ref<RectTransform> content, viewport;
  bool horizontal = true, vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  UIEvent<Vec2> onValueChanged;  // normalised position

  // 0..1 per axis: 0 shows the content's left / bottom end, 1 its right / top.
  Vec2 normalizedPosition();
  void setNormalizedPosition(Vec2 p);
  Vec2 velocity() const { return velocity_; }
  void stopMovement() { velocity_ = Vec2(0); }
  bool dragging() const { return dragging_; }

  void onPointerDown(PointerEventData& e) override;
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;

 protected:
  void lateUpdate() override;

 private:
  RectTransform* view();
  // Content bounds in the viewport's space.
  UIRect contentBounds();
  // Moves the content by `delta` (viewport units) and clamps it; returns the
  // part of the move the clamp took back.
  Vec2 moveContent(Vec2 delta);
  bool dragging_ = false;
  Vec2 velocity_{0};
  Vec2 lastValue_{-1};
};

// A one-line text entry: typed UTF-8 at a caret, up to maxLength characters.
// Tapping it takes the keyboard focus; tapping elsewhere or Return ends the edit.
class InputField : public Selectable, public PointerClickHandler, public UIOverlayPainter {
 public:
  // Fields: "text", "maxLength" (characters; 0 = no limit), "textComponent",
  // "placeholder" (paths), "caretColor".
  void readFields(FieldReader& r) override;

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int maxLength = 0;
  Color caretColor{0.1f, 0.1f, 0.1f, 1};
  UIEvent<const std::string&> onValueChanged, onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string_view s);
  bool isFocused() const { return focused_; }
  size_t caretPosition() const { return caret_; }  // byte offset

  // Editing (the UI system forwards typed text and keys while focused).
  void insert(std::string_view utf8);
  void key(UIKey k);
  void activate();
  void deactivate();

  void onPointerClick(PointerEventData& e) override;
  void paintOverlay(UIPaint& p) override;

 protected:
  void awake() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  void refresh();
  std::string text_;
  size_t caret_ = 0;
  bool focused_ = false;
  float blinkStart_ = 0;
};

// Number of code points in UTF-8 text.
size_t utf8Length(std::string_view s);

}  // namespace sl
