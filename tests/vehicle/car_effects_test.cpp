// The car's engine note, drift and start smoke, exhaust flame and front-light
// blink, as a race drives them.
#include <cmath>

#include "car_rig.h"
#include "platform/audio/audio.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "support/alloc_counter.h"
#include "vehicle/car_light_ray.h"
#include "vehicle/headlight_pool.h"

namespace vehicletest {
namespace {

// The player's sound setting as the audio player reports it.
struct SoundSetting : CarAudioLink {
  // Public and changeable, so a test can pick the level the car is given.
  float volume = 1;
  float soundVolume() const override { return volume; }
};

std::shared_ptr<sl::AudioClip> toneClip() {
  // 4410 samples at 44100 a second make 0.1 s. A phase step of 0.06 rad gives a tone of about 421
  // Hz.
  std::vector<int16_t> samples(4410);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.06f));
  return sl::AudioClip::fromSamples("tone", std::move(samples), 1, 44100);
}

// One playing emitter out of the four is enough, and a wheel without an emitter is skipped. It
// asks whether the emitter plays, not whether particles are still in the air.
bool anySmoke(const XCarController& car) {
  for (auto* ps :
       {car.fx.fxDriftFL.get(), car.fx.fxDriftFR.get(), car.fx.fxDriftRL.get(), car.fx.fxDriftRR.get()})
    if (ps && ps->isPlaying()) return true;
  return false;
}

TEST(CarEngineNote, PitchRunsFromOneAtRestToNearlyTwoAtTopSpeedAndTheVolumeKeepsUnderTheSetting) {
  // Built without the release, because the sound setting and the engine clip have to be in place
  // before the car starts.
  CarRig rig(false, false);
  SoundSetting setting;
  setting.volume = 0.5f;
  rig.race().setAudio(&setting);
  rig.car->engineClip = toneClip();
  rig.settleAndRelease();
  sl::AudioSource* engine = rig.car->fx.engineSound.get();
  ASSERT_NE(engine, nullptr);
  EXPECT_TRUE(engine->loop);
  rig.frames(1);
  EXPECT_NEAR(engine->pitch, 1, 0.01f) << "at rest";

  rig.car->resetProperty(100, 15, 17);  // a low top speed, reached quickly
  float loudest = 0;
  // Stops at 99 because the speed may only creep up on its top of 100. The limit of 1500 steps, 30
  // s, keeps a car that never gets there from hanging the test.
  for (int i = 0; i < 1500 && rig.car->drive.currentSpeedKPH < 99; ++i) {
    rig.frames(1);
    // Taken at every step, since a short peak above the setting would not show in the final
    // volume.
    loudest = std::max(loudest, engine->volume);
  }
  rig.frames(50);  // the note follows within a second
  loudest = std::max(loudest, engine->volume);
  EXPECT_GT(engine->pitch, 1.95f);
  EXPECT_LE(engine->pitch, 2.f);
  EXPECT_LE(loudest, 0.5f);
  EXPECT_NEAR(engine->volume, 0.5f, 0.01f) << "capped by the setting, not its own 0.85";
  // setting is declared after rig and so is destroyed before it. The link is cleared here to keep
  // the race from holding a pointer to a dead object.
  rig.race().setAudio(nullptr);
}

