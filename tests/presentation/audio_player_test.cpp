// The audio player on OpenAL's null device (sources really play): replay and
// loop rules, the history of five, the music switch, names, positional
// sources, the profile's switches and volumes, the UI sounds, and the clip
// list's checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/errors.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"
#include "presentation/audio_loops.h"
#include "presentation/audio_player.h"
#include "presentation/audio_ui_sounds.h"
#include "profile/local_db.h"
#include "support/frame_step.h"
#include "support/temp_assets.h"

namespace {

// A mono 16-bit WAV of a soft tone, `seconds` long.
void writeTone(const std::filesystem::path& p, float seconds) {
  // The frame count is seconds times rate, so 1 second gives 22050 samples. The peak of 3000 is
  // under a tenth of the 16-bit range.
  const int rate = 22050, frames = static_cast<int>(seconds * rate);
  std::vector<int16_t> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(3000 * std::sin(i * 0.1));
  testutil::writeMonoWav(p, rate, samples);
}

// Sounds s0..s6 (s5 and s6 loop), music m0..m2 (all loop).
constexpr const char* kLists = R"({
  "sounds": [
    {"clip": "t/s0.wav"}, {"clip": "t/s1.wav", "volume": 0.5}, {"clip": "t/s2.wav"},
    {"clip": "t/s3.wav"}, {"clip": "t/s4.wav"}, {"clip": "t/s5.wav", "loop": true},
    {"clip": "t/s6.wav", "loop": true, "pitch": 1.5, "mode": 0}
  ],
  "musics": [
    {"clip": "t/m0.wav", "loop": true, "volume": 0.8}, {"clip": "t/m1.wav", "loop": true},
    {"clip": "t/m2.wav", "loop": true}
  ]
})";

// Gives each test its own world, temporary assets and freshly reset profile. The player is not
// built in SetUp but by the first call of player(), so a test can change the profile beforehand
// and see what the player takes from it.
class AudioPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the AudioSystem below opens its device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    world_ = std::make_unique<sl::World>();
    world_->addSystem(std::make_unique<sl::AudioSystem>(false));
    // The lengths matter to the tests: a sound of 1 second is still running after 0.5 seconds of
    // frames and would be over after 1.2, and a track of 2 seconds has not yet wrapped at 0.5.
    for (int i = 0; i < 7; ++i) writeTone(assets_.root() / ("t/s" + std::to_string(i) + ".wav"), 1.0f);
    for (int i = 0; i < 3; ++i) writeTone(assets_.root() / ("t/m" + std::to_string(i) + ".wav"), 2.0f);
    assets_.write("t/audio.json", kLists);
    LocalDB::resetState();
    LocalDB::init();
    // An earlier test's saved settings stay in the in-memory store: start from the defaults.
    LocalDB::soundOn = LocalDB::musicOn = true;
    LocalDB::soundVolume = LocalDB::musicVolume = 1;
  }
  void TearDown() override {
    // The player lives in this world and goes with it, so the next test's player() builds a new
    // one from that test's profile.
    world_.reset();
    LocalDB::resetState();
  }

  AudioPlayer& player() {
    if (!AudioPlayer::instance) AudioPlayer::create(*world_, "t/audio.json");
    return *AudioPlayer::instance;
  }
  // Dereferences the source, so it must not be used for an id whose source was destroyed; those
  // tests look at soundSrcs or musicSrcs directly.
  sl::AudioSource& sound(int id) { return *player().soundSrcs[static_cast<size_t>(id)]; }
  sl::AudioSource& music(int id) { return *player().musicSrcs[static_cast<size_t>(id)]; }
  void frames(float seconds) {
    // Steps whole frames until the time is reached, so it can run over by up to one frame.
    for (float t = 0; t < seconds; t += kFrame) world_->frame(kFrame);
  }

  testutil::TempAssets assets_;
  std::unique_ptr<sl::World> world_;
};

