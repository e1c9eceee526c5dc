// The settings dialog: each control stores its setting, applies it at once and
// the setting is still there after a restart.
#include "dialogs/setting/setting_dlg.h"

#include "dialogs/dialog_fixture.h"
#include "dialogs/setting/control_bindings.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widgets.h"

namespace {

using T = MsgFacade::MsgType;

// Keeps every call in order, so a test can read the latest settings from the back of the list and
// can tell one call from several.
struct RecordingDisplay : DisplayLink {
  std::vector<DisplaySettings> applied;
  std::vector<bool> qualities;
  void applyDisplay(const DisplaySettings& d) override { applied.push_back(d); }
  void applyQuality(bool high) override { qualities.push_back(high); }
};

// Opens the dialog on a fresh fixture with the recorder linked in. The recorder is a member, so it
// outlives TearDown, which unlinks it before the base class takes the rest down.
class SettingDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Linked before the dialog is loaded, so whatever the dialog applies while loading or opening
    // also lands in the recorder.
    DisplayLink::set(&display);
    dlg = load<SettingDlg>("SettingDlg");
    ASSERT_NE(dlg, nullptr);
    open(T::ShowSettingDlg);
  }
  void TearDown() override {
    DisplayLink::set(nullptr);
    DialogTest::TearDown();
  }
  // Clicks a toggle as the player does.
  static void click(sl::Toggle* t) {
    // A fatal assertion returns from this helper only; the calling test records the failure and
    // carries on with its next line.
    ASSERT_NE(t, nullptr);
    sl::PointerEventData e;
    t->onPointerClick(e);
  }
  RecordingDisplay display;
  SettingDlg* dlg = nullptr;
};

TEST_F(SettingDlgTest, EveryControlIsAppliedAtOnceAndKeptAcrossARestart) {
  // The clicks flip these two toggles rather than set them, so the starting values are taken first
  // and their negation is expected after the restart.
  const bool blur = LocalDB::blurState, shake = LocalDB::shockState;
  dlg->musicSlider.get()->setValue(0.03f);  // below 0.05: music off
  dlg->soundSlider.get()->setValue(0.6f);
  click(dlg->blurToggle.get());
  click(dlg->shockToggle.get());
  click(dlg->mediumQualityToggle.get());
  click(dlg->tiltToggle.get());
  click(dlg->fullscreenToggle.get());
  click(dlg->vsyncToggle.get());
  dlg->onButton("Next");  // 1280 x 720 -> the next size up
  EXPECT_FLOAT_EQ(LocalDB::musicVolume, 0.03f);
  EXPECT_FALSE(LocalDB::musicOn);
  // Exactly one entry: the medium toggle applied low quality once, and neither opening the dialog
  // nor the other controls applied a quality.
  EXPECT_EQ(display.qualities, std::vector<bool>{false});
  ASSERT_FALSE(display.applied.empty());
  // Copied, because it is compared again after the restart, when the list may have grown and moved
  // its elements.
  const DisplaySettings last = display.applied.back();
  // The last entry came after the toggles, so it must carry their fullscreen and vsync choices
  // together with the new width, not just the latest change.
  EXPECT_TRUE(last.fullscreen);
  EXPECT_FALSE(last.vsync);
  EXPECT_EQ(last.width, 1366);
  dlg->onButton("Btn-Close");
  EXPECT_EQ(hooks.count(Kind::MusicState), 1);  // the switches reach the audio player on close

  restart();
  EXPECT_FLOAT_EQ(LocalDB::musicVolume, 0.03f);
  EXPECT_FALSE(LocalDB::musicOn);
  EXPECT_FLOAT_EQ(LocalDB::soundVolume, 0.6f);
  EXPECT_TRUE(LocalDB::soundOn);
  EXPECT_EQ(LocalDB::blurState, !blur);
  EXPECT_EQ(LocalDB::shockState, !shake);
  EXPECT_FALSE(LocalDB::isHightQuality());
  EXPECT_EQ(LocalDB::controlMode, LocalDB::ControlMode::Tilt);
  EXPECT_TRUE(DisplaySettings::stored());
  EXPECT_EQ(DisplaySettings::load(), last);

  // Opened again, the controls show what was stored.
  frames(1);
  // The dialog is not loaded again here, so its pointer has to stay valid across the restart.
  open(T::ShowSettingDlg);
  EXPECT_FLOAT_EQ(dlg->musicSlider.get()->value(), 0.03f);
  EXPECT_TRUE(dlg->mediumQualityToggle.get()->isOn());
  EXPECT_FALSE(dlg->highQualityToggle.get()->isOn());
  EXPECT_TRUE(dlg->fullscreenToggle.get()->isOn());
  EXPECT_FALSE(dlg->vsyncToggle.get()->isOn());
}

