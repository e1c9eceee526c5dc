#include "app/display.h"

#include <cstdio>
#include <memory>

#include "dialogs/setting/display_settings.h"
#include "garage/loading/ui_loading.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

namespace {

constexpr long kDefaultScreenshotFrame = 120;  // without --frames

// The display's own keys and the screenshot frame.
class DisplaySystem : public sl::WorldSystem {
 public:
  DisplaySystem(sl::World& w, std::string screenshot, long frame)
      : world_(w), screenshot_(std::move(screenshot)), shotFrame_(frame) {}

  void beginFrame() override {
    sl::Input* in = world_.system<sl::Input>();
    auto* r = world_.system<sl::RenderSystem>();
    if (r && r->window() && in && in->keyDown("F11")) r->window()->toggleFullscreen();
    if (r && r->window()) rememberWindow(*r->window());
    if (!screenshot_.empty() && world_.clock().frameCount == shotFrame_) {
      if (auto* r = world_.system<sl::RenderSystem>()) r->requestScreenshot(screenshot_);
      shotTaken_ = true;
    }
  }

  void endFrame() override {
    if (!shotTaken_) return;
    shotTaken_ = false;
    auto* r = world_.system<sl::RenderSystem>();
    if (r && r->headless()) return;
    if (r && r->lastScreenshotSaved()) {
      sl::log::info("saved {}", screenshot_);
      return;
    }
    // The run's one line on the failure; exit status 1.
    std::fprintf(stderr, "streetline: screenshot: cannot write '%s'\n", screenshot_.c_str());
    world_.requestQuit(1);
  }

 private:
  // A window the player resized or switched with F11 keeps its new shape in
  // the profile, as the settings dialog's choice would: the next start opens
  // it so. A drag reports many sizes; only one that held for a moment is kept.
  void rememberWindow(const sl::Window& w) {
    if (!started_ && w.fullscreen()) {
      // Started fullscreen: the windowed size to keep is the stored one.
      const DisplaySettings d = DisplaySettings::load();
      seen_ = {true, d.width, d.height};
    }
    const sl::Vec2 px = w.drawableSize();
    const Shape now{w.fullscreen(), w.fullscreen() ? seen_.width : static_cast<int>(px.x),
                    w.fullscreen() ? seen_.height : static_cast<int>(px.y)};
    if (!started_) {
      seen_ = kept_ = now;
      started_ = true;
      return;
    }
    if (!(now == seen_)) {
      seen_ = now;
      settle_ = kSettleFrames;
      return;
    }
    if (settle_ <= 0 || --settle_ > 0 || seen_ == kept_) return;
    kept_ = seen_;
    DisplaySettings d = DisplaySettings::stored() ? DisplaySettings::load() : DisplaySettings{};
    d.fullscreen = kept_.fullscreen;
    if (kept_.width >= DisplaySettings::kMinWidth && kept_.height >= DisplaySettings::kMinHeight &&
        kept_.width <= DisplaySettings::kMaxSize && kept_.height <= DisplaySettings::kMaxSize) {
      d.width = kept_.width;
      d.height = kept_.height;
    }
    d.save();
  }

  struct Shape {
    bool fullscreen = false;
    int width = 0, height = 0;  // the windowed size
    bool operator==(const Shape&) const = default;
  };
  static constexpr int kSettleFrames = 30;

  sl::World& world_;
  std::string screenshot_;
  long shotFrame_;
  bool shotTaken_ = false;
  bool started_ = false;
  Shape seen_, kept_;
  int settle_ = 0;
};

// The settings dialog's window: mode, size, vsync and the render quality,
// applied to the running window at once.
class WindowDisplayLink : public DisplayLink {
 public:
  explicit WindowDisplayLink(sl::RenderSystem* r) : renderer_(r) {}
  void applyDisplay(const DisplaySettings& d) override {
    sl::Window* w = renderer_ ? renderer_->window() : nullptr;
    if (!w) return;
    if (!d.fullscreen) w->setSize(d.width, d.height);
    if (w->fullscreen() != d.fullscreen) w->setFullscreen(d.fullscreen);
    w->setVsync(d.vsync);
  }
  void applyQuality(bool high) override {
    if (renderer_) renderer_->setSettings(UILoading::qualitySettings(high));
  }

 private:
  sl::RenderSystem* renderer_;
};

// Lives with the display system, which the world keeps to its end.
class DisplayLinkHolder : public sl::WorldSystem {
 public:
  explicit DisplayLinkHolder(sl::RenderSystem* r) : link_(r) { DisplayLink::set(&link_); }
  ~DisplayLinkHolder() override { DisplayLink::set(nullptr); }

 private:
  WindowDisplayLink link_;
};

}  // namespace

// The display the player chose in the settings, unless this run's command
// line asks for its own window.
void applyStoredDisplaySettings(const Options& o) {
  const Options defaults;
  const bool commandLineWindow = o.width != defaults.width || o.height != defaults.height ||
                                 o.fullscreen != defaults.fullscreen || o.vsync != defaults.vsync;
  if (o.headless || commandLineWindow || !DisplaySettings::stored()) return;
  DisplayLink::current().applyDisplay(DisplaySettings::load());
}

void installInput(sl::World& world, const Options& o) {
  auto* in = world.addSystem(
      std::make_unique<sl::Input>(world, o.headless ? sl::Input::Source::None : sl::Input::Source::Sdl));
  in->setScreenSizeSource([w = o.width, h = o.height] { return sl::Vec2{float(w), float(h)}; });
  if (!o.inputScript.empty()) in->playScript(sl::InputScript::load(o.inputScript));
}

void installDisplay(sl::World& world, const Options& o) {
  long shotFrame = o.frames > 0 ? o.frames : kDefaultScreenshotFrame;
  if (o.headless) {
    world.addSystem(sl::RenderSystem::createNull(world, {float(o.width), float(o.height)}));
    if (!o.screenshot.empty()) sl::log::warn("headless runs draw nothing: no screenshot is saved");
    world.addSystem(std::make_unique<DisplaySystem>(world, o.screenshot, shotFrame));
    return;
  }
  sl::WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.gles = o.gles;
  wo.vsync = o.vsync;
  wo.fullscreen = o.fullscreen;
  std::string error;
  auto window = sl::Window::create(wo, error);
  if (!window) throw sl::DataError(error + " (run with --headless, or under xvfb-run)");
  sl::log::debug("{}", window->contextDescription());
  auto renderer = sl::RenderSystem::createGL(world, std::move(window));
  if (!renderer) throw sl::DataError("the renderer could not start (see above)");
  if (auto* in = world.system<sl::Input>()) {
    sl::Window* win = renderer->window();
    in->setScreenSizeSource([win] { return win->drawableSize(); });
  }
  world.addSystem(std::make_unique<DisplaySystem>(world, o.screenshot, shotFrame));
  world.addSystem(std::make_unique<DisplayLinkHolder>(renderer.get()));
  world.addSystem(std::move(renderer));
}