TEST_F(AudioPlayerTest, BuildsOneSourcePerClipUnderSoundAndMusic) {
  AudioPlayer& p = player();
  EXPECT_TRUE(sl::AudioSystem::current()->hasDevice()) << "the null device opens";
  // A clip's name is its file name without folder and extension.
  EXPECT_EQ(AudioPlayer::soundNames, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", "s5", "s6"}));
  EXPECT_EQ(AudioPlayer::musicNames, (std::vector<std::string>{"m0", "m1", "m2"}));
  EXPECT_EQ(sound(6).object().path(), "AudioPlayer/Sound/s6");
  EXPECT_EQ(music(0).object().path(), "AudioPlayer/Music/m0");
  EXPECT_FLOAT_EQ(sound(6).pitch, 1.5f);
  EXPECT_EQ(sound(6).rolloff, sl::Rolloff::Logarithmic);
  // s0 gives no mode, so this is the default; s6 asks for mode 0, which is logarithmic.
  EXPECT_EQ(sound(0).rolloff, sl::Rolloff::Linear);
  p.playMusic(0);
  assets_.write("scenes/Blank.json", R"({"objects": []})");
  world_->scenes().loadNow("Blank");
  ASSERT_EQ(AudioPlayer::instance.get(), &p) << "the player outlives a scene load";
  EXPECT_TRUE(music(0).isPlaying()) << "and its music plays on";
  auto* second = world_->createObject("Another")->addComponent<AudioPlayer>("t/audio.json");
  EXPECT_EQ(AudioPlayer::instance.get(), &p) << "a second player yields";
  // The second player is only marked for destruction at this point, which is why its object can
  // still be read.
  EXPECT_TRUE(second->object().isDestroyPending());
}

TEST_F(AudioPlayerTest, OneShotRestartsAndLoopKeepsRunning) {
  AudioPlayer& p = player();
  p.playSound(0);
  p.playSound(5);
  frames(0.5f);
  ASSERT_TRUE(sound(0).isPlaying());
  ASSERT_GT(sound(5).time(), 0.4f);
  p.playSound(0);
  p.playSound(5);
  EXPECT_FLOAT_EQ(sound(0).time(), 0) << "a one-shot starts over";
  EXPECT_GT(sound(5).time(), 0.4f) << "a running loop is left alone";
  // 1.2 seconds after the first play and 0.7 after the second: a 1 second clip can still be
  // running only if it really restarted.
  frames(0.7f);
  EXPECT_TRUE(sound(0).isPlaying()) << "the restarted one-shot runs its whole length again";
  p.playSound(-1);
  p.playSound(7);  // outside the list: ignored
  // Repeats are recorded, and so is the request for the loop that was already running. The two ids
  // just outside 0 to 6 leave no entry.
  EXPECT_EQ(p.lastPlayedSounds, (std::vector<int>{0, 5, 0, 5}));
}

TEST_F(AudioPlayerTest, HistoryKeepsFiveAndSoundOffStopsThoseOnly) {
  AudioPlayer& p = player();
  // Played first, so the five that follow push it out of the history. It loops, so it cannot end
  // by itself before the check below.
  p.playSound(6);
  for (int id = 0; id < 5; ++id) p.playSound(id);
  EXPECT_EQ(p.lastPlayedSounds, (std::vector<int>{0, 1, 2, 3, 4}));
  p.updateSoundState(false);
  for (int id = 0; id < 5; ++id) EXPECT_FALSE(sound(id).isPlaying()) << id;
  EXPECT_TRUE(sound(6).isPlaying()) << "the sixth sound back is not in the history";
  EXPECT_TRUE(p.lastPlayedSounds.empty());
  p.playSound(1);
  p.playSound("s2");
  EXPECT_FALSE(sound(1).isPlaying() || sound(2).isPlaying()) << "nothing starts while sounds are off";
  p.updateSoundState(true);
  p.playSound("s2");
  EXPECT_TRUE(sound(2).isPlaying());
  // Works through the history, which the switch emptied and the last play filled again with sound
  // 2.
  p.stopLastSounds();
  EXPECT_FALSE(sound(2).isPlaying());
}

TEST_F(AudioPlayerTest, MusicOffRemembersTheTrackAndOnPlaysIt) {
  AudioPlayer& p = player();
  p.playMusic(0);
  EXPECT_TRUE(music(0).isPlaying());
  p.updateMusicState(false);
  EXPECT_FALSE(music(0).isPlaying());
  // While music is off a request only stores the id, replacing track 0 as the one to start when
  // the switch comes back on.
  p.playMusic(2);
  EXPECT_FALSE(music(2).isPlaying());
  EXPECT_EQ(p.curMusicId, 2);
  p.updateMusicState(true);
  EXPECT_TRUE(music(2).isPlaying());
  EXPECT_FALSE(music(0).isPlaying()) << "the old track stays silent";
  frames(0.5f);
  p.playMusic("m2");
  EXPECT_GT(music(2).time(), 0.4f) << "asking for the playing track does not restart it";
  p.playMusic("m1");
  EXPECT_FALSE(music(2).isPlaying());
  EXPECT_TRUE(music(1).isPlaying());
  p.pauseMusic();
  EXPECT_FALSE(music(1).isPlaying());
  p.resumeMusic();
  EXPECT_TRUE(music(1).isPlaying());
  // Destroying the current track also clears curMusicId, so no id is left pointing at the empty
  // source.
  p.destroyMusic(1);
  EXPECT_EQ(p.curMusicId, -1);
  EXPECT_FALSE(p.musicSrcs[1]);
  // The id is still within the list, so it is stored as current although no source can play.
  p.playMusic(1);  // its source is gone: nothing to play, nothing breaks
  EXPECT_EQ(p.curMusicId, 1);
}

TEST_F(AudioPlayerTest, UnknownNamesDoNothing) {
  AudioPlayer& p = player();
  p.playMusic(0);
  p.playSound("no_such_sound");
  p.playMusic("no_such_track");
  p.stopSound("no_such_sound");
  p.destroySound("no_such_sound");
  EXPECT_TRUE(p.lastPlayedSounds.empty());
  EXPECT_EQ(p.curMusicId, 0);
  EXPECT_TRUE(music(0).isPlaying());
  for (int id = 0; id < 7; ++id) EXPECT_FALSE(sound(id).isPlaying());
  p.destroySound("s3");
  EXPECT_FALSE(p.soundSrcs[3]);
  // Unlike playMusic, which stores the id even then, a sound without a source leaves no trace in
  // the history.
  p.playSound("s3");  // the name is still known, its source gone
  EXPECT_TRUE(p.lastPlayedSounds.empty());
}

TEST_F(AudioPlayerTest, PositionalSourcesFollowTheProfile) {
  AudioPlayer& p = player();
  sl::SceneObject* car = world_->createObject("Car");
  car->transform().setPosition(sl::Vec3(3, 0, 5));
  auto clip = sl::AudioClip::get("t/s5.wav");
  // Set after the player was built with sounds on, so the silent engine below shows that
  // createSoundSource asks the profile itself, not the switch the player copied earlier.
  LocalDB::soundOn = false;
  LocalDB::soundVolume = 0.5f;
  // The 5 is the minimum distance and 0.8 the source's share of the profile's volume: 0.8 * 0.5 =
  // 0.4.
  sl::AudioSource* engine = p.createSoundSource(car, 5, 0.8f, clip, true, true);
  EXPECT_FALSE(engine->isPlaying()) << "the profile's sound switch is off";
  EXPECT_EQ(engine->object().path(), "Car/s5");
  EXPECT_EQ(engine->transform().position(), sl::Vec3(3, 0, 5));
  EXPECT_FLOAT_EQ(engine->volume, 0.4f);
  EXPECT_FLOAT_EQ(engine->spatialBlend, 1);
  EXPECT_FLOAT_EQ(engine->minDistance, 5);
  LocalDB::soundOn = true;
  sl::AudioSource* skid = p.createSoundSource(car, 5, 1, clip, true, true);
  EXPECT_TRUE(skid->isPlaying());
  // A volume of 0 means "none given", not silence. The source then gets the profile's 0.5 in full
  // and loses its earlier share of 0.8.
  p.playSound(*engine, 0);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_FLOAT_EQ(engine->volume, 0.5f) << "no volume given: the profile's";
  // A positional source takes the new volume as it is, while list sound 1 has its 0.5 applied: 0.3
  // * 0.5 = 0.15.
  p.setSoundVolume(0.3f);
  EXPECT_FLOAT_EQ(engine->volume, 0.3f);
  EXPECT_FLOAT_EQ(sound(1).volume, 0.15f) << "list sounds keep their own share";
  // The engine and skid pointers dangle from here on. The player still has to get through its own
  // record of these sources without touching them.
  world_->destroyImmediate(car);
  p.setSoundVolume(0.6f);  // the car's sources are gone: skipped
  EXPECT_FLOAT_EQ(sound(1).volume, 0.3f);
  p.updateSoundState(false);
  EXPECT_FLOAT_EQ(p.effectVolume(), 0) << "cars fall silent with the switch";
}

TEST_F(AudioPlayerTest, SwitchesAndVolumesComeFromTheProfile) {
  LocalDB::updateMusicVol(0.03f);  // below 0.05: music off
  LocalDB::updateSoundVol(0.5f);
  // The first call builds the player, so it has to follow the two updates above.
  AudioPlayer& p = player();
  EXPECT_FALSE(p.musicOn);
  EXPECT_TRUE(p.soundOn);
  // The volume is applied even though the switch is off: the track's 0.8 times 0.03.
  EXPECT_FLOAT_EQ(music(0).volume, 0.8f * 0.03f);
  EXPECT_FLOAT_EQ(sound(1).volume, 0.25f);
  EXPECT_FLOAT_EQ(p.effectVolume(), 0.5f);
  // Silent now, but remembered: this is the track that starts once the profile is saved below.
  p.playMusic("m1");
  EXPECT_FALSE(music(1).isPlaying());
  // The settings dialog closes: the profile hands its switches to the player.
  LocalDB::updateMusicVol(0.7f);
  LocalDB::updateSoundVol(0.0f);
  p.playSound(5);
  // The save is what passes the new settings on. Music at 0.7 comes on and starts m1; sound at 0
  // goes off, and sound 5, asked for just before, must not be running afterwards.
  LocalDB::saveAudioSet();
  EXPECT_TRUE(p.musicOn);
  EXPECT_TRUE(music(1).isPlaying());
  EXPECT_FALSE(p.soundOn);
  EXPECT_FALSE(sound(5).isPlaying());
}

TEST_F(AudioPlayerTest, UiElementsClickAndSoundWhileShown) {
  AudioPlayer& p = player();
  sl::SceneObject* btn = world_->createObject("BtnBack");
  auto* button = btn->addComponent<sl::Button>();
  btn->addComponent<UITapSound>()->tapSoundName = "s0";
  world_->frame(kFrame);  // start(): it finds the button
  button->onClick.invoke(*button);
  EXPECT_TRUE(sound(0).isPlaying());

  sl::SceneObject* panel = world_->createObject("Panel");
  // Hidden before the component is added, so that the names are in place when setActive(true)
  // makes it choose one.
  panel->setActive(false);
  auto* active = panel->addComponent<UIActiveSound>();
  active->activeSoundNames = {"s5", "s6"};
  panel->setActive(true);
  // The choice is random, so the test reads which index was taken: 0 is s5 and 1 is s6. The value
  // is -1 while nothing is chosen.
  ASSERT_GE(active->randSoundIdx, 0);
  int id = active->randSoundIdx == 0 ? 5 : 6;
  EXPECT_TRUE(sound(id).isPlaying());
  // Both sounds loop, so only hiding the panel can have stopped the chosen one.
  panel->setActive(false);
  EXPECT_FALSE(sound(id).isPlaying());
  EXPECT_EQ(active->randSoundIdx, -1);

  // With a delay, hiding the element first means no sound at all.
  active->delayTime = 0.3f;
  // Hidden after 0.1 of the 0.3 seconds. The further 0.4 take the total past the delay, so a start
  // left pending would show up here.
  panel->setActive(true);
  frames(0.1f);
  panel->setActive(false);
  frames(0.4f);
  EXPECT_FALSE(sound(5).isPlaying() || sound(6).isPlaying());
  panel->setActive(true);
  frames(0.4f);
  EXPECT_TRUE(sound(5).isPlaying() || sound(6).isPlaying());
  (void)p;
}

TEST_F(AudioPlayerTest, SceneLoopsStartBeforeTheFirstFrame) {
  player();
  auto* loops = world_->createObject("Ambience")->addComponent<Audio>();
  // Set before the first frame, during which the component makes one source for each clip.
  loops->clips = {sl::AudioClip::get("t/s5.wav"), sl::AudioClip::get("t/s6.wav")};
  world_->frame(kFrame);
  // Without this check an empty list would pass, as the loop below would have nothing to test.
  ASSERT_EQ(loops->sources.size(), 2u);
  for (const auto& s : loops->sources) {
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->object().name(), "Audio");
  }
}

