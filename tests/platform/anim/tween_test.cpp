/*
 * Starts tweens and timers on objects of a small world, steps time in fixed frames and checks the
 * values written, the callbacks run and the tweens left alive. A tween is configured through
 * chained calls on its handle, which can later kill it, while killAll works by target. Most tests
 * advance the whole world; the allocation test advances the tween system directly. Callbacks write
 * to locals of the test, so the expectations read those counters after the frames have run.
 */
#include <gtest/gtest.h>

#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "support/alloc_counter.h"

using namespace sl;

namespace {

constexpr float kTweenStep = 1.f / 50;

struct TweenFixture : ::testing::Test {
  World world;
  // Declared after world because members are initialised in order and the system is looked up in
  // it.
  TweenSystem& tweens = TweenSystem::of(world);
  SceneObject* obj = world.createObject("Thing");

  void run(float seconds, float dt = kTweenStep) {
    for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i) world.frame(dt);
  }
};

}  // namespace

TEST_F(TweenFixture, CompletionRunsOnceAtTheEndWithTheEndValue) {
  float v = 0;
  int completed = 0, updates = 0;
  tweens
      .floatTo(
          obj, [&] { return v; }, [&](float x) { v = x; }, 10.f, 1.f)
      .setEase(Ease::Linear)
      .onUpdate([&] { ++updates; })
      .onComplete([&] {
        ++completed;
        // Checked inside the callback, so the end value must already have been written when
        // completion runs.
        EXPECT_FLOAT_EQ(v, 10.f);
      });
  run(0.5f);
  // Linear from 0 to 10 over 1 s moves 0.2 a frame, so the tolerance is two and a half frames.
  EXPECT_NEAR(v, 5.f, 0.5f);
  EXPECT_EQ(completed, 0);
  run(2.f);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(v, 10.f);
  EXPECT_GT(updates, 40);
  EXPECT_EQ(tweens.countActive(), 0);
}

TEST_F(TweenFixture, KilledTweenNeverCompletes) {
  int completed = 0;
  auto a = tweens.delay(obj, 0.5f).onComplete([&] { ++completed; });
  tweens.delay(obj, 0.5f).onComplete([&] { ++completed; });
  SceneObject* other = world.createObject("Other");
  tweens.delay(other, 0.5f).onComplete([&] { completed += 100; });
  tweens.delay(obj, 0.5f).onComplete([&] { ++completed; });
  run(0.2f);
  a.kill();
  EXPECT_FALSE(a.isActive());
  // Three timers were started on obj, but a is already dead and is not counted; the one on other
  // is left to fire.
  EXPECT_EQ(tweens.killAll(obj->transform()), 2);  // an object and its transform are one target
  run(1.f);
  EXPECT_EQ(completed, 100);  // only the other target's
  completed = 0;
  a.kill();  // a stale handle is harmless, even after its slot is reused
  auto c = tweens.delay(obj, 0.1f).onComplete([&] { completed += 10; });
  // Through the stale handle this must not attach to the new timer, or completed would gain 1000
  // instead of 10.
  a.onComplete([&] { completed += 1000; });
  run(0.5f);
  EXPECT_EQ(completed, 10);
  EXPECT_FALSE(c.isActive());
}

TEST_F(TweenFixture, KillFromInsideACallbackOfTheSameFrame) {
  int completed = 0;
  TweenHandle victim;
  // Ends on the same frame as the victim and runs before it (made first).
  tweens.delay(nullptr, 0.3f).onComplete([&] { victim.kill(); });
  // The callback above holds victim by reference, so it sees this handle although it was still
  // empty when the callback was made.
  victim = tweens.delay(obj, 0.3f).onComplete([&] { ++completed; });
  TweenHandle self = tweens.delay(obj, 1.f);
  // Killed in its first update without asking for completion, so the 100 must never be added.
  self.onUpdate([&] { self.kill(); }).onComplete([&] { completed += 100; });
  run(2.f);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEndOnce) {
  Vec3 end(3, 0, 0);
  int completed = 0;
  auto h = tweens.moveLocal(obj->transform(), end, 1.f).onComplete([&] { ++completed; });
  run(0.1f);
  h.kill(true);
  h.kill(true);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(obj->transform().localPosition().x, 3);
  // killAll with completion too, for a tween still in its delay.
  tweens.scale(obj->transform(), Vec3(2), 1.f).setDelay(5).onComplete([&] { ++completed; });
  // Only the scale tween counts, as h is already over. It lands on its end value of 2 although its
  // 5 s delay has barely begun.
  EXPECT_EQ(tweens.killAll(obj, true), 1);
  EXPECT_EQ(completed, 2);
  EXPECT_FLOAT_EQ(obj->transform().localScale().y, 2);
}

