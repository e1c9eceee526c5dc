// The turntable (drag to spin, the release speed, the idle spin, turning to a
// set angle) and the title menu (its start button without an animation end,
// the back key's exit prompt) on the real garage scene, the model centring
// and the callout's line.
#include <gtest/gtest.h>

#include <cmath>

#include "core/bus/msg_facade.h"
#include "garage/garage/garage_fixture.h"
#include "garage/menu/ui_main_menu.h"
#include "garage/showroom/car_in_garage.h"
#include "garage/showroom/drag_rotate.h"
#include "garage/showroom/ui_comment_board.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/ui_system.h"
#include "support/frame_step.h"

namespace {

struct Turntable : testing::Test {
  sl::World world;
  DragRotate* table = nullptr;

  void SetUp() override {
    sl::SceneObject* o = world.createObject("Turntable");
    o->addComponent<sl::RigidBody>()->setAngularDrag(0.9f);
    table = o->addComponent<DragRotate>();
    table->minAngularSpeed = 0.3f;
    frames(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  float yaw() const {
    const sl::Vec3 f = table->transform().localRotation() * sl::Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * 57.29578f;
  }
  // A drag of `steps` moves of dx pixels, one a frame, then the release.
  void drag(float dx, int steps) {
    sl::PointerEventData e;
    table->DragBegin(e);
    for (int i = 0; i < steps; ++i) {
      frames(1);
      e.delta = sl::Vec2(dx, 0);
      table->Drag(e);
    }
    table->DragEnd(e);
  }
};

TEST_F(Turntable, AtRestItStartsTheIdleSpinThePositiveWay) {
  frames(5);
  // Brought up to the idle speed each step, less the step's own drag.
  EXPECT_NEAR(table->AngularSpeed(), 0.3f, 0.01f);
}

TEST_F(Turntable, ReleasedAfterAFastDragItKeepsTurningThatWayDownToTheIdleSpin) {
  struct Case {
    float dx;
    float sign;
  } cases[] = {{-40, 1}, {40, -1}};  // a drag to the left turns the table the positive way
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    const float before = yaw();
    drag(c.dx, 5);
    // Each move turns it by dx x sensitivity degrees, against the pointer.
    EXPECT_NEAR(std::remainder(yaw() - before - c.sign * 5 * 12, 360.f), 0, 0.1f);
    // Released at 12 degrees a frame: 720 degrees a second, in radians.
    EXPECT_NEAR(table->AngularSpeed(), c.sign * 720 * 6.2831853f / 360, 0.05f);
    EXPECT_FALSE(table->manualRot);
    frames(60 * 20);  // the body's angular drag slows it
    EXPECT_NEAR(table->AngularSpeed(), c.sign * 0.3f, 0.02f);
  }
}

TEST_F(Turntable, TwoDragEventsAtOneTimeAreLeftOutOfTheReleaseSpeed) {
  sl::PointerEventData e;
  table->DragBegin(e);
  e.delta = sl::Vec2(-40, 0);
  table->Drag(e);  // no time has passed: an infinite speed
  frames(1);
  table->Drag(e);  // a real one
  table->DragEnd(e);
  EXPECT_TRUE(std::isfinite(table->AngularSpeed()));
  EXPECT_NEAR(table->AngularSpeed(), 12.566f, 0.05f);
}

TEST_F(Turntable, TurnedToASetAngleItStaysThereUntilReleased) {
  frames(30);
  table->RotateToEulerAngle(145);
  EXPECT_TRUE(table->manualRot);
  frames(60);
  EXPECT_NEAR(yaw(), 145, 0.5f);
  frames(120);
  EXPECT_NEAR(yaw(), 145, 0.5f);  // no idle spin while held
  table->manualRot = false;
  frames(60);
  EXPECT_GT(std::fabs(yaw() - 145), 1);
}

TEST(CarInGarage, PutsTheModelsTurningCentreOnThePivotAndNamesTheBody) {
  sl::World world;
  sl::SceneObject* table = world.createObject("Turntable");
  sl::SceneObject* model = world.createObject("Model", &table->transform());
  sl::SceneObject* body =
      world.createObject("Body", &world.createObject("Meshes", &model->transform())->transform());
  body->addComponent<sl::MeshRenderer>();
  sl::SceneObject* centre = world.createObject("Centre", &model->transform());
  centre->transform().setLocalPosition({0, 0, 0.4f});
  auto* car = model->addComponent<CarInGarage>();
  car->centerAxis = centre->ref();
  world.frame(kFrame);
  EXPECT_NEAR(model->transform().localPosition().z, -0.4f, 1e-6);
  EXPECT_FALSE(car->enabled());
  car->setPaint({0.2f, 0.4f, 0.6f, 0.5f});
  ASSERT_TRUE(body->getComponent<sl::MeshRenderer>()->material);
  EXPECT_FLOAT_EQ(body->getComponent<sl::MeshRenderer>()->material->color.g, 0.4f);
}

// ---- the title menu --------------------------------------------------------

struct TitleMenu : GarageFixture {
  UIMainMenu* menu() { return world->find("UIMainMenuCanvas/UIMainMenu")->getComponent<UIMainMenu>(); }
};

TEST_F(TitleMenu, GreetsTheFirstArrivalAndStartsWithinTwoSecondsWithoutAnAnimationEnd) {
  GarageScene::titleShown = false;
  open([] { LocalDB::updateForceGuide(false); });
  EXPECT_EQ(garage->curState, State::MainMenu);
  UIMainMenu* m = menu();
  ASSERT_TRUE(m->isShow);
  seconds(0.8f);
  m->isDelay = true;  // as if its show animation never reported an end
  m->onStart();
  EXPECT_EQ(garage->curState, State::MainMenu);  // still locked
  seconds(1.3f);                                 // 2 s after the show
  m->onStart();
  EXPECT_EQ(garage->curState, State::Garage);
  EXPECT_EQ(garage->curGarageState, GarageState::CarList);
  // A return from a race goes straight to the garage.
  EXPECT_TRUE(GarageScene::titleShown);
}

TEST_F(TitleMenu, BackKeyOnTheTitleAsksBeforeQuitting) {
  GarageScene::titleShown = false;
  open();
  ASSERT_EQ(garage->curState, State::MainMenu);
  MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);
  EXPECT_EQ(sl::PlatformSdk::instance().card(), sl::PlatformSdk::Card::ExitPrompt);
  EXPECT_FALSE(world->quitRequested());
  sl::PlatformSdk::instance().closeCard();  // "keep playing"
  EXPECT_EQ(garage->curState, State::MainMenu);
  MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);
  MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);  // back again answers "no"
  EXPECT_EQ(sl::PlatformSdk::instance().card(), sl::PlatformSdk::Card::None);
  MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);
  sl::PlatformSdk::instance().confirmExit();
  EXPECT_TRUE(world->quitRequested());
  EXPECT_EQ(world->exitCode(), 0);
}

