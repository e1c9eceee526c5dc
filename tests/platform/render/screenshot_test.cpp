// The render test scene drawn by the real program: under Xvfb with desktop GL
// and with GL ES, then checked at points where the scene's objects project;
// and the same scene headless, with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/core/assets.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "support/temp_assets.h"

namespace {

struct Rgb {
  float r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) { data_ = stbi_load(path.c_str(), &w_, &h_, &n_, 3); }
  ~Picture() { stbi_image_free(data_); }
  bool ok() const { return data_ != nullptr; }
  int width() const { return w_; }
  int height() const { return h_; }
  // Mean colour of a small square around (x, y).
  Rgb at(int x, int y, int r = 2) const {
    Rgb sum{0, 0, 0};
    int n = 0;
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i) {
        if (i < 0 || j < 0 || i >= w_ || j >= h_) continue;
        const unsigned char* p = data_ + (j * w_ + i) * 3;
        sum = {sum.r + p[0] / 255.f, sum.g + p[1] / 255.f, sum.b + p[2] / 255.f};
        ++n;
      }
    return {sum.r / n, sum.g / n, sum.b / n};
  }

 private:
  unsigned char* data_ = nullptr;
  int w_ = 0, h_ = 0, n_ = 0;
};

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Where an object of the scene lands on a 1280 x 720 picture.
sl::Vec2 projected(const std::string& objectName) {
  sl::World world;
  world.addSystem(sl::RenderSystem::createNull(world));
  world.scenes().loadNow("RenderTest");
  sl::SceneObject* o = world.find(objectName);
  EXPECT_NE(o, nullptr) << objectName;
  sl::Camera* cam = world.find("MainCamera")->getComponent<sl::Camera>();
  sl::Vec3 p = cam->worldToScreenPoint(o->transform().position(), {1280, 720});
  return {p.x, p.y};
}

void checkPicture(const Picture& pic) {
  ASSERT_TRUE(pic.ok());
  ASSERT_EQ(pic.width(), 1280);
  ASSERT_EQ(pic.height(), 720);
  // Sky: blue at the top, lighter toward the horizon.
  Rgb top = pic.at(640, 120), low = pic.at(640, 200);
  EXPECT_GT(top.b, top.r + 0.15f);
  EXPECT_GT(low.r + low.g, top.r + top.g);
  // Grass in the lower left, asphalt in the lower middle.
  Rgb grass = pic.at(60, 650);
  EXPECT_GT(grass.g, grass.r + 0.1f);
  EXPECT_GT(grass.g, grass.b + 0.1f);
  // Fog (toward #bcd7ee from 25 m to 140 m): the grass near the horizon has
  // taken on its blue, the grass at the camera's feet has not.
  Rgb farGrass = pic.at(150, 250);
  EXPECT_GT(farGrass.b, grass.b + 0.25f) << farGrass.b << " vs " << grass.b;
  Rgb road = pic.at(640, 690);
  EXPECT_LT(std::abs(road.r - road.b), 0.1f);
  EXPECT_LT(road.g, 0.45f);
  // The red and blue boxes where they project.
  sl::Vec2 red = projected("RedBox"), blue = projected("BlueBox");
  EXPECT_LT(red.x, 640);  // world -x on the left
  EXPECT_GT(blue.x, 640);
  Rgb r = pic.at(int(red.x), int(red.y), 4);
  EXPECT_GT(r.r, r.g + 0.3f);
  EXPECT_GT(r.r, r.b + 0.3f);
  Rgb b = pic.at(int(blue.x), int(blue.y), 4);
  EXPECT_GT(b.b, b.r + 0.3f);
  // The yellow ball: red and green well above blue.
  sl::Vec2 ball = projected("PaintBall");
  Rgb y = pic.at(int(ball.x), int(ball.y), 3);
  EXPECT_GT(y.r, y.b + 0.3f);
  EXPECT_GT(y.g, y.b + 0.2f);
  // The title text: some near-white pixels on its line.
  int bright = 0;
  for (int x = 24; x < 560; ++x) {
    Rgb p = pic.at(x, 38, 0);
    bright += p.r > 0.95f && p.g > 0.95f && p.b > 0.95f;
  }
  EXPECT_GT(bright, 30);
  // The inset (top-down camera): grass left of its road, asphalt in the middle.
  Rgb insetGrass = pic.at(1004 + 30, 20 + 200), insetRoad = pic.at(1004 + 128, 20 + 240);
  EXPECT_GT(insetGrass.g, insetGrass.r + 0.1f);
  EXPECT_LT(std::abs(insetRoad.r - insetRoad.b), 0.1f);
  EXPECT_LT(insetRoad.g, 0.4f);
}

TEST(RenderTestScene, ScreenshotWithDesktopGL) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  auto dir = testutil::makeTempDir("render_shot");
  std::string shot = (dir / "gl.png").string();
  std::string cmd = "xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + std::string(STREETLINE_BINARY) +
                    "\" --scene RenderTest --frames 120 --screenshot " + shot + " >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  checkPicture(Picture(shot));
}

