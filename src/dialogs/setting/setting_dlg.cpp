/*
 * Fills the settings controls from the stored profile, writes each change straight back and lets
 * the player rebind keys. created() finds the controls, then subscribes to them; show() loads the
 * stored values with filling_ set, so events raised by the filling reach no handler. After that a
 * change runs from control to handler, which stores it in LocalDB or display_ and passes volume,
 * quality and display changes on at once. listening_ is the index of the action waiting for a key,
 * or -1, and update() polls the input while it is set.
 */
#include "dialogs/setting/setting_dlg.h"

#include <algorithm>

#include "dialogs/setting/control_bindings.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "presentation/audio_player.h"
#include "profile/local_db.h"

namespace {
template <class T>
sl::Ref<T> refOf(T* c) {
  return c ? c->template ref<T>() : sl::Ref<T>();
}
}  // namespace

void SettingDlg::created() {
  // The lookup has to come first: listenToControls skips a reference that is still empty, so
  // subscribing before it would attach nothing.
  findControls();
  listenToControls();
  for (int i = 0; i < ControlBindings::kCount; ++i)
    setText("Panel/Bindings/Action" + std::to_string(i) + "/Name",
            ControlBindings::binding(static_cast<ControlAction>(i)).action);
}

void SettingDlg::showBindings() {
  for (int i = 0; i < ControlBindings::kCount; ++i)
    setText("Panel/Bindings/Action" + std::to_string(i) + "/Key" + std::to_string(i) + "/Label",
            i == listening_ ? std::string("PRESS A KEY")
                            : ControlBindings::keysText(static_cast<ControlAction>(i)));
}

void SettingDlg::listenForKey(int action) {
  // An index outside 0 to kCount - 1 means no action, so -1 both cancels the wait and puts the key
  // label back.
  listening_ = action >= 0 && action < ControlBindings::kCount ? action : -1;
  showBindings();
}

void SettingDlg::onKeyPressed(const std::string& keyName) {
  if (listening_ < 0 || keyName.empty()) return;
  const auto action = static_cast<ControlAction>(listening_);
  // Cleared before the rebind, so one key ends the wait whether it is accepted, refused or Escape.
  listening_ = -1;
  // Starts as a valid action, since the InUse message looks up its name; rebind gets the address
  // to report who holds the key.
  ControlAction other = action;
  const ControlBindings::Refusal r =
      keyName == "Escape" ? ControlBindings::Refusal::None : ControlBindings::rebind(action, keyName, &other);
  if (r == ControlBindings::Refusal::InUse)
    toast(keyName + " already " + ControlBindings::binding(other).action);
  else if (r != ControlBindings::Refusal::None)
    toast(keyName + " cannot be used");
  showBindings();
}

void SettingDlg::update() {
  if (listening_ < 0) return;
  if (const sl::Input* in = sl::Input::current()) onKeyPressed(in->keyDownName());
}

void SettingDlg::findControls() {
  musicSlider = refOf(get<sl::Slider>("Panel/Music/Slider"));
  soundSlider = refOf(get<sl::Slider>("Panel/Sound/Slider"));
  blurToggle = refOf(get<sl::Toggle>("Panel/Effects/Blur/Toggle"));
  shockToggle = refOf(get<sl::Toggle>("Panel/Effects/Shake/Toggle"));
  highQualityToggle = refOf(get<sl::Toggle>("Panel/Quality/High"));
  mediumQualityToggle = refOf(get<sl::Toggle>("Panel/Quality/Medium"));
  touchToggle = refOf(get<sl::Toggle>("Panel/Control/Touch"));
  tiltToggle = refOf(get<sl::Toggle>("Panel/Control/Tilt"));
  windowedToggle = refOf(get<sl::Toggle>("Panel/Window/Windowed"));
  fullscreenToggle = refOf(get<sl::Toggle>("Panel/Window/Fullscreen"));
  vsyncToggle = refOf(get<sl::Toggle>("Panel/VSync/Toggle"));
}

// Each control reports to its handler; a pair in a group reports through the
// toggle that turns on.
void SettingDlg::listenToControls() {
  sl::Ref<SettingDlg> self = ref<SettingDlg>();
  auto onSlider = [&](sl::Ref<sl::Slider>& s, void (SettingDlg::*handler)(float)) {
    if (sl::Slider* sl = s.get())
      sl->onValueChanged.add([self, handler](float v) {
        // The Ref is checked at each event, in case the dialog is gone by then; filling_ holds
        // back the values showFromProfile sets.
        if (SettingDlg* d = self.get(); d && !d->filling_) (d->*handler)(v);
      });
  };
  auto onToggle = [&](sl::Ref<sl::Toggle>& t, void (SettingDlg::*handler)(bool), bool onlyWhenOn,
                      bool value) {
    if (sl::Toggle* tg = t.get())
      tg->onValueChanged.add([self, handler, onlyWhenOn, value](bool on) {
        SettingDlg* d = self.get();
        // Moving from High to Medium can raise two events: High with false, dropped here by
        // onlyWhenOn, and Medium with true, which calls onHighQuality(false), the value given at
        // its subscription. A lone toggle such as vsync passes on its own state.
        if (!d || d->filling_ || (onlyWhenOn && !on)) return;
        (d->*handler)(onlyWhenOn ? value : on);
      });
  };
  onSlider(musicSlider, &SettingDlg::onMusicVolume);
  onSlider(soundSlider, &SettingDlg::onSoundVolume);
  onToggle(blurToggle, &SettingDlg::onBlur, false, false);
  onToggle(shockToggle, &SettingDlg::onShake, false, false);
  onToggle(vsyncToggle, &SettingDlg::onVsync, false, false);
  onToggle(highQualityToggle, &SettingDlg::onHighQuality, true, true);
  onToggle(mediumQualityToggle, &SettingDlg::onHighQuality, true, false);
  onToggle(touchToggle, &SettingDlg::onControlMode, true, false);
  onToggle(tiltToggle, &SettingDlg::onControlMode, true, true);
  onToggle(windowedToggle, &SettingDlg::onFullscreen, true, false);
  onToggle(fullscreenToggle, &SettingDlg::onFullscreen, true, true);
}