TEST_F(TitleMenu, TheGaragesBackKeyNeverPromptsWhileTheTitleIsAway) {
  open();
  garage->OnOperateColor();
  MsgFacade::sendMsg(MsgFacade::MsgType::OnBack);
  EXPECT_EQ(sl::PlatformSdk::instance().card(), sl::PlatformSdk::Card::None);
  EXPECT_EQ(garage->curGarageState, GarageState::CarList);
}

}  // namespace

// ---- the callout -------------------------------------------------------------

namespace {

TEST(UICommentBoard, TheLineEndFollowsItsSpotOnTheScreen) {
  sl::World world;
  world.addSystem(sl::RenderSystem::createNull(world, {1280, 720}));
  sl::UISystem& ui = sl::UISystem::of(world);
  sl::SceneObject* cam = world.createObject("MainCamera");
  cam->setTag("MainCamera");
  cam->addComponent<sl::Camera>();
  sl::SceneObject* spot = world.createObject("Wheel");
  spot->transform().setPosition({0, 0, 10});  // straight ahead: the screen's centre
  sl::SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<sl::RectTransform>();
  canvas->addComponent<sl::UICanvas>();
  sl::SceneObject* board = world.createObject("Board", &canvas->transform());
  auto* boardRect = board->addComponent<sl::RectTransform>();
  boardRect->anchorMin = {0, 0};
  boardRect->anchorMax = {1, 1};
  boardRect->sizeDelta = {0, 0};
  auto make = [&](const char* name) {
    auto* r = world.createObject(name, &board->transform())->addComponent<sl::RectTransform>();
    r->sizeDelta = {10, 10};
    return r;
  };
  sl::RectTransform* start = make("Start");
  start->anchoredPosition = {-300, 200};
  sl::RectTransform* end = make("End");
  sl::RectTransform* lineRect = make("Line");
  auto* line = lineRect->object().addComponent<sl::Image>();
  auto* callout = board->addComponent<UICommentBoard>();
  callout->lineStart = start->ref<sl::RectTransform>();
  callout->lineEnd = end->ref<sl::RectTransform>();
  callout->worldEndpoint = spot->ref();
  callout->lineRenderer = line->ref<sl::Image>();
  // A window lays the UI out as it paints; the callout reads the last layout.
  for (int i = 0; i < 3; ++i) {
    world.frame(kFrame);
    ui.layoutNow();
  }
  EXPECT_NEAR(end->anchoredPosition.x, 0, 1);
  EXPECT_NEAR(end->anchoredPosition.y, 0, 1);
  // The line runs from the board to the spot: centred between, as long as their distance.
  EXPECT_NEAR(lineRect->anchoredPosition.x, -150, 1);
  EXPECT_NEAR(lineRect->anchoredPosition.y, 100, 1);
  EXPECT_NEAR(lineRect->size().x, std::sqrt(300.f * 300 + 200 * 200), 1);
}

}  // namespace
