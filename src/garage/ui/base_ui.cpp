/*
 * Runs a panel's show and hide. show() activates the object and starts the elements that have an
 * entrance or normal delay, and hide() starts those with an exit delay. The element flagged as
 * last then calls ShowAnimationEnd() or HideAnimationEnd(), which clears isDelay and runs the
 * stored callback. If no element has such an animation, the panel calls the end method itself,
 * within the same call.
 */
#include "garage/ui/base_ui.h"

#include "garage/ui/animator_controler.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

void BaseUI::show(Callback showCompleteEvent) {
  isShow = true;
  isDelay = false;
  if (showCompleteEvent) showEvent = std::move(showCompleteEvent);
  if (!trans) trans = &transform();
  if (!AnimatorControlerList) collectElements();
  // Must come before PlayShowAnimation(), which returns at once on an inactive object. Under an
  // inactive parent it still returns, and the callback stays stored.
  object().setActive(true);
  PlayShowAnimation();
}

void BaseUI::hide(Callback hideCompleteEvent) {
  if (hideCompleteEvent) hideEvent = std::move(hideCompleteEvent);
  PlayHideAnimation();
}

void BaseUI::collectElements() {
  if (!trans) trans = &transform();
  AnimatorControlerList.emplace();
  AddAnimatorControlerList(*trans);
}

void BaseUI::AddAnimatorControlerList(sl::Transform& parent) {
  if (!AnimatorControlerList) AnimatorControlerList.emplace();
  if (auto* a = parent.object().getComponent<AnimatorControler>())
    AnimatorControlerList->push_back(a->ref<AnimatorControler>());
  for (sl::Transform* child : parent.children()) AddAnimatorControlerList(*child);
}

void BaseUI::PlayShowAnimation() {
  if (!object().activeInHierarchy()) return;
  // Set before the elements start, because ShowAnimationEnd() below may clear it within this same
  // call.
  isDelay = true;
  bool anyEntrance = false;
  // A copy: an element's step may run at once and reach code that edits the list.
  const auto elements = AnimatorControlerList.value_or(std::vector<sl::Ref<AnimatorControler>>{});
  for (const auto& r : elements) {
    AnimatorControler* a = r.get();
    if (!a) continue;
    if (a->进场动画延时 >= 0) {
      a->Show();
      anyEntrance = true;
    } else if (a->普通动画延时 >= 0) {
      // An element with only a normal animation is started but not waited for: with delays -1 and
      // 0 alone in a panel, the show ends at once.
      a->Show();
    }
  }
  if (!anyEntrance) ShowAnimationEnd();
}

void BaseUI::ShowAnimationEnd() {
  isDelay = false;
  if (showEvent) {
    Callback cb = std::move(showEvent);
    showEvent = nullptr;  // cleared before it runs, so it may show again
    cb();
  }
}

void BaseUI::PlayHideAnimation() {
  if (!object().activeInHierarchy()) return;
  isDelay = true;
  bool anyExit = false;
  const auto elements = AnimatorControlerList.value_or(std::vector<sl::Ref<AnimatorControler>>{});
  for (const auto& r : elements) {
    AnimatorControler* a = r.get();
    // The exit delay defaults to -1, so a panel whose elements keep that default hides
    // immediately.
    if (!a || a->出场动画延时 < 0) continue;
    a->播放出场动画();
    anyExit = true;
  }
  if (!anyExit) HideAnimationEnd();
}

void BaseUI::HideAnimationEnd() {
  isDelay = false;
  // Switched off before the callback runs, so the callback finds the panel's object inactive.
  object().setActive(false);
  if (hideEvent) {
    Callback cb = std::move(hideEvent);
    hideEvent = nullptr;
    cb();
  }
  isShow = false;
}

void BaseUI::testShowAnim() {
  if (!trans) trans = &transform();
  // emplace() on a filled optional replaces the list with an empty one, so repeated calls add no
  // duplicates.
  AnimatorControlerList.emplace();
  AddAnimatorControlerList(*trans);
  object().setActive(true);
  PlayShowAnimation();
}

void BasePopupUI::readFields(sl::FieldReader& r) {
  r.field("maskBg", maskBg);
  r.field("maskButton", maskButton);
}

void BasePopupUI::setMasks(bool on) {
  if (sl::Image* m = maskBg.get()) m->object().setActive(on);
  if (sl::Button* b = maskButton.get()) b->object().setActive(on);
}

void BasePopupUI::show(Callback showCompleteEvent) {
  BaseUI::show(std::move(showCompleteEvent));
  setMasks(true);
}

void BasePopupUI::hide(Callback hideCompleteEvent) {
  // BaseUI::hide can finish and run the callback within the call, which then finds the masks
  // already off.
  setMasks(false);
  BaseUI::hide(std::move(hideCompleteEvent));
}