TEST(RenderTestScene, ScreenshotWithGLES) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  auto dir = testutil::makeTempDir("render_shot");
  std::string shot = (dir / "gles.png").string();
  std::string cmd = "xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + std::string(STREETLINE_BINARY) +
                    "\" --gles --scene RenderTest --frames 120 --screenshot " + shot + " >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
  checkPicture(Picture(shot));
}

// The steepest step between neighbouring 7 x 7 blocks in the bottom of the
// picture, well away from its centre: the road's edges when sharp. (Blocks
// average out the blur's fine grain.)
float steepestStep(const Picture& pic) {
  constexpr int kBlock = 7;
  float most = 0;
  for (int y = 500; y + kBlock < pic.height(); y += kBlock)
    for (int x = kBlock; x + kBlock < pic.width(); x += kBlock) {
      const Rgb a = pic.at(x, y, 3), l = pic.at(x - kBlock, y, 3);
      most = std::max(most, std::abs(a.r - l.r) + std::abs(a.g - l.g));
    }
  return most;
}

// The radial blur on the main camera: the scene again with its strength up,
// from an assets folder that differs only in that scene.
TEST(RenderTestScene, RadialBlurSmearsOutwardAndLeavesTheCentre) {
  if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  namespace fs = std::filesystem;
  const fs::path dir = testutil::makeTempDir("render_blur"), assets = dir / "assets";
  const fs::path real = STREETLINE_ASSETS_DIR;
  fs::create_directories(assets / "scenes");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), assets / e.path().filename());
  std::string scene = sl::Assets::loadJson("scenes/RenderTest.json").dump();
  const std::string off = R"({"strength":0,"type":"RadialBlur"})",
                    on = R"({"strength":0.8,"type":"RadialBlur"})";
  ASSERT_NE(scene.find(off), std::string::npos);
  scene.replace(scene.find(off), off.size(), on);
  { std::ofstream(assets / "scenes" / "RenderTest.json") << scene; }
  for (const char* api : {"", " --gles"}) {
    SCOPED_TRACE(*api ? "GL ES" : "desktop GL");
    auto shot = [&](const std::string& name, const std::string& env) {
      const std::string path = (dir / name).string();
      const std::string cmd = env + "xvfb-run -a -s \"-screen 0 1280x720x24\" \"" + STREETLINE_BINARY + "\"" +
                              api + " --scene RenderTest --frames 60 --screenshot " + path +
                              " >/dev/null 2>&1";
      EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
      return path;
    };
    const Picture sharp(shot("sharp.png", "")),
        blurred(shot("blurred.png", "STREETLINE_ASSETS=" + assets.string() + " "));
    ASSERT_TRUE(sharp.ok() && blurred.ok());
    const Rgb a = sharp.at(640, 360, 3), b = blurred.at(640, 360, 3);
    EXPECT_LT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.06f) << "the centre stays";
    EXPECT_GT(steepestStep(sharp), 0.2f);
    EXPECT_LT(steepestStep(blurred), steepestStep(sharp) * 0.5f) << "the edges smear";
  }
}

// The 3D views drawn smaller (and multisampled) and stretched over the window
// show the same scene where it was, with the UI's title still sharp enough.
TEST(RenderTestScene, ScaledAndMultisampledViewsFillTheWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  struct Case {
    sl::RenderSettings settings;
    bool gles;
  };
  for (Case c : {Case{{0.5f, 4}, false}, Case{{0.9f, 0}, false}, Case{{0.5f, 4}, true}}) {
    const sl::RenderSettings& settings = c.settings;
    SCOPED_TRACE(std::to_string(settings.sceneScale) + (c.gles ? " GLES" : " GL"));
    sl::World world;
    sl::WindowOptions wo;
    wo.gles = c.gles;
    wo.width = 1280;
    wo.height = 720;
    std::string error;
    auto window = sl::Window::create(wo, error);
    ASSERT_TRUE(window) << error;
    auto* renderer = world.addSystem(sl::RenderSystem::createGL(world, std::move(window)));
    ASSERT_NE(renderer, nullptr);
    renderer->setSettings(settings);
    world.scenes().loadNow("RenderTest");
    for (int i = 0; i < 5; ++i) world.frame(1.f / 60);
    std::string shot = (testutil::makeTempDir("render_scaled") / "scaled.png").string();
    renderer->requestScreenshot(shot);
    world.frame(1.f / 60);
    ASSERT_TRUE(renderer->lastScreenshotSaved());
    checkPicture(Picture(shot));
  }
}

TEST(RenderTestScene, RunsHeadlessWithoutADisplay) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY \"" + std::string(STREETLINE_BINARY) +
                    "\" --headless --scene RenderTest --frames 120 >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
}

TEST(RenderTestScene, WindowedRunWithoutADisplaySaysSoAndFails) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \"" +
                    std::string(STREETLINE_BINARY) + "\" --scene RenderTest --frames 2 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
}

}  // namespace