TEST_F(TweenFixture, TimerUnderTimeScaleZeroDoesNotFireButAnUnscaledOneDoes) {
  world.clock().timeScale = 0;
  int scaled = 0, unscaled = 0;
  tweens.delay(obj, 0.5f).onComplete([&] { ++scaled; });
  tweens.delay(obj, 0.5f).setUnscaled().onComplete([&] { ++unscaled; });
  run(2.f);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  world.clock().timeScale = 1;
  // The frozen timer was held, not dropped: it still needs its full 0.5 s once time runs again.
  run(0.6f);
  EXPECT_EQ(scaled, 1);
}

TEST_F(TweenFixture, DelayHoldsTheStartAndTheStartValueIsReadAfterIt) {
  float v = 0;
  bool started = false;
  tweens
      .floatTo(
          obj, [&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f)
      .setDelay(0.5f)
      .setEase(Ease::Linear)
      .onStart([&] { started = true; });
  run(0.3f);
  EXPECT_FALSE(started);
  v = 0.5f;  // changed during the delay: the tween starts from here
  run(0.3f);
  EXPECT_TRUE(started);
  // 0.6 s have passed, 0.1 s of them after the delay. From 0.5 to 1 that gives about 0.55; a start
  // value read at creation would give about 0.1.
  EXPECT_GT(v, 0.5f);
  EXPECT_LT(v, 0.6f);
}

TEST_F(TweenFixture, DestroyedTargetStopsSilently) {
  int completed = 0;
  tweens.moveLocal(obj->transform(), Vec3(5), 1.f).onComplete([&] { ++completed; });
  tweens.shakePosition(obj->transform(), 1.f, Vec3(1)).onComplete([&] { ++completed; });
  run(0.2f);
  world.destroy(obj);
  // Longer than both tweens had left, so a completion that survived the object would show up here.
  run(2.f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(tweens.countActive(), 0);
}

TEST_F(TweenFixture, LoopsRestartAndYoyo) {
  float v = 0;
  int steps = 0, completed = 0;
  tweens
      .floatTo(
          obj, [&] { return v; }, [&](float x) { v = x; }, 1.f, 0.5f)
      .setLoops(3, LoopType::Yoyo)
      .onStepComplete([&] { ++steps; })
      .onComplete([&] { ++completed; });
  // Each leg lasts 0.5 s, so this is halfway through the second, which runs from 1 back to 0.
  run(0.75f);
  EXPECT_LT(v, 0.9f);  // on its way back
  run(1.f);
  // Three legs but two steps: the end of the last leg is reported by onComplete alone.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(v, 1.f);  // three legs end at the end value
  int forever = 0;
  auto h = tweens.delay(obj, 0.1f).setLoops(-1).onStepComplete([&] { ++forever; });
  run(1.f);
  // Ten periods of 0.1 s fit in the second; one may fall just past the last frame.
  EXPECT_GE(forever, 9);
  EXPECT_TRUE(h.isActive());
}

TEST_F(TweenFixture, ColorAndRotationTweensReachTheirEnds) {
  Color c(1, 1, 1, 0);
  tweens.colorTo(
      obj, [&] { return c; }, [&](Color x) { c = x; }, Color(1, 0, 0, 1), 0.4f);
  tweens.rotateLocal(obj->transform(), Vec3(0, 90, 0), 0.4f);
  run(1.f);
  // Exact equality holds because the end colour itself is written last; the rotation is read back
  // as Euler angles and gets a tolerance.
  EXPECT_EQ(c, Color(1, 0, 0, 1));
  EXPECT_NEAR(obj->transform().localEulerAngles().y, 90, 1e-3);
}

TEST_F(TweenFixture, PathLookAheadFacesAlongThePath) {
  Transform& t = obj->transform();
  std::vector<Vec3> points = {{10, 0, 10}, {20, 0, 0}, {30, 0, 20}};
  bool done = false;
  tweens.path(t, points, 2.f, PathLook::LookAhead).setEase(Ease::Linear).onComplete([&] { done = true; });
  // One frame first, so that the tween has already turned the object when facing is first read.
  world.frame(kTweenStep);
  int checked = 0;
  for (int i = 0; i < 120 && !done; ++i) {
    // The object faces where the next frame takes it.
    Vec3 prev = t.position(), facing = t.forward();
    world.frame(kTweenStep);
    Vec3 moved = t.position() - prev;
    // The last frame has no next step to face, and normalising a move of almost no length would
    // give a meaningless direction.
    if (done || glm::length(moved) < 1e-4f) continue;
    // A dot product of 0.98 allows about 11 degrees between the facing and the actual move, which
    // leaves room for the curve between two frames.
    EXPECT_GT(glm::dot(glm::normalize(moved), facing), 0.98f) << "frame " << i;
    ++checked;
  }
  EXPECT_TRUE(done);
  // 2 s make about 100 frames; this keeps the loop from passing with nearly every frame skipped.
  EXPECT_GT(checked, 80);
  EXPECT_NEAR(glm::length(t.position() - points.back()), 0, 1e-3);
}

TEST_F(TweenFixture, PathLookAtTargetAndKeepRotation) {
  SceneObject* target = world.createObject("Target");
  target->transform().setPosition(Vec3(0, 0, 50));
  Transform& t = obj->transform();
  tweens.path(t, {{20, 0, 0}, {40, 0, 0}}, 1.f, PathLook::LookAtTarget, &target->transform());
  run(0.5f);
  Vec3 toTarget = glm::normalize(target->transform().position() - t.position());
  EXPECT_GT(glm::dot(toTarget, t.forward()), 0.999f);
  SceneObject* keeper = world.createObject("Keeper");
  keeper->transform().setEulerAngles(Vec3(0, 45, 0));
  tweens.path(keeper->transform(), {{0, 0, 10}, {10, 0, 10}}, 0.5f, PathLook::KeepRotation);
  run(1.f);
  // The path turns a corner, so any steering would have changed the 45 degrees.
  EXPECT_NEAR(keeper->transform().eulerAngles().y, 45, 1e-3);
  EXPECT_NEAR(keeper->transform().position().x, 10, 1e-3);
}

TEST_F(TweenFixture, ShakesMoveAroundAndComeBack) {
  Transform& t = obj->transform();
  t.setLocalPosition(Vec3(1, 2, 3));
  float maxOff = 0;
  tweens.shakePosition(t, 0.5f, Vec3(0.5f, 0.5f, 0));
  tweens.shakeRotation(t, 0.5f, Vec3(0, 0, 10));
  for (int i = 0; i < 20; ++i) {
    world.frame(kTweenStep);
    maxOff = std::max(maxOff, glm::length(t.localPosition() - Vec3(1, 2, 3)));
    EXPECT_NEAR(t.localPosition().z, 3, 1e-5);  // no strength on z
  }
  EXPECT_GT(maxOff, 0.05f);
  // With strength 0.5 on both x and y the furthest offset is the diagonal, 0.5 times the square
  // root of 2, or about 0.707.
  EXPECT_LE(maxOff, 0.5f * 1.42f);
  run(0.5f);
  EXPECT_NEAR(glm::length(t.localPosition() - Vec3(1, 2, 3)), 0, 1e-5);
  EXPECT_NEAR(angleBetween(t.localRotation(), Quat(1, 0, 0, 0)), 0, 1e-2);
}

TEST_F(TweenFixture, PooledTimersDoNotAllocateInTheSteadyState) {
  static int fired = 0;
  auto cycle = [&] {
    // Delays of 0, 0.05, 0.1 and 0.15 s all end within the 12 frames (0.24 s) below, so each cycle
    // returns its 20 slots before the next begins. The callback captures nothing, which is why
    // fired is static.
    for (int i = 0; i < 20; ++i) tweens.delay(obj, 0.05f * (i % 4)).onComplete([] { ++fired; });
    for (int f = 0; f < 12; ++f) tweens.advance(kTweenStep, kTweenStep);
  };
  cycle();  // warm the pool
  testutil::AllocCounter count;
  for (int r = 0; r < 10; ++r) cycle();
  EXPECT_EQ(count.stop(), 0u);
  // The warm-up cycle fires its 20 as well, hence 11 rounds.
  EXPECT_EQ(fired, 11 * 20);
  EXPECT_LE(tweens.poolSize(), 20u);
}

TEST_F(TweenFixture, CallbacksMayKillAndStartTweensOfTheirOwnTarget) {
  int completed = 0, restarted = 0;
  std::string big(64, 'x');  // a capture too large for the small-buffer: lives on the heap
  TweenHandle h;
  h = tweens.delay(obj, 1.f).onUpdate([&, big] {
    h.kill(true);  // finish from inside its own update
    // Read after the kill: the captured string must still be alive while its own callback is
    // running, even though the tween has ended.
    EXPECT_EQ(big.size(), 64u);
  });
  h.onComplete([&, big] {
    ++completed;
    tweens.killAll(obj);  // itself included: already over
    // Started after killAll, so the sweep cannot take it; the second half of the test leaves this
    // new timer unfired, as no frame follows.
    tweens.delay(obj, 0.1f).onComplete([&] { ++restarted; });
    EXPECT_EQ(big.size(), 64u);
  });
  run(0.5f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(restarted, 1);
  // The same from outside any update.
  auto t = tweens.delay(obj, 5.f).onComplete([&, big] {
    ++completed;
    tweens.killAll(obj);
    EXPECT_EQ(big.size(), 64u);
  });
  t.kill(true);
  EXPECT_EQ(completed, 2);
}