TEST(CarDriftSmoke, ShowsOnlyWhileTheBodyIsMoreThanATenthOfTheDriftAngleOut) {
  CarRig rig;
  rig.driveUpTo(90);
  while (rig.car->fx.firstStartSmokeTime > 0) rig.frames(1);  // the start smoke is over
  // Without this check, smoke left over from the start could be mistaken for drift smoke in the
  // loop below.
  rig.frames(1);
  ASSERT_FALSE(anySmoke(*rig.car));
  rig.steer(1);
  // The steering needs to be in effect before the brake goes down, as a drift starts only when the
  // brake is pressed while steering.
  rig.frames(2);
  rig.setBrake(true);
  rig.frames(1);
  rig.setBrake(false);
  ASSERT_EQ(rig.car->drive.state, State::Drift);
  int below = 0, above = 0;
  for (int i = 0; i < 40; ++i) {
    // The drift angle is 30 degrees, so a share of 0.1 is reached at 3 degrees. Smoke and angle
    // are both read between frames and belong to the same step.
    const float share = rig.car->drive.carAngleABS / rig.car->drift.driftCarAngleMax;
    EXPECT_EQ(anySmoke(*rig.car), share > 0.1f)
        << "step " << i << ", " << rig.car->drive.carAngleABS << " deg";
    ++(share > 0.1f ? above : below);
    rig.frames(1);
  }
  // Both counters must have moved, or the loop would have tested one side of the limit and said
  // nothing about the other.
  EXPECT_GT(below, 0) << "the drift passed through its first 3 degrees";
  EXPECT_GT(above, 0);
  rig.steer(0);
  rig.frames(60);
  EXPECT_NE(rig.car->drive.state, State::Drift);
  EXPECT_FALSE(anySmoke(*rig.car)) << "back in line";
}

TEST(CarStartSmoke, EveryRacerSmokesForTwoSecondsAfterTheStartAndTrafficNever) {
  for (bool traffic : {false, true}) {
    // Held back from its release so that the traffic mark is set before the start, when the smoke
    // is decided.
    CarRig rig(true, false);
    rig.car->race.obstacleCar = traffic;  // as the AI driver marks a traffic car
    rig.settleAndRelease();
    int smoky = 0;
    // 150 steps are 3 s, one second longer than the smoke lasts, so its end falls inside the loop.
    for (int i = 0; i < 150; ++i) {
      rig.frames(1);
      if (anySmoke(*rig.car)) ++smoky;
    }
    if (traffic) {
      EXPECT_EQ(smoky, 0);
    } else {
      // Two seconds are 100 steps, and the tolerance allows two more or fewer.
      EXPECT_NEAR(smoky * sl::Clock::kFixedStep, 2, 0.05f);
      EXPECT_FALSE(anySmoke(*rig.car)) << "stopped after the two seconds";
    }
  }
}

TEST(CarExhaustFlame, ASecondBurstWhileOneShowsIsIgnoredAndTheFirstLastsHalfASecond) {
  CarRig rig;  // entering Run at the release fires a burst
  sl::SceneObject* flame = rig.car->fxRunNitro.front().get();
  ASSERT_NE(flame, nullptr);
  int shown = 0;
  for (int i = 0; i < 60; ++i) {
    if (i == 10) {  // 0.2 s later: into Run again
      // Passing through Empty makes the next call a real entry into Run, which is what fires a
      // burst.
      rig.car->SetState(State::Empty);
      rig.car->SetState(State::Run);
    }
    // Counted before the frame runs, so the burst fired by the release is seen from its first
    // moment.
    if (flame->activeSelf()) ++shown;
    rig.frames(1);
  }
  // Half a second is 25 steps. Had the second burst at step 10 restarted the flame, it would have
  // shown for about 35 steps, or 0.7 s.
  EXPECT_NEAR(shown * sl::Clock::kFixedStep, 0.5f, 0.03f) << "one burst";
  rig.car->SetState(State::Empty);
  rig.car->SetState(State::Run);
  EXPECT_TRUE(flame->activeSelf()) << "a new burst once the first is over";
}

