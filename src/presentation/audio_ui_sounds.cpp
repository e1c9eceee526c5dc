/*
 * Both components turn a UI event into a by-name request to the shared AudioPlayer, and stay
 * silent while no player exists. The tap component subscribes to a single widget at start and
 * keeps the widget and the handler id, so that it can unsubscribe when it is destroyed. The other
 * draws an index on enabling, plays that entry at once or after the delay, and uses the same index
 * to stop it on disabling.
 */
#include "presentation/audio_ui_sounds.h"

#include "core/helpers/delay_invoke.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"
#include "presentation/audio_player.h"

// ---- UITapSound ---------------------------------------------------------------

void UITapSound::readFields(sl::FieldReader& r) { r.field("tapSoundName", tapSoundName); }

void UITapSound::onTap() {
  if (!isActiveAndEnabled() || tapSoundName.empty()) return;
  if (AudioPlayer* player = AudioPlayer::instance.get()) player->playSound(tapSoundName);
}

void UITapSound::start() {
  // The first match wins, in the order button, toggle, event trigger, so an object with both a
  // button and a trigger sounds once per click.
  if (auto* b = object().getComponent<sl::Button>()) {
    handler_ = b->onClick.add([this](sl::Button&) { onTap(); });
    widget_ = b->selfRef();
  } else if (auto* t = object().getComponent<sl::Toggle>()) {
    // The new value is ignored, so switching on and switching off sound alike.
    handler_ = t->onValueChanged.add([this](bool) { onTap(); });
    widget_ = t->selfRef();
  } else if (auto* e = object().getComponent<sl::EventTrigger>()) {
    handler_ = e->onClick.add([this](sl::PointerEventData&) { onTap(); });
    widget_ = e->selfRef();
  } else {
    sl::log::warn("{}: UITapSound without a button, toggle or event trigger to listen to", object().path());
  }
}

void UITapSound::onDestroy() {
  // Empty when start() found nothing to listen to, so there is no handler to remove.
  sl::Component* w = widget_.get();
  if (!w) return;
  if (auto* b = dynamic_cast<sl::Button*>(w))
    b->onClick.remove(handler_);
  else if (auto* t = dynamic_cast<sl::Toggle*>(w))
    t->onValueChanged.remove(handler_);
  else if (auto* e = dynamic_cast<sl::EventTrigger*>(w))
    e->onClick.remove(handler_);
}

// ---- UIActiveSound --------------------------------------------------------------

void UIActiveSound::readFields(sl::FieldReader& r) {
  r.field("delayTime", delayTime);
  r.field("activeSoundNames", activeSoundNames);
}

void UIActiveSound::onEnable() {
  if (activeSoundNames.empty()) return;
  // The index stays fixed until disabling, because onDisable() must stop the same entry that
  // playChosen() started.
  randSoundIdx = sl::Random::global().range(0, static_cast<int>(activeSoundNames.size()));
  // The wait runs on this component, so hiding the element first cancels it.
  if (delayTime > 0)
    startRoutine(DelayInvoke::start([this] { playChosen(); }, delayTime));
  else
    playChosen();
}

void UIActiveSound::playChosen() {
  if (!isActiveAndEnabled() || randSoundIdx < 0) return;
  if (AudioPlayer* player = AudioPlayer::instance.get())
    player->playSound(activeSoundNames[static_cast<size_t>(randSoundIdx)]);
}

void UIActiveSound::onDisable() {
  if (randSoundIdx < 0) return;
  if (AudioPlayer* player = AudioPlayer::instance.get())
    player->stopSound(activeSoundNames[static_cast<size_t>(randSoundIdx)]);
  randSoundIdx = -1;
}
