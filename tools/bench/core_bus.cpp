// Costs of the game core's shared plumbing: one bus broadcast to the game's
// three receivers, a ring-buffer push and pop, an ad-event raise, and a frame
// carrying many pending delayed calls.
#include <benchmark/benchmark.h>

#include "core/bus/msg_facade.h"
#include "core/helpers/circle_queue.h"
#include "core/helpers/delay_invoke.h"
#include "core/helpers/multicast_event.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

class Counter : public MsgMediator {
 public:
  int seen = 0;
  void handleMsg(MsgFacade::MsgType, const MsgFacade::Body&, const MsgFacade::Action&) override { ++seen; }
};

void BM_BusBroadcastToThreeReceivers(benchmark::State& state) {
  Counter a, b, c;
  for (auto* m : {&a, &b, &c}) MsgFacade::registorMediator(m);
  const MsgFacade::Body body = 3;
  for (auto _ : state) MsgFacade::sendMsg(MsgFacade::MsgType::UpdateNums, body);
  benchmark::DoNotOptimize(a.seen + b.seen + c.seen);
  for (auto* m : {&a, &b, &c}) MsgFacade::removeMediator(m);
}
BENCHMARK(BM_BusBroadcastToThreeReceivers);

void BM_CircleQueuePushPop(benchmark::State& state) {
  CircleQueue<float> q(32);
  float v = 0;
  for (auto _ : state) {
    q.Push(v += 1);
    if (q.Count() == 32) q.Pop(v);
  }
  benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_CircleQueuePushPop);

void BM_AdEventRaise(benchmark::State& state) {
  MulticastEvent<int, int> ev;
  int sum = 0;
  for (int i = 0; i < 5; ++i) ev.add([&](int a, int b) { sum += a + b; });
  for (auto _ : state) ev.raise(6, 1);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_AdEventRaise);

// A frame of a world holding `range(0)` delayed calls that are still waiting.
void BM_FrameWithPendingDelayedCalls(benchmark::State& state) {
  sl::World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) DelayInvoke::delayDo([] {}, 1e6f);
  for (auto _ : state) world.frame(1.f / 60);
  state.counters["calls"] = n;
}
BENCHMARK(BM_FrameWithPendingDelayedCalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  sl::log::init(sl::log::Level::Warn);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