TEST(CarFrontLights, BlinkEveryFifthOfASecondAndEndAsTheLastResetSays) {
  CarRig rig(true);
  XCarController& car = *rig.car;
  car.resetFLFlashState(true);
  EXPECT_TRUE(car.frontLightL->activeSelf());
  int toggles = 0;
  float lastToggle = 0, t = 0;
  bool on = true;
  for (int i = 0; i < 100; ++i) {
    rig.frames(1);
    t += sl::Clock::kFixedStep;
    ASSERT_EQ(car.frontLightL->activeSelf(), car.frontLightR->activeSelf());
    if (car.frontLightL->activeSelf() != on) {
      on = !on;
      // The first change has no earlier one to measure from, so it only sets the starting time.
      if (toggles++ > 0) {
        // Changes can only be seen on whole steps of 0.02 s, so the tolerance is one step and a
        // little for rounding.
        EXPECT_NEAR(t - lastToggle, 0.2f, 0.021f);
      }
      lastToggle = t;
    }
  }
  // 100 steps are 2 s, enough for ten changes at 0.2 s. Eight leaves room for rounding to whole
  // steps.
  EXPECT_GE(toggles, 8);
  // Three steps are 0.06 s, too short for a blink to come due, so the lamps must still show the
  // state the reset gave them.
  for (bool flash : {false, true}) {
    car.resetFLFlashState(flash);
    rig.frames(3);
    EXPECT_EQ(car.frontLightL->activeSelf(), flash);
    EXPECT_EQ(car.frontLightR->activeSelf(), flash);
  }
  car.resetFLFlashState(false);
  // 30 steps span three blink intervals, so a blink that was still running would have had time to
  // light the lamps again.
  rig.frames(30);
  EXPECT_FALSE(car.frontLightL->activeSelf()) << "no blinking once stopped";
}

TEST(CarNightLights, ThePoolLiesOnTheRoadAheadAndTheBeamsFaceTheCameraWithoutAllocating) {
  CarRig rig(false, false);
  sl::SceneObject* cam = rig.world.createObject("Camera");
  cam->setTag("MainCamera");
  cam->addComponent<sl::Camera>();
  cam->transform().setPosition({0, 2.5f, -7});  // behind and above the car, looking along it
  rig.car->fx.nightLightOn = true;
  rig.settleAndRelease();
  // Lets first-time setup and buffer growth happen before the counter starts, so that only the
  // steady running is measured.
  rig.frames(60);
  XCarController& car = *rig.car;
  // The car may have moved during the warm-up, so the camera is placed again relative to where it
  // stands now.
  cam->transform().setPosition(car.trans->position() + sl::Vec3(0, 2.5f, -7));
  cam->transform().lookAt(car.trans->position() + sl::Vec3(0, 1, 0));
  testutil::AllocCounter counter;
  rig.frames(20);
  EXPECT_EQ(counter.stop(), 0u);

  auto* pool = car.nightLightL->find("RoadPool")->getComponent<XHeadlightPool>();
  const sl::MeshData& m = pool->object().getComponent<sl::MeshRenderer>()->mesh->data();
  float brightest = 0;
  for (size_t i = 0; i < m.positions.size(); ++i) {
    // The mesh is stored in the pool's own space, so its points go to world space for the height
    // and from there into the car's space, where positive z is ahead.
    const sl::Vec3 world = pool->transform().transformPoint(m.positions[i]);
    EXPECT_NEAR(world.y, pool->lift, 0.03f) << "on the road";
    EXPECT_GT(car.trans->inverseTransformPoint(world).z, 0) << "ahead of the car";
    // Brightness is carried in the alpha of the vertex colours. The peak is checked so that a pool
    // lying in the right place but invisible does not pass.
    brightest = std::max(brightest, m.colors[i].a);
  }
  EXPECT_GT(brightest, 0.5f * pool->intensity);

  for (sl::SceneObject* lamp : {car.nightLightL.get(), car.nightLightR.get()}) {
    auto* beam = lamp->find("Beam")->getComponent<CarLightRay>();
    const sl::Transform& t = beam->transform();
    // The beam's length runs along its up axis. A dot product of 0.9 allows about 26 degrees away
    // from the car's nose.
    EXPECT_GT(glm::dot(t.up(), car.trans->forward()), 0.9f) << "the beam runs ahead";
    sl::Vec3 toCam = cam->transform().position() - t.position();
    // Takes away the part of the direction that runs along the beam. The beam can only turn about
    // its own axis, so what is left is the best it can face; 0.999 allows under 3 degrees of
    // error.
    toCam -= t.up() * glm::dot(toCam, t.up());
    EXPECT_GT(glm::dot(t.forward(), glm::normalize(toCam)), 0.999f) << "turned to the camera about its axis";
    EXPECT_NEAR(beam->meshRenderer->material->color.a, beam->beamAlpha(), 1e-4f);
    EXPECT_GT(beam->beamAlpha(), 0);
  }
}

}  // namespace
}  // namespace vehicletest
