// AnimatorControler: one animated element of a panel. It drives the element's
// animation state machine through the integer parameter "State" with a delay
// per step (entrance, normal idle, exit, and a press animation), and its
// designated final elements tell the panel when its whole show or hide
// animation has ended (from keyframe events of their clips).
#pragma once

#include <string>

#include "platform/anim/anim_target.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Animator;
class Graphic;
}  // namespace sl
class BaseUI;

// The element's animation state; the same values go into "State".
enum class 动画状态 {
  静止状态 = 0,  // idle: before the first show
  进场状态 = 1,  // entering
  普通状态 = 2,  // normal (idle loop after the entrance)
  选中状态 = 3,  // selected: a press
  出场状态 = 4,  // exiting
};

class AnimatorControler : public sl::Component, public sl::AnimEventListener {
 public:
  // Fields, by the same names: "进场动画延时", "普通动画延时", "出场动画延时",
  // "选中动画时长" (seconds; negative: no such animation), "最后一个进场动画",
  // "最后一个出场动画" (bool), "界面" (path of the panel).
  void readFields(sl::FieldReader& r) override;

  // The element's hit area: the raycast graphic on its object, switched off
  // while the element enters so it cannot be pressed half-way in.
  sl::Ref<sl::Graphic> _collider;
  sl::Ref<sl::Animator> 动画;
  float 进场动画延时 = 0;
  float 普通动画延时 = 1.0f;
  float 出场动画延时 = -1.0f;
  float 选中动画时长 = -1.0f;
  bool 最后一个进场动画 = false;
  bool 最后一个出场动画 = false;
  sl::Ref<BaseUI> 界面;
  动画状态 当前状态 = 动画状态::静止状态;

  sl::Graphic* collider();
  // True while the element is entering (active, enabled, in 进场状态).
  bool 动画延时中() const;

  void Show();
  void 播放进场动画();
  void 播放普通动画();
  void 播放选中动画();
  void 播放出场动画();
  void 转换状态(动画状态 状态);
  void OnPress(bool isOver);

  // Hooks of the clips' keyframe events (registered under these names).
  void 所有进场动画播放完毕();
  void 所有出场动画播放完毕();
  void 进场动画结束() {}
  void 普通动画结束() {}
  void 选中动画结束() {}
  void 出场动画结束() {}
  void 播放音效(const std::string& soundName);
  void 播放音乐(const std::string& musicName);

 protected:
  void awake() override;
  void start() override;

 private:
  bool live() const;  // active in the scene and enabled
  sl::Animator* animator();
  // Runs `step` after `delay` scaled seconds on this element (at once for 0),
  // if the delay is not negative and the element is still live by then.
  template <class F>
  void after(float delay, F step);
  bool colliderLooked_ = false;
  unsigned phase_ = 0;  // bumped by every show and hide: older pending steps lapse
};
