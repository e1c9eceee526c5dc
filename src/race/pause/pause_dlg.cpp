/*
 * Binds the dialog's widgets to the stored profile and to the paused race. awake() finds the
 * widgets by path, connects their events and leaves the dialog hidden. show() pauses the race and
 * fills the widgets from LocalDB; while it is open, changes go straight to LocalDB, and volumes
 * also to the audio player. hide() resumes the race, applies the render quality and saves the
 * profile.
 */
#include "race/pause/pause_dlg.h"

#include "core/bus/msg_facade.h"
#include "core/sdk/orvex_sdk.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "platform/ui/widgets.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"
#include "race/hud/game_ui.h"
#include "race/pause/render_quality.h"

namespace {
// Gives an empty Ref when the path or the component is missing, so callers test each widget before
// use.
template <class T>
sl::Ref<T> componentAt(sl::SceneObject& root, const char* path) {
  sl::SceneObject* o = root.find(path);
  T* c = o ? o->getComponent<T>() : nullptr;
  return c ? c->template ref<T>() : sl::Ref<T>();
}
}  // namespace

void PauseDlg::awake() {
  instance = ref<PauseDlg>();
  bindLayout();
  wireWidgets();
  // Fills the HUD's slot only when it is empty; a dialog already set there stays.
  if (GameUI* hud = GameUI::instance.get(); hud && !hud->pauseDlg) hud->pauseDlg = ref<BaseUI>();
  object().setActive(false);
}

void PauseDlg::onDestroy() {
  // Clears the pointer only if it is still this dialog, so a newer instance survives the end of an
  // older one.
  if (instance.get() == this) instance.reset();
}

void PauseDlg::bindLayout() {
  sl::SceneObject& root = object();
  if (!maskBg) maskBg = componentAt<sl::Image>(root, "Mask");
  if (sl::SceneObject* o = root.find("Panel/Settings")) settingContent = o->ref();
  if (sl::SceneObject* o = root.find("Panel/Help")) helpContent = o->ref();
  musicSlider = componentAt<sl::Slider>(root, "Panel/Settings/Music/Slider");
  soundSlider = componentAt<sl::Slider>(root, "Panel/Settings/Sound/Slider");
  blurToggle = componentAt<sl::Toggle>(root, "Panel/Settings/Blur");
  shockToggle = componentAt<sl::Toggle>(root, "Panel/Settings/Shake");
  highQualityToggle = componentAt<sl::Toggle>(root, "Panel/Settings/QualityHigh");
  mediumQualityToggle = componentAt<sl::Toggle>(root, "Panel/Settings/QualityMedium");
}

void PauseDlg::wireWidgets() {
  sl::Ref<PauseDlg> self = ref<PauseDlg>();
  // Turns a member function into a listener. It holds a Ref to the dialog, so an event after the
  // dialog's end does nothing.
  auto onFloat = [self](void (PauseDlg::*f)(float)) {
    return [self, f](float v) {
      if (PauseDlg* d = self.get()) (d->*f)(v);
    };
  };
  auto onBool = [self](void (PauseDlg::*f)(bool)) {
    return [self, f](bool v) {
      if (PauseDlg* d = self.get()) (d->*f)(v);
    };
  };
  if (musicSlider) musicSlider->onValueChanged.add(onFloat(&PauseDlg::musicValueChange));
  if (soundSlider) soundSlider->onValueChanged.add(onFloat(&PauseDlg::soundValueChange));
  if (blurToggle) blurToggle->onValueChanged.add(onBool(&PauseDlg::blurValueChange));
  if (shockToggle) shockToggle->onValueChanged.add(onBool(&PauseDlg::shockValueChange));
  if (highQualityToggle) highQualityToggle->onValueChanged.add(onBool(&PauseDlg::highQualityValueChange));
  if (mediumQualityToggle)
    mediumQualityToggle->onValueChanged.add(onBool(&PauseDlg::mediumQualityValueChange));
  std::vector<sl::Button*> buttons;
  object().getComponentsInChildren(buttons, true);
  // One handler serves all the buttons and tells them apart by object name, so the names in the
  // layout must match those in onClick().
  for (sl::Button* b : buttons)
    b->onClick.add([self](sl::Button& clicked) {
      if (PauseDlg* d = self.get()) d->onClick(clicked.object().name());
    });
}

void PauseDlg::show(Callback cb) {
  BasePopupUI::show(std::move(cb));
  if (GameUI* hud = GameUI::instance.get()) hud->pauseGame(-1);
  init();
  if (!LocalDB::hasFreeAd) OrvexSdk::Instance().ShowAd("");
}

void PauseDlg::init() {
  initing_ = true;
  if (musicSlider) musicSlider->setValue(LocalDB::musicVolume, false);
  if (soundSlider) soundSlider->setValue(LocalDB::soundVolume, false);
  if (blurToggle) blurToggle->setIsOn(LocalDB::blurState, false);
  if (shockToggle) shockToggle->setIsOn(LocalDB::shockState, false);
  // One stored flag drives both toggles, which are set to opposite values.
  const bool high = LocalDB::isHightQuality();
  if (highQualityToggle) highQualityToggle->setIsOn(high, false);
  if (mediumQualityToggle) mediumQualityToggle->setIsOn(!high, false);
  initing_ = false;
}

void PauseDlg::hide(Callback cb) {
  // A second hide() must not resume the race or save again.
  if (!isShow) return;
  BasePopupUI::hide(std::move(cb));
  if (GameUI* hud = GameUI::instance.get()) hud->resumeGame();
  // Read from the profile at closing: flipping the quality toggles only changes the stored flag
  // until then.
  if (sl::RenderSystem* r = sl::RenderSystem::current())
    r->setSettings(renderQuality(LocalDB::isHightQuality()));
  LocalDB::saveAudioSet();
  LocalDB::save();
}

void PauseDlg::onClick(const std::string& name) {
  if (!isShow || isDelay) return;
  if (name == "BtnContinue") {
    hide();
  } else if (name == "BtnRestart") {
    // Hiding comes before the message, so the race is resumed and the settings are saved before
    // the restart is requested; exit keeps the same order.
    hide();
    MsgFacade::sendMsg(MsgFacade::MsgType::RestartGame);
  } else if (name == "BtnExit") {
    hide();
    MsgFacade::sendMsg(MsgFacade::MsgType::BackToGarage);
  }
}

void PauseDlg::musicValueChange(float v) {
  if (initing_) return;
  LocalDB::updateMusicVol(v);
  // The volume is stored even when there is no audio player to hear it.
  if (AudioPlayer* a = AudioPlayer::instance.get()) a->setMusicVolume(v);
}

void PauseDlg::soundValueChange(float v) {
  if (initing_) return;
  LocalDB::updateSoundVol(v);
  if (AudioPlayer* a = AudioPlayer::instance.get()) a->setSoundVolume(v);
}

void PauseDlg::blurValueChange(bool on) {
  if (!initing_) LocalDB::updateBlurState(on);
}

void PauseDlg::shockValueChange(bool on) {
  if (!initing_) LocalDB::updateShockState(on);
}

void PauseDlg::highQualityValueChange(bool on) {
  if (!initing_) LocalDB::updateHighQuality(on);
}

void PauseDlg::mediumQualityValueChange(bool on) {
  // Medium on stores high as false and medium off stores it as true, so when one toggle replaces
  // the other both events write the same value.
  if (!initing_) LocalDB::updateHighQuality(!on);
}
