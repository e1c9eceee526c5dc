/*
 * Moves one element's Animator through its states by writing the integer "State". Showing,
 * pressing and exiting queue their steps through after(), which runs them at once or in a delayed
 * routine, and phase_ ties a waiting step to the show or hide it belongs to. Clip events
 * registered in awake() come back as method calls, and the two final ones tell the panel that its
 * show or hide is over.
 */
#include "garage/ui/animator_controler.h"

#include "core/helpers/delay_invoke.h"
#include "garage/ui/base_ui.h"
#include "garage/ui/ui_audio_link.h"
#include "garage/ui/ui_button.h"
#include "platform/anim/animator.h"
#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

void AnimatorControler::readFields(sl::FieldReader& r) {
  r.field("进场动画延时", 进场动画延时);
  r.field("普通动画延时", 普通动画延时);
  r.field("出场动画延时", 出场动画延时);
  r.field("选中动画时长", 选中动画时长);
  r.field("最后一个进场动画", 最后一个进场动画);
  r.field("最后一个出场动画", 最后一个出场动画);
  r.field("界面", 界面);
}

void AnimatorControler::awake() {
  onAnimEvent("所有进场动画播放完毕", [this](const sl::AnimEvent&) { 所有进场动画播放完毕(); });
  onAnimEvent("所有出场动画播放完毕", [this](const sl::AnimEvent&) { 所有出场动画播放完毕(); });
  onAnimEvent("进场动画结束", [this](const sl::AnimEvent&) { 进场动画结束(); });
  onAnimEvent("普通动画结束", [this](const sl::AnimEvent&) { 普通动画结束(); });
  onAnimEvent("选中动画结束", [this](const sl::AnimEvent&) { 选中动画结束(); });
  onAnimEvent("出场动画结束", [this](const sl::AnimEvent&) { 出场动画结束(); });
  onAnimEvent("播放音效", [this](const sl::AnimEvent& e) { 播放音效(e.stringParameter); });
  onAnimEvent("播放音乐", [this](const sl::AnimEvent& e) { 播放音乐(e.stringParameter); });
}

void AnimatorControler::start() {
  // Called for its side effect: it caches the Animator in 动画.
  animator();
  // A press on the element's button plays the press animation.
  auto self = ref<AnimatorControler>();
  if (auto* b = object().getComponent<sl::Button>())
    b->onClick.add([self](sl::Button&) {
      if (AnimatorControler* a = self.get()) a->OnPress(false);
    });
  // UIButton has its own onClick, separate from sl::Button's, so both kinds are hooked.
  if (auto* b = object().getComponent<UIButton>())
    b->onClick.add([self](UIButton&) {
      if (AnimatorControler* a = self.get()) a->OnPress(false);
    });
}

sl::Animator* AnimatorControler::animator() {
  if (!动画)
    if (auto* a = object().getComponent<sl::Animator>()) 动画 = a->ref<sl::Animator>();
  return 动画.get();
}

sl::Graphic* AnimatorControler::collider() {
  // The flag records that the search ran, even if it found nothing. The result is kept because the
  // entrance switches raycastTarget off, and a search made then would miss the graphic.
  if (!colliderLooked_) {
    colliderLooked_ = true;
    std::vector<sl::Graphic*> graphics;
    object().getComponents(graphics);
    for (sl::Graphic* g : graphics)
      if (g->raycastTarget) {
        _collider = g->ref<sl::Graphic>();
        break;
      }
  }
  return _collider.get();
}

bool AnimatorControler::live() const { return object().activeInHierarchy() && enabled(); }

bool AnimatorControler::动画延时中() const { return live() && 当前状态 == 动画状态::进场状态; }

template <class F>
void AnimatorControler::after(float delay, F step) {
  if (delay < 0 || !live()) return;
  if (delay == 0) {
    step();  // no wait: a frame in the rest pose would flash before the clip starts
    return;
  }
  // A step left over from before a later show or hide would cut that one's clip
  // before its end event, and the panel would never learn it had finished.
  const unsigned phase = phase_;
  startRoutine(DelayInvoke::start(
      [this, step, phase] {
        // live() is tested again because the element may have been switched off during the wait.
        if (live() && phase == phase_) step();
      },
      delay));
}

void AnimatorControler::Show() {
  if (!enabled()) return;
  ++phase_;
  // Both delays count from this call, not one after the other: with 0 and 1.0, State is 1 at once
  // and 2 a second later. The entrance is started last, so if both delays are 0 it is the state
  // that remains.
  播放普通动画();
  播放进场动画();
}

void AnimatorControler::播放普通动画() {
  after(普通动画延时, [this] { 转换状态(动画状态::普通状态); });
}

void AnimatorControler::播放进场动画() {
  if (进场动画延时 < 0 || !live()) return;
  // The hit area is off during the wait and back on once the entering state starts; from then on
  // OnPress refuses presses until the normal state.
  if (sl::Graphic* c = collider()) c->raycastTarget = false;
  after(进场动画延时, [this] {
    转换状态(动画状态::进场状态);
    if (sl::Graphic* c = collider()) c->raycastTarget = true;
  });
}

void AnimatorControler::播放选中动画() {
  if (选中动画时长 < 0 || !live()) return;
  转换状态(动画状态::选中状态);
  after(选中动画时长, [this] {
    // Falls back to normal only if the press state still holds, so a state set in the meantime is
    // not overwritten.
    if (当前状态 == 动画状态::选中状态) 转换状态(动画状态::普通状态);
  });
}

void AnimatorControler::播放出场动画() {
  // Waiting entrance, normal and press-return steps lapse here, so none of them can replace the
  // exit state later.
  ++phase_;
  after(出场动画延时, [this] { 转换状态(动画状态::出场状态); });
}

void AnimatorControler::转换状态(动画状态 状态) {
  if (!live()) return;
  // Recorded even without an Animator, since OnPress and 动画延时中 read it.
  当前状态 = 状态;
  if (sl::Animator* a = animator()) a->setInteger("State", static_cast<int>(状态));
}

void AnimatorControler::OnPress(bool /*isOver*/) {
  if (enabled() && 当前状态 == 动画状态::普通状态 && object().activeInHierarchy()) 播放选中动画();
}

void AnimatorControler::所有进场动画播放完毕() {
  // Each element registers this hook, but only the flagged one may report; otherwise an earlier
  // element would end the panel's show too soon.
  if (最后一个进场动画)
    if (BaseUI* p = 界面.get()) p->ShowAnimationEnd();
}

void AnimatorControler::所有出场动画播放完毕() {
  if (最后一个出场动画)
    if (BaseUI* p = 界面.get()) p->HideAnimationEnd();
}

void AnimatorControler::播放音效(const std::string& soundName) {
  UIAudioLink::current().playSound(soundName);
}

void AnimatorControler::播放音乐(const std::string& musicName) {
  UIAudioLink::current().playMusic(musicName);
}
