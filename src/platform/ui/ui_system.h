// The UI's frame: canvases lay out their element trees, take touches (hit
// testing front to back, routing the pointer events of ui_events.h) and paint
// into the renderer's 2D draw list after every update of the frame.
//
// Input: each frame's beginFrame takes the input system's pointer events,
// typed text and editing keys (add the UI system after the input system); tests
// may call pointerDown/Move/Up (screen pixels), textInput and keyDown directly. A touch whose
// press lands on UI belongs to the UI until it is released: the UI marks it on
// the input system (Touch::onUI), and world code leaves such touches alone.
#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/render/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"

namespace sl {

class Graphic;
class InputField;
class Input;
class UISystem;

// The root of a UI tree: scales the reference resolution to the screen.
class UICanvas : public Component {
 public:
  // Fields: "referenceResolution" ([w, h], default 1280 x 720), "expand"
  // (default true: the canvas keeps at least the reference's width and
  // height, growing along the screen's longer side, so a 4:3 tablet or a
  // 21:9 phone never squeezes elements anchored to opposite edges together),
  // "match" (without expand: 0 scales by width, 1 by height, between: a
  // blend), "sortOrder" (higher draws on top and takes touches first).
  void readFields(FieldReader& r) override;

  Vec2 referenceResolution{1280, 720};
  bool expand = true;
  float match = 0.5f;
  int sortOrder = 0;

  // Screen pixels per canvas unit, and the canvas size in units, for a screen.
  float scaleFor(Vec2 screen) const;
  float scale() const { return scale_; }
  Vec2 size() const { return size_; }
  Vec2 screenSize() const { return screen_; }
  // Canvas units (y up) to screen pixels (y down), and back.
  Vec2 toScreen(Vec2 canvasPoint) const {
    return {canvasPoint.x * scale_, screen_.y - canvasPoint.y * scale_};
  }
  Vec2 toCanvas(Vec2 screenPoint) const {
    return {screenPoint.x / scale_, (screen_.y - screenPoint.y) / scale_};
  }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  friend class UISystem;
  float scale_ = 1;
  Vec2 size_{1280, 720};
  Vec2 screen_{1280, 720};
};

// Drawing state for one canvas pass.
struct UIPaint {
  Canvas& canvas;
  const UICanvas& ui;
  float alpha = 1;  // product of the canvas groups above
  Vec2 toScreen(Vec2 canvasPoint) const { return ui.toScreen(canvasPoint); }
  float scale() const { return ui.scale(); }
};

// Components that draw something of their own after the element's graphics
// (the text field's caret).
class UIOverlayPainter {
 public:
  virtual ~UIOverlayPainter() = default;
  virtual void paintOverlay(UIPaint& p) = 0;
};

enum class UIKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };

class UISystem : public WorldSystem {
 public:
  explicit UISystem(World& w);
  ~UISystem() override;
  static UISystem& of(World& w);
  static UISystem* current();  // the running world's, if it has one

  static constexpr int kMaxPointers = 10;
  static constexpr float kDragThreshold = 10;  // screen pixels

  // Screen size the canvases scale to; the render system's when there is one.
  void setScreenSize(Vec2 s) { screen_ = s; }
  Vec2 screenSize() const { return screen_; }

  // ---- input --------------------------------------------------------------
  // Each returns true when the event was the UI's (the press landed on UI).
  bool pointerDown(int id, Vec2 screenPos);
  bool pointerMove(int id, Vec2 screenPos);
  bool pointerUp(int id, Vec2 screenPos);
  // The pointer's current press started on UI (the world ignores it).
  bool pointerOnUI(int id) const;
  // Front-most raycast target at a screen point (null: none, the world's).
  SceneObject* raycast(Vec2 screenPos);
  bool isOverUI(Vec2 screenPos) { return raycast(screenPos) != nullptr; }

  void textInput(std::string_view utf8);
  void keyDown(UIKey key);
  void setFocus(InputField* field);
  InputField* focus() const;
  // Called with true when a text field wants typed text, false when done
  // (the input module starts and stops the platform's text input).
  std::function<void(bool on)> textInputHook;

  // ---- layout and drawing ---------------------------------------------------
  void layoutNow();
  void paint(Canvas& canvas);
  // Screen point of a normalised spot of an element's rectangle (0.5, 0.5 the
  // centre), for tests and scripted taps. Lays out first.
  Vec2 screenPointOf(const RectTransform& rt, Vec2 normalized = {0.5f, 0.5f});
  // A scripted tap at the element's centre (end-to-end tests drive screens by
  // child path). False, with nothing pressed, when something else is on top
  // there or the element is hidden.
  bool tap(SceneObject& element, int pointerId = 0);

  void beginFrame() override;
  void endFrame() override;

 private:
  friend class UICanvas;
  struct Pointer {
    bool down = false;
    bool dragging = false;
    bool onUI = false;
    Vec2 pos{0}, pressPos{0};
    Ref<SceneObject> press, click, drag;
    Ref<UICanvas> canvas;
  };
  void addCanvas(UICanvas* c);
  void removeCanvas(UICanvas* c);
  void sortCanvases();
  void ensureLayout();
  void layoutTree(SceneObject& o, const UIRect& rect, const Affine2& m);
  void paintTree(SceneObject& o, UIPaint& p);
  SceneObject* raycastTree(SceneObject& o, Vec2 canvasPt);
  PointerEventData makeEvent(int id, Pointer& p, SceneObject* hit) const;
  void beginDragIfNeeded(Pointer& p, PointerEventData& e);
  void takeInput(Input& in);

  std::vector<UICanvas*> canvases_;
  std::array<Pointer, kMaxPointers> pointers_;
  Ref<Component> focus_;
  Vec2 screen_{1280, 720};
  int painterId_ = 0;
  Canvas* painterCanvas_ = nullptr;
};

void registerUIComponents();

}  // namespace sl