// Every fault of the clip list is one line naming the file and the field.
TEST(AudioClipList, BadDataNamesFileAndField) {
  // No world or audio system is made here: reading and decoding the list needs no device.
  testutil::TempAssets assets;
  writeTone(assets.root() / "t/s0.wav", 0.1f);
  // Each text holds a single fault and otherwise uses the tone written above, so the message can
  // only be about that fault.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"sounds": [{"clip": "t/s0.wav", "volume": 2}]})",
       "bad.json: sounds[0].volume: expected a number from 0 to 1"},
      {R"({"sounds": [{"clip": "t/s0.wav", "pitch": 0}]})",
       "bad.json: sounds[0].pitch: expected a number from 0.05 to 4"},
      {R"({"musics": [{"clip": "t/s0.wav", "mode": 3}]})",
       "bad.json: musics[0].mode: expected 0 (logarithmic) or 1 (linear)"},
      {R"({"sounds": [{"clip": "t/s0.wav", "loop": 1}]})",
       "bad.json: sounds[0].loop: expected true or false"},
      {R"({"sounds": [{"clip": "t/s0.wav", "volum": 1}]})", "bad.json: sounds[0].volum: unknown field"},
      {R"({"sounds": [{"volume": 1}]})",
       "bad.json: sounds[0].clip: expected the path of a sound file under assets/"},
      {R"({"sounds": [{"clip": "t/none.wav"}]})",
       "bad.json: sounds[0].clip: t/none.wav: sound file not found"},
      {R"({"sounds": [{"clip": "t/s0.wav"}, {"clip": "t/s0.wav"}]})",
       "bad.json: sounds[1].clip: a second clip named \"s0\""},
      {R"({"sounds": {"clip": "t/s0.wav"}})", "bad.json: sounds: expected an array of clips"},
      {R"({"sound": []})", "bad.json: sound: unknown field"},
  };
  for (const Case& c : cases) {
    // The same file is rewritten for each case, so the reader has to load it afresh every time.
    assets.write("bad.json", c.json);
    try {
      readAudioClipLists("bad.json");
      // Reached only when the reader did not throw. An exception of another type is not caught and
      // ends the whole test as a failure.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const sl::DataError& e) {
      // The full text is compared, so rewording a message in the reader means changing it here
      // too.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