TEST_F(SettingDlgTest, TheResolutionStepsWithinTheListAndBadStoredSizesFallBack) {
  // Presses beyond the end of the list must stay there instead of wrapping: from 1280 down to
  // 1024, and later up to 2560.
  for (int i = 0; i < 10; ++i) dlg->onButton("Prev");
  EXPECT_EQ(display.applied.back().width, 1024);
  restart();
  EXPECT_EQ(DisplaySettings::load().height, 576);  // the smallest size on the list is kept
  for (int i = 0; i < 10; ++i) dlg->onButton("Next");
  EXPECT_EQ(display.applied.back().width, 2560);
  // Written straight to the store, past the dialog, which could not produce such a width. Loading
  // must then yield 1280 instead of 99999.
  LocalDB::store().setInt(DisplaySettings::WIDTH, 99999);
  EXPECT_EQ(DisplaySettings::load().width, 1280);
}

}  // namespace

namespace {

TEST_F(SettingDlgTest, ARaceKeyIsRebound) {
  ControlBindings::reset();
  // Reads the text afresh on each call, so it sees every relabelling. Index 3 gives
  // Panel/Bindings/Action3/Key3/Label.
  auto label = [&](int i) {
    const std::string n = std::to_string(i);
    return part<sl::Text>(dlg, ("Panel/Bindings/Action" + n + "/Key" + n + "/Label").c_str())->text;
  };
  EXPECT_EQ(label(3), "Left Shift / N");
  // The button only starts the wait for a key; the binding changes when the next key press
  // arrives.
  dlg->onButton("Key3");  // nitro
  EXPECT_EQ(label(3), "PRESS A KEY");
  dlg->onKeyPressed("J");
  // Rebinding replaces the whole set: J alone remains of the former Left Shift and N.
  EXPECT_EQ(ControlBindings::keys(ControlAction::Nitro), std::vector<std::string>{"J"});
  EXPECT_EQ(label(3), "J");

  ControlAction other{};
  // A is already bound to steering left, so the call refuses and reports that holder through the
  // out parameter.
  EXPECT_EQ(ControlBindings::rebind(ControlAction::Brake, "A", &other), ControlBindings::Refusal::InUse);
  EXPECT_EQ(other, ControlAction::SteerLeft);
  EXPECT_EQ(ControlBindings::rebind(ControlAction::Brake, "Escape"), ControlBindings::Refusal::Reserved);
  EXPECT_EQ(ControlBindings::rebind(ControlAction::Brake, "NoSuchKey"), ControlBindings::Refusal::UnknownKey);
  dlg->onButton("Key2");
  dlg->onKeyPressed("Escape");  // cancels
  // Space alone also proves that the three refused calls above left the brake untouched.
  EXPECT_EQ(ControlBindings::keys(ControlAction::Brake), std::vector<std::string>{"Space"});
  EXPECT_EQ(ControlBindings::rebind(ControlAction::Pause, "K"), ControlBindings::Refusal::None);
  // Pause is the exception to replacement: Escape stays bound and K joins it.
  EXPECT_EQ(ControlBindings::keys(ControlAction::Pause), (std::vector<std::string>{"Escape", "K"}));

  restart();
  ControlBindings::reload();
  EXPECT_EQ(ControlBindings::keys(ControlAction::Nitro), std::vector<std::string>{"J"});
  dlg->onButton("KeysReset");
  EXPECT_EQ(ControlBindings::keys(ControlAction::Nitro), (std::vector<std::string>{"Left Shift", "N"}));
}

}  // namespace