void SettingDlg::show(Callback showCompleteEvent) {
  if (shownNow()) return;
  ProfilePopup::show(std::move(showCompleteEvent));
  showFromProfile();
}

void SettingDlg::showFromProfile() {
  filling_ = true;
  // Reloaded on each opening; the window, vsync and resolution handlers then edit this copy.
  display_ = DisplaySettings::load();
  const bool high = LocalDB::isHightQuality();
  const bool tilt = LocalDB::controlMode == LocalDB::ControlMode::Tilt;
  if (sl::Slider* s = musicSlider.get()) s->setValue(LocalDB::musicVolume);
  if (sl::Slider* s = soundSlider.get()) s->setValue(LocalDB::soundVolume);
  const std::pair<sl::Ref<sl::Toggle>*, bool> states[] = {
      {&blurToggle, LocalDB::blurState},
      {&shockToggle, LocalDB::shockState},
      {&highQualityToggle, high},
      {&mediumQualityToggle, !high},
      {&touchToggle, !tilt},
      {&tiltToggle, tilt},
      {&windowedToggle, !display_.fullscreen},
      {&fullscreenToggle, display_.fullscreen},
      {&vsyncToggle, display_.vsync},
  };
  for (const auto& [toggle, on] : states)
    if (sl::Toggle* t = toggle->get()) t->setIsOn(on, false);
  showResolution();
  // A key wait left over from an earlier opening ends here, before the labels are drawn.
  listening_ = -1;
  showBindings();
  filling_ = false;
}

// The volume takes effect on the playing music and sounds at once; the switches
// (on from 0.05) are handed to the audio player when the dialog closes.
void SettingDlg::onMusicVolume(float v) {
  LocalDB::updateMusicVol(v);
  if (AudioPlayer* a = AudioPlayer::instance.get()) a->setMusicVolume(v);
}

void SettingDlg::onSoundVolume(float v) {
  LocalDB::updateSoundVol(v);
  if (AudioPlayer* a = AudioPlayer::instance.get()) a->setSoundVolume(v);
}

void SettingDlg::onBlur(bool on) { LocalDB::updateBlurState(on); }
void SettingDlg::onShake(bool on) { LocalDB::updateShockState(on); }

void SettingDlg::onHighQuality(bool on) {
  LocalDB::updateHighQuality(on);
  DisplayLink::current().applyQuality(on);
}

void SettingDlg::onControlMode(bool tilt) {
  LocalDB::updateControlMode(tilt ? LocalDB::ControlMode::Tilt : LocalDB::ControlMode::Touch);
}

void SettingDlg::onFullscreen(bool on) {
  display_.fullscreen = on;
  applyDisplay();
}

void SettingDlg::onVsync(bool on) {
  display_.vsync = on;
  applyDisplay();
}

void SettingDlg::stepResolution(int step) {
  const auto sizes = DisplayLink::current().resolutions();
  if (sizes.empty()) return;
  const std::pair<int, int> now{display_.width, display_.height};
  // The search needs the sizes in ascending order by width, then height, which is how pairs
  // compare.
  auto it = std::lower_bound(sizes.begin(), sizes.end(), now);
  int i = int(it - sizes.begin());
  // With widths 800, 1024 and 1280 and a current 900, the search gives index 1. A step of 1 first
  // goes back to 0 and lands on 1024, while -1 lands on 800. Above the largest size the index is
  // 3, and -1 gives 1280.
  if (it == sizes.end() || *it != now) i = step > 0 ? i - 1 : i;  // between two sizes
  i = std::clamp(i + step, 0, int(sizes.size()) - 1);
  display_.width = sizes[i].first;
  display_.height = sizes[i].second;
  applyDisplay();
}

void SettingDlg::showResolution() {
  setText("Panel/Resolution/Value", std::to_string(display_.width) + " x " + std::to_string(display_.height));
}

// Saves and applies the whole of display_, so callers change its fields first; the text is redrawn
// from the same copy.
void SettingDlg::applyDisplay() {
  display_.save();
  DisplayLink::current().applyDisplay(display_);
  showResolution();
}

void SettingDlg::hide(Callback hideCompleteEvent) {
  if (!shownNow()) return;
  LocalDB::saveAudioSet();
  LocalDB::save();
  ProfilePopup::hide(std::move(hideCompleteEvent));
}

void SettingDlg::onButton(const std::string& name) {
  if (name == "Btn-Close") hide();
  if (name == "Prev") stepResolution(-1);
  if (name == "Next") stepResolution(1);
  // Takes a single character as the index, so "Key3" listens for action 3, while "KeysReset" is
  // too long to match; listenForKey checks the range.
  if (name.size() == 4 && name.rfind("Key", 0) == 0) listenForKey(name[3] - '0');
  if (name == "KeysReset") {
    ControlBindings::reset();
    // Ends a pending wait and redraws the labels after the reset.
    listenForKey(-1);
  }
}
