// Shared helpers: the time texts, the ring buffer, delayed calls and the
// multicast event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/helpers/circle_queue.h"
#include "core/helpers/delay_invoke.h"
#include "core/helpers/multicast_event.h"
#include "core/helpers/tools.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {

// The minute text is minutes, seconds and hundredths, and its minutes run past 60 instead of
// carrying into hours. The hour text is hours, minutes and whole seconds. 83456 ms is 1 min 23 s
// and 456 ms, which gives 01:23:45 because the last digit is cut, not rounded; 36061000 ms gives
// 601:01:00 in one form and 10:01:01 in the other.
TEST(ToolsTime, MinuteAndHourTexts) {
  struct Case {
    int64_t ms;
    const char* minute;
    const char* hour;
  };
  const Case cases[] = {
      {0, "00:00:00", "00:00:00"},         {83456, "01:23:45", "00:01:23"},
      {83450, "01:23:45", "00:01:23"},  // the hundredth survives a fraction like .45
      {59999, "00:59:99", "00:00:59"},     {600000, "10:00:00", "00:10:00"},
      {3600000, "60:00:00", "01:00:00"},   {36000000, "600:00:00", "10:00:00"},
      {36061000, "601:01:00", "10:01:01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tools::convertToMinuteTime(c.ms), c.minute) << c.ms;
    EXPECT_EQ(Tools::convertToHourTime(c.ms), c.hour) << c.ms;
  }
}

TEST(ToolsFloat, EqualWithinInaccuracyOnly) {
  EXPECT_TRUE(Tools::FloatEqual(1.0f, 1.05f, 0.1f));
  // As floats, 1.1 - 1.0 comes out slightly above 0.1, so this pair falls outside the tolerance.
  EXPECT_FALSE(Tools::FloatEqual(1.0f, 1.1f, 0.1f));
  // The difference has to be strictly below the tolerance, so with a tolerance of 0 even identical
  // values count as different.
  EXPECT_FALSE(Tools::FloatEqual(2.f, 2.f, 0.f));
}

TEST(CircleQueueTest, CapacityThreeOverwritesTheOldest) {
  CircleQueue<float> q(3);
  // Reading either end of an empty queue yields the default value of the element type.
  EXPECT_EQ(q.FrontValue(), 0.f);
  EXPECT_EQ(q.TailValue(), 0.f);
  // The fourth push finds the queue full and takes the slot of the oldest value, 1. The count
  // stays at 3 and the front moves on to 2.
  for (float v : {1.f, 2.f, 3.f, 4.f}) q.Push(v);
  EXPECT_EQ(q.Count(), 3);
  EXPECT_EQ(q.FrontValue(), 2.f);
  EXPECT_EQ(q.TailValue(), 4.f);
  EXPECT_EQ(q[0], 2.f);
  EXPECT_EQ(q[2], 4.f);
  // The text lists the slots in storage order, so the 4 that replaced the 1 comes first, while the
  // index operator used above counts from the oldest value.
  EXPECT_EQ(q.ToString(), "CircleQueue<float>{ 4, 2, 3 }");
  float v = -1;
  std::vector<float> popped;
  while (q.Pop(v)) popped.push_back(v);
  EXPECT_EQ(popped, (std::vector<float>{2, 3, 4}));
  // The failing Pop that ends the loop still writes to its argument, so v holds the default and
  // not the last value, 4.
  EXPECT_EQ(v, 0.f);
  EXPECT_EQ(q.Pop(), 0.f);
  // Popping resets the slot it leaves. For queues of references this means that a popped object is
  // no longer held.
  EXPECT_EQ(q.ToString(), "CircleQueue<float>{ 0, 0, 0 }");
}

TEST(CircleQueueTest, IndexWrapping) {
  CircleQueue<int> q(3);
  EXPECT_EQ(q.NextIndex(2), 0);
  EXPECT_EQ(q.PrevIndex(0), 2);
  EXPECT_EQ(q.NextIndex(0), 1);
}

TEST(CircleQueueTest, ObjectReferencesEmptyWhenPoppedOrDestroyed) {
  sl::World world;
  sl::SceneObject* car = world.createObject("Car");
  CircleQueue<sl::Ref<sl::SceneObject>> q(2);
  q.Push(car->ref());
  q.Push(nullptr);
  EXPECT_EQ(q.ToString(), "CircleQueue<SceneObject>{ Car, null }");
  world.destroy(car);
  // The reference is read after a frame has passed, so that the requested destruction has been
  // carried out.
  world.frame(0.016f);
  EXPECT_FALSE(q.FrontValue());
}

// ---- delayed calls ------------------------------------------------------------

class Owner : public sl::Component {};

struct Delays : testing::Test {
  sl::World world;
  int runs = 0;
};

// Even with no delay the action waits for a frame, so a caller can finish its own work first. The
// call has already created the host object by the time it returns, and the second frame shows that
// the action is not repeated.
TEST_F(Delays, ZeroDelayRunsOnALaterFrameNotAtOnce) {
  DelayInvoke::delayDo([&] { ++runs; }, 0.f);
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(DelayInvoke::instance);
  EXPECT_TRUE(DelayInvoke::instance->object().survivesSceneLoad());
  EXPECT_EQ(DelayInvoke::instance->object().name(), "DelayInvoke");
  world.frame(0.016f);
  EXPECT_EQ(runs, 1);
  world.frame(0.016f);
  EXPECT_EQ(runs, 1);
}

TEST_F(Delays, WaitFollowsScaledTimeAndOneHostServesEveryCall) {
  DelayInvoke::delayDo([&] { ++runs; }, 0.5f);
  DelayInvoke* host = DelayInvoke::instance.get();
  DelayInvoke::delayDo(nullptr, 0.1f);  // skipped when due
  EXPECT_EQ(DelayInvoke::instance.get(), host);
  world.clock().timeScale = 0;
  // Ten seconds of frames pass at time scale 0 without using up any of the half second.
  for (int i = 0; i < 100; ++i) world.frame(0.1f);
  EXPECT_EQ(runs, 0);
  world.clock().timeScale = 1;
  // Four frames make 0.4 s, still short of 0.5. The two that follow bring it to 0.6, which leaves
  // room for rounding in the summed frame times.
  for (int i = 0; i < 4; ++i) world.frame(0.1f);
  EXPECT_EQ(runs, 0);
  for (int i = 0; i < 2; ++i) world.frame(0.1f);
  EXPECT_EQ(runs, 1);
}

TEST_F(Delays, HostSurvivesASceneLoad) {
  testutil::TempAssets assets;
  assets.write("scenes/Empty.json", R"({"objects": [{"name": "Floor"}]})");
  DelayInvoke::delayDo([&] { ++runs; }, 0.3f);
  world.frame(0.1f);
  world.scenes().load("Empty");  // the swap happens at the end of the frame
  world.frame(0.1f);
  ASSERT_NE(world.find("Floor"), nullptr);
  DelayInvoke::delayDo([&] { runs += 10; }, 0.f);
  for (int i = 0; i < 3; ++i) world.frame(0.1f);
  // The units digit stands for the wait begun before the load and the tens digit for the call made
  // after it, so 11 means that each ran once.
  EXPECT_EQ(runs, 11);
}

TEST_F(Delays, StartedWaitEndsUnrunWithItsObject) {
  sl::SceneObject* o = world.createObject("Garage");
  Owner* owner = o->addComponent<Owner>();
  // start only builds the routine; the component that runs it decides how long it lives. The same
  // wait on a second object is the control: it adds 10, while the destroyed object's wait would
  // have added 1.
  owner->startRoutine(DelayInvoke::start([&] { ++runs; }, 0.5f));
  sl::SceneObject* o2 = world.createObject("Other");
  o2->addComponent<Owner>()->startRoutine(DelayInvoke::start([&] { runs += 10; }, 0.5f));
  world.frame(0.1f);
  world.destroy(o);
  for (int i = 0; i < 8; ++i) world.frame(0.1f);
  EXPECT_EQ(runs, 10);
}

// ---- multicast event ------------------------------------------------------------

TEST(MulticastEventTest, ListenersChangingTheListDuringARaise) {
  MulticastEvent<int> ev;
  std::vector<std::string> log;
  MulticastEvent<int>::Id idA = 0, idB = 0, idC = 0;
  // idA is captured by reference because add returns the id only after the lambda has been built.
  idA = ev.add([&](int v) {
    log.push_back("A" + std::to_string(v));
    // The lambda goes on using its captures after this call, so the event must keep a running
    // listener alive until it returns.
    ev.remove(idA);  // removes itself
    ev.remove(idB);  // and one not yet called
    ev.add([&](int w) { log.push_back("N" + std::to_string(w)); });
  });
  idB = ev.add([&](int v) { log.push_back("B" + std::to_string(v)); });
  idC = ev.add([&](int v) { log.push_back("C" + std::to_string(v)); });
  ev.raise(1);
  ev.raise(2);
  // In the first raise A removes B before its turn and adds N, which has to wait for the next
  // raise. The second raise therefore reaches C and then N, in the order they were added.
  EXPECT_EQ(log, (std::vector<std::string>{"A1", "C1", "C2", "N2"}));
  EXPECT_EQ(ev.count(), 2);
  EXPECT_TRUE(ev.remove(idC));
  EXPECT_FALSE(ev.remove(idC));
}

}  // namespace
