// UI, tween and animator costs per frame: laying out and painting the widget
// test screen, hit testing, advancing many tweens and animators.
#include <benchmark/benchmark.h>

#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/builtin_components.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_system.h"

using namespace sl;

namespace {

// Runs ahead of the World in each benchmark here, because BENCHMARK_MAIN leaves no main of our own
// to register in. The library may call a benchmark function several times while settling its
// iteration count; the static initializer still runs only once per process.
void registerOnce() {
  static bool done = [] {
    log::init(log::Level::Warn);
    registerCoreComponents();
    registerAnimComponents();
    registerUIComponents();
    return true;
  }();
  (void)done;
}

struct Screen {
  World world;
  // Must stay below world: members are initialized in declaration order, and this reference is
  // obtained from it.
  UISystem& ui = UISystem::of(world);
  SceneObject* root = nullptr;
  int elements = 0;
  Screen() {
    registerOnce();
    ui.setScreenSize({1280, 720});
    SceneObject* canvas = world.createObject("Canvas");
    canvas->addComponent<UICanvas>();
    root = loadLayout(world, "UITest", &canvas->transform());
    std::vector<RectTransform*> all;
    root->getComponentsInChildren(all);
    elements = static_cast<int>(all.size());
  }
};

void BM_UILayoutAndPaint(benchmark::State& state) {
  Screen s;
  Canvas canvas;
  canvas.setScreenSize({1280, 720});
  for (auto _ : state) {
    s.ui.paint(canvas);
    benchmark::DoNotOptimize(canvas.vertices().size());
    // Empties the canvas so that each pass paints one screen instead of adding to the last.
    canvas.clear();
  }
  state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UILayoutAndPaint);

void BM_UITapRoundTrip(benchmark::State& state) {
  Screen s;
  // Worked out before the loop, so only the press and release are timed. The layout must keep a
  // Panel/BtnPlay with a RectTransform, since both lookups are dereferenced directly.
  Vec2 p = s.ui.screenPointOf(*s.root->find("Panel/BtnPlay")->getComponent<RectTransform>());
  for (auto _ : state) {
    s.ui.pointerDown(0, p);
    s.ui.pointerUp(0, p);
  }
}
BENCHMARK(BM_UITapRoundTrip);

void BM_TweenAdvance(benchmark::State& state) {
  registerOnce();
  World world;
  TweenSystem& tweens = TweenSystem::of(world);
  SceneObject* o = world.createObject("T");
  // Sized once and never grown, because the tween lambdas keep references to its elements.
  std::vector<float> values(static_cast<size_t>(state.range(0)));
  // Endless looping keeps the tweens running: a single one-second pass would end after about 60
  // advances of 1/60 s.
  for (float& v : values)
    tweens
        .floatTo(
            o, [&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f)
        .setLoops(-1, LoopType::Yoyo);
  for (auto _ : state) tweens.advance(1.f / 60, 1.f / 60);
  // Counts tween updates, so 600 iterations over 1000 tweens give 600000 items and the rates for
  // both sizes compare directly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenAdvance)->Arg(100)->Arg(1000);

void BM_AnimatorAdvance(benchmark::State& state) {
  registerOnce();
  World world;
  AnimatorSystem& anims = AnimatorSystem::of(world);
  // Loaded once and handed to all the animators, which keeps loading out of the timed loop.
  auto controller = AnimatorController::load("ui/anim/PopIn");
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* o = world.createObject("E" + std::to_string(i));
    auto* a = o->addComponent<Animator>();
    a->setController(controller);
    a->setInteger("State", 2);  // the looping idle clip
  }
  for (auto _ : state) anims.advance(1.f / 60, 1.f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorAdvance)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
