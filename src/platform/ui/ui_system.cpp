/*
 * Runs the UI of a world: enabled canvases add themselves to the system, which sorts, lays out,
 * paints and hit-tests their trees. Each frame beginFrame registers the painter if needed and
 * takes the input, while painting happens later through the renderer's callback. A press fixes its
 * click, drag and press targets in a Pointer slot, and the moves and the release that follow go to
 * those targets instead of to whatever lies under the finger. Layout must run before any
 * conversion between screen and canvas, since it sets each canvas's scale and screen size; raycast
 * and paint both start with it.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace sl {

// ---- UICanvas -----------------------------------------------------------------

void UICanvas::readFields(FieldReader& r) {
  r.field("referenceResolution", referenceResolution, {1, 16384});  // pixels the layout is drawn for
  r.field("expand", expand);
  r.field("match", match, {0, 1});
  r.field("sortOrder", sortOrder);
}

float UICanvas::scaleFor(Vec2 screen) const {
  // An empty screen or reference gives scale 1, which keeps the logarithms finite and the division
  // by the scale in layoutNow valid.
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blend the width and height ratios in log space, so that a screen twice as
  // wide and half as tall keeps the reference scale at match 0.5.
  float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
  // The smaller ratio wins, so the canvas never gets smaller than the reference on either axis.
  // With a 1280 x 720 reference, a 2560 x 1080 screen has ratios 2 and 1.5; the scale is 1.5 and
  // the canvas about 1707 x 720 units.
  if (expand) return std::exp2(std::min(lw, lh));
  // For the same screen, match 0.5 gives the geometric mean of 2 and 1.5, about 1.73.
  return std::exp2(lw + (lh - lw) * std::clamp(match, 0.f, 1.f));
}

void UICanvas::awake() {
  // layoutNow skips a canvas without a RectTransform, so one is added when the data has none.
  if (!object().getComponent<RectTransform>()) object().addComponent<RectTransform>();
}
void UICanvas::onEnable() { UISystem::of(world()).addCanvas(this); }
void UICanvas::onDisable() {
  // Looks the system up without of(), which would create a new one just to remove a canvas from
  // it.
  if (auto* s = world().system<UISystem>()) s->removeCanvas(this);
}

// ---- system -------------------------------------------------------------------

UISystem::UISystem(World&) {}

UISystem::~UISystem() {
  // The painter's callback holds this system, so it has to go first. The stored canvas is touched
  // only if it still belongs to the current renderer; otherwise the pointer may be stale.
  if (painterCanvas_ && RenderSystem::current() && &RenderSystem::current()->canvas() == painterCanvas_)
    painterCanvas_->removePainter(painterId_);
}

UISystem& UISystem::of(World& w) {
  if (UISystem* s = w.system<UISystem>()) return *s;
  return *w.addSystem(std::make_unique<UISystem>(w));
}

UISystem* UISystem::current() {
  World* w = World::current();
  return w ? w->system<UISystem>() : nullptr;
}

void UISystem::addCanvas(UICanvas* c) {
  // Each canvas is listed once, so it is not laid out or painted twice in a pass.
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::removeCanvas(UICanvas* c) { std::erase(canvases_, c); }

// By sort order, kept stable; an insertion sort of a handful of canvases,
// every pass (orders may change at run time), without allocating.
void UISystem::sortCanvases() {
  // The strict comparison leaves canvases of equal order as they were added, so the later one is
  // drawn on top.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
}

// Paints through the renderer's canvas when there is one: painters run at the
// start of rendering, after every update of the frame. Then takes the input.
void UISystem::beginFrame() {
  if (RenderSystem* rs = RenderSystem::current()) {
    screen_ = rs->screenSize();
    // Headless runs draw nothing: skip painting (layout still runs for every
    // touch and screenPointOf, so taps land where they would on screen).
    if (!rs->headless() && painterCanvas_ != &rs->canvas()) {
      // Remembering the canvas makes this a one-time registration; it is repeated only if the
      // renderer's canvas becomes a different one.
      painterCanvas_ = &rs->canvas();
      painterId_ = painterCanvas_->addPainter([this](Canvas& c) { paint(c); }, 100);
    }
  }
  if (Input* in = Input::current()) takeInput(*in);
}

// Touches in the order they happened (a tap's down and up may share a frame),
// then typed text and the editing keys for a focused text field.
void UISystem::takeInput(Input& in) {
  for (const PointerEvent& e : in.pointerEvents()) {
    if (e.phase == TouchPhase::Began) {
      pointerDown(e.id, e.position);
      // The claim comes after pointerDown, because that call's hit test decides whether the press
      // is on UI.
      if (pointerOnUI(e.id)) in.claimTouch(e.id);
    } else if (e.phase == TouchPhase::Moved)
      pointerMove(e.id, e.position);
    else if (e.phase == TouchPhase::Ended)
      pointerUp(e.id, e.position);
  }
  // Focus is read after the touches, so text typed in the same frame goes to the field that a tap
  // has just focused.
  if (!focus()) return;
  if (!in.text().empty()) textInput(in.text());
  static constexpr std::pair<const char*, UIKey> kKeys[] = {
      {"Backspace", UIKey::Backspace}, {"Delete", UIKey::Delete},       {"Left", UIKey::Left},
      {"Right", UIKey::Right},         {"Home", UIKey::Home},           {"End", UIKey::End},
      {"Return", UIKey::Return},       {"Keypad Enter", UIKey::Return}, {"Escape", UIKey::Escape}};
  // keyDown looks up the focus for each key, so keys that follow one which ends the edit are
  // dropped.
  for (auto& [name, k] : kKeys)
    if (in.keyDown(name)) keyDown(k);
}

void UISystem::endFrame() {}

// ---- layout -------------------------------------------------------------------

// Touches are few: each hit test lays out afresh, so elements made or moved
// earlier in the frame are where they will be drawn.
void UISystem::ensureLayout() { layoutNow(); }

void UISystem::layoutNow() {
  sortCanvases();
  for (UICanvas* c : canvases_) {
    // The order matters: the scale comes from the screen, the size from the scale, and the
    // children's layout from the size.
    c->screen_ = screen_;
    c->scale_ = c->scaleFor(screen_);
    c->size_ = screen_ / c->scale_;
    RectTransform* rt = c->object().getComponent<RectTransform>();
    if (!rt) continue;
    rt->layoutAsRoot(c->size_);
    for (Transform* ch : c->transform().children()) layoutTree(ch->object(), rt->localRect(), rt->toCanvas());
  }
}

void UISystem::layoutTree(SceneObject& o, const UIRect& rect, const Affine2& m) {
  // Inactive subtrees are skipped and keep the rectangles of their last layout.
  if (!o.activeInHierarchy()) return;
  // An object without a RectTransform passes its parent's rectangle and matrix on to its children
  // unchanged, so plain grouping objects do not disturb the layout.
  const UIRect* r = &rect;
  const Affine2* mm = &m;
  if (RectTransform* rt = o.getComponent<RectTransform>()) {
    rt->layout(rect, m);
    r = &rt->localRect();
    mm = &rt->toCanvas();
  }
  for (Transform* ch : o.transform().children()) layoutTree(ch->object(), *r, *mm);
}

Vec2 UISystem::screenPointOf(const RectTransform& rt, Vec2 n) {
  layoutNow();
  const UICanvas* c = rt.object().getComponentInParent<UICanvas>();
  const UIRect& r = rt.localRect();
  // Maps the spot within the local rectangle: with min (-50, -20) and size (100, 40), (0.5, 0.5)
  // gives (0, 0) and (1, 1) gives (50, 20). The y axis still points up here; toScreen flips it.
  Vec2 p = rt.canvasPoint(r.min + r.size() * n);
  return c ? c->toScreen(p) : p;
}

bool UISystem::tap(SceneObject& element, int pointerId) {
  const RectTransform* rt = element.getComponent<RectTransform>();
  if (!rt || !element.activeInHierarchy()) return false;
  Vec2 p = screenPointOf(*rt);
  SceneObject* hit = raycast(p);
  // A hit on a descendant counts, such as the label on a button, because the press climbs to the
  // handler from there. The check precedes pointerDown so that a refused tap leaves no press
  // behind.
  if (!hit || !(hit == &element || hit->transform().isChildOf(element.transform()))) return false;
  pointerDown(pointerId, p);
  pointerUp(pointerId, p);
  return true;
}

// ---- painting -----------------------------------------------------------------

void UISystem::paint(Canvas& canvas) {
  // Layout uses the size of the canvas being drawn on, even if screen_ was set differently before.
  screen_ = canvas.screenSize();
  layoutNow();
  int order = canvas.order();
  for (UICanvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    canvas.setOrder(100 + c->sortOrder);  // over the 3D overlays
    UIPaint p{canvas, *c};
    // Starts at the children, as raycast does: graphics on the canvas object itself are neither
    // drawn nor hit.
    for (Transform* ch : c->transform().children()) paintTree(ch->object(), p);
  }
  canvas.setOrder(order);
}

void UISystem::paintTree(SceneObject& o, UIPaint& p) {
  if (!o.activeInHierarchy()) return;
  // The paint state is shared by the whole recursion, so alpha is saved here and put back at the
  // end; siblings would otherwise inherit this group's fade. Nested groups multiply: 0.5 inside
  // 0.5 draws at 0.25.
  const float alpha = p.alpha;
  if (CanvasGroup* g = o.getComponent<CanvasGroup>(); g && g->enabled()) p.alpha *= g->alpha;
  if (p.alpha > 0) {
    for (auto& comp : o.components()) {
      if (!comp->enabled()) continue;
      if (auto* gr = dynamic_cast<Graphic*>(comp.get())) gr->paint(p);
      if (auto* ov = dynamic_cast<UIOverlayPainter*>(comp.get())) ov->paintOverlay(p);
    }
    // The clip is pushed after the element's own components have painted, so it limits only the
    // children. A non-null rt also records that a clip was pushed and must be popped.
    RectMask* mask = o.getComponent<RectMask>();
    RectTransform* rt = mask ? o.getComponent<RectTransform>() : nullptr;
    if (rt) {
      UIRect b = rt->canvasBounds();
      // The top-left on screen takes the largest y, as canvas y points up. At scale 2 on a screen
      // 1440 high, bounds (10, 20) to (110, 70) become a clip at (20, 1300), 200 wide and 100
      // high.
      Vec2 tl = p.toScreen({b.min.x, b.max.y}), br = p.toScreen({b.max.x, b.min.y});
      p.canvas.pushClip(Rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y});
    }
    for (Transform* ch : o.transform().children()) paintTree(ch->object(), p);
    if (rt) p.canvas.popClip();
  }
  p.alpha = alpha;
}

// ---- hit testing --------------------------------------------------------------

SceneObject* UISystem::raycast(Vec2 screenPos) {
  ensureLayout();
  // Goes backwards through the order that layout has just sorted, so the canvas drawn last is
  // asked first.
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    UICanvas* c = *it;
    if (!c->isActiveAndEnabled()) continue;
    Vec2 pt = c->toCanvas(screenPos);
    const auto& kids = c->transform().children();
    for (size_t i = kids.size(); i-- > 0;)
      if (SceneObject* hit = raycastTree(kids[i]->object(), pt)) return hit;
  }
  return nullptr;
}

// Front to back: later children first, children before their parent.
SceneObject* UISystem::raycastTree(SceneObject& o, Vec2 pt) {
  if (!o.activeInHierarchy()) return nullptr;
  // Turns off the whole subtree for touches, whatever its children say. Alpha plays no part in hit
  // testing.
  if (CanvasGroup* g = o.getComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return nullptr;
  RectTransform* rt = o.getComponent<RectTransform>();
  // Children outside a mask are not drawn, so they must not take touches either, such as rows
  // scrolled out of view.
  if (rt && o.getComponent<RectMask>() && !rt->containsCanvasPoint(pt)) return nullptr;
  const auto& kids = o.transform().children();
  for (size_t i = kids.size(); i-- > 0;)
    if (SceneObject* hit = raycastTree(kids[i]->object(), pt)) return hit;
  // Tested only after the children, so without a mask a child that sticks out of its parent can
  // still be hit.
  if (!rt || !rt->containsCanvasPoint(pt)) return nullptr;
  for (auto& comp : o.components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (g && g->enabled() && g->raycastTarget) return &o;
  }
  return nullptr;
}

// ---- pointer routing ----------------------------------------------------------

namespace {

// The first enabled component implementing H on `o` or above it.
template <class H>
H* handlerOn(SceneObject& o) {
  // Looks at this object alone; findHandler does the climbing.
  for (auto& comp : o.components())
    if (comp->enabled())
      if (auto* h = dynamic_cast<H*>(comp.get())) return h;
  return nullptr;
}

// Returns the object and not the component, so that callers can keep a Ref to it across frames. A
// null start gives null.
template <class H>
SceneObject* findHandler(SceneObject* from) {
  for (SceneObject* o = from; o; o = o->parent())
    if (handlerOn<H>(*o)) return o;
  return nullptr;
}

// Target and handler are looked up again for each event. If the object is gone or inactive, or its
// handler disabled, the event is dropped and not passed to a parent.
template <class H, class F>
void send(const Ref<SceneObject>& target, F&& f) {
  if (SceneObject* o = target.get(); o && o->activeInHierarchy())
    if (H* h = handlerOn<H>(*o)) f(*h);
}

Ref<SceneObject> refOf(SceneObject* o) { return o ? o->ref() : Ref<SceneObject>(); }

}  // namespace

PointerEventData UISystem::makeEvent(int id, Pointer& p, SceneObject* hit) const {
  PointerEventData e;
  e.pointerId = id;
  e.position = p.pos;
  e.pressPosition = p.pressPos;
  e.hit = hit;
  e.pressed = p.press.get();
  e.dragging = p.dragging;
  // This is the canvas of the press, so positions keep the same units even when the finger leaves
  // it. The delta stays zero for the caller to fill in.
  if (UICanvas* c = p.canvas.get()) {
    e.canvasScale = c->scale();
    e.canvasPosition = c->toCanvas(p.pos);
  }
  return e;
}

bool UISystem::pointerDown(int id, Vec2 pos) {
  if (id < 0 || id >= kMaxPointers) return false;
  Pointer& p = pointers_[id];
  if (p.down) pointerUp(id, p.pos);  // a lost release: finish the old press first
  p = Pointer();
  p.down = true;
  p.pos = p.pressPos = pos;
  SceneObject* hit = raycast(pos);
  p.onUI = hit != nullptr;
  if (hit) p.canvas = hit->getComponentInParent<UICanvas>()->ref<UICanvas>();
  // A press anywhere but on the focused text field ends its edit.
  if (InputField* f = focus();
      f && (!hit || !hit->transform().isChildOf(f->transform())) && hit != &f->object())
    f->deactivate();
  // Comes after the focus check, so a press outside the UI also ends an edit.
  if (!hit) return false;
  SceneObject* down = findHandler<PointerDownHandler>(hit);
  p.click = refOf(findHandler<PointerClickHandler>(hit));
  p.drag = refOf(findHandler<DragHandler>(hit));
  // With no down handler, the click handler's object counts as pressed and receives the up. The
  // targets are all stored before the down is sent, so the event already names the pressed object.
  p.press = down ? down->ref() : p.click;
  PointerEventData e = makeEvent(id, p, hit);
  send<PointerDownHandler>(refOf(down), [&](PointerDownHandler& h) { h.onPointerDown(e); });
  return true;
}

void UISystem::beginDragIfNeeded(Pointer& p, PointerEventData& e) {
  if (p.dragging || !p.drag) return;
  DragHandler* h = handlerOn<DragHandler>(*p.drag.get());
  if (!h) return;
  Vec2 moved = p.pos - p.pressPos;
  // Compares squared lengths: a move of (6, 7) gives 85 and waits, while (6, 8) gives 100 and
  // starts the drag.
  if (h->useDragThreshold() && glm::dot(moved, moved) < kDragThreshold * kDragThreshold) return;
  p.dragging = true;
  e.dragging = true;
  e.delta = moved;  // the first drag step covers the way from the press, so content follows the finger
  h->onBeginDrag(e);
  // Another object took the touch as a drag: the press is over, no click.
  if (p.press && !(p.press == p.drag.get())) {
    // The up is sent now because the reset below leaves pointerUp without a target. If one object
    // holds both press and drag, its press stays and a click is still possible.
    send<PointerUpHandler>(p.press, [&](PointerUpHandler& u) { u.onPointerUp(e); });
    p.press.reset();
    p.click.reset();
  }
}

bool UISystem::pointerMove(int id, Vec2 pos) {
  if (id < 0 || id >= kMaxPointers) return false;
  Pointer& p = pointers_[id];
  Vec2 delta = pos - p.pos;
  p.pos = pos;
  if (!p.down || !p.onUI) return false;
  if (delta == Vec2(0)) return true;
  // Moves do no hit test, so hit is null in drag events.
  PointerEventData e = makeEvent(id, p, nullptr);
  e.delta = delta;
  // May replace the delta in e, which onDrag then gets as well: after three moves of 4 pixels to
  // the right, the first drag step is 12, not 4.
  beginDragIfNeeded(p, e);
  if (p.dragging) send<DragHandler>(p.drag, [&](DragHandler& h) { h.onDrag(e); });
  return true;
}

bool UISystem::pointerUp(int id, Vec2 pos) {
  if (id < 0 || id >= kMaxPointers) return false;
  Pointer& p = pointers_[id];
  if (!p.down) return false;
  // A release at a new place counts as a last move, so the drag handler gets the final step before
  // the end.
  if (pos != p.pos) pointerMove(id, pos);
  bool onUI = p.onUI;
  if (onUI) {
    SceneObject* hit = raycast(pos);
    PointerEventData e = makeEvent(id, p, hit);
    send<PointerUpHandler>(p.press, [&](PointerUpHandler& h) { h.onPointerUp(e); });
    SceneObject* clickNow = findHandler<PointerClickHandler>(hit);
    // Compares handler objects and not hits, so sliding from a button's label to its background
    // still clicks.
    if (p.click && clickNow == p.click.get())
      send<PointerClickHandler>(p.click, [&](PointerClickHandler& h) { h.onPointerClick(e); });
    if (p.dragging) send<DragHandler>(p.drag, [&](DragHandler& h) { h.onEndDrag(e); });
  }
  // Cleared after the last event, so the slot holds no targets when the next press uses it.
  p = Pointer();
  p.pos = pos;
  return onUI;
}

bool UISystem::pointerOnUI(int id) const {
  return id >= 0 && id < kMaxPointers && pointers_[id].down && pointers_[id].onUI;
}

// ---- keyboard -----------------------------------------------------------------

InputField* UISystem::focus() const { return static_cast<InputField*>(focus_.get()); }

void UISystem::setFocus(InputField* f) {
  InputField* old = focus();
  if (old == f) return;
  // Set before the old field is deactivated, so that focus() already names the new field during
  // that call.
  focus_ = f ? f->selfRef() : Ref<Component>();
  if (old) old->deactivate();
  if (textInputHook) textInputHook(f != nullptr);
  if (Input* in = Input::current()) {
    if (f)
      in->startTextInput();
    else
      in->stopTextInput();
  }
}

void UISystem::textInput(std::string_view utf8) {
  if (InputField* f = focus()) f->insert(utf8);
}

void UISystem::keyDown(UIKey k) {
  if (InputField* f = focus()) f->key(k);
}

}  // namespace sl
