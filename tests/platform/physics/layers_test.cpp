// The layer collision matrix: the project settings, switching pairs off, and a
// car that blinks on the "Flash" layer.
#include "platform/physics/physics_fixture.h"

namespace phystest {
namespace {

class PhysicsLayers : public PhysicsTest {};

TEST_F(PhysicsLayers, ProjectSettingsLetFlashingCarsPassThroughCars) {
  int vehicle = layer("Vehicle"), flash = layer("Flash"), road = layer("Road");
  ASSERT_GE(vehicle, 0);
  ASSERT_GE(flash, 0);
  EXPECT_FALSE(Physics::layersCollide(vehicle, flash));
  EXPECT_FALSE(Physics::layersCollide(flash, vehicle));
  EXPECT_FALSE(Physics::layersCollide(flash, flash));
  EXPECT_TRUE(Physics::layersCollide(vehicle, vehicle));
  EXPECT_TRUE(Physics::layersCollide(flash, road));
  EXPECT_TRUE(Physics::layersCollide(flash, 0)) << "barriers on Default still stop a flashing car";
  EXPECT_TRUE(Physics::layersCollide(vehicle, layer("Region")));
  EXPECT_FALSE(Physics::layersCollide(vehicle, 32));
  EXPECT_NEAR(Physics::gravity().y, -9.81f, 1e-6f);
}

// Restores the matrix entry a test switches.
struct MatrixEntry {
  int a, b;
  bool was;
  MatrixEntry(int a_, int b_, bool collide) : a(a_), b(b_), was(Physics::layersCollide(a_, b_)) {
    Physics::setLayersCollide(a, b, collide);
  }
  ~MatrixEntry() { Physics::setLayersCollide(a, b, was); }
};

TEST_F(PhysicsLayers, LayersSwitchedOffInTheMatrixPassThroughEachOther) {
  int item = layer("Item"), scenery = layer("Scenery");
  ground(0, "Floor")->setLayer(scenery);
  SceneObject* held = box("Held", {-2, 0.5f, 0});
  SceneObject* ghost = box("Ghost", {2, 0.5f, 0});
  ghost->setLayer(item);
  auto* ears = ghost->addComponent<Listener>();
  step(10);
  ASSERT_NEAR(ghost->transform().position().y, 0.5f, 0.01f);
  ASSERT_GT(ears->count(Ev::Enter), 0);
  {
    MatrixEntry off(item, scenery, false);
    step(30);
    EXPECT_LT(ghost->transform().position().y, -1) << "falls through the floor";
    EXPECT_NEAR(held->transform().position().y, 0.5f, 0.01f);
    EXPECT_EQ(ears->count(Ev::Exit), 1);
  }
  // Matrix restored: a new box on "Item" rests again.
  SceneObject* back = box("Back", {6, 0.5f, 0});
  back->setLayer(item);
  step(30);
  EXPECT_NEAR(back->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsLayers, CarMovedToFlashWhileBlinkingFallsThroughCarsOntoTheRoad) {
  // A car resting on the roof of a parked car (a static "Vehicle" box 1 m high).
  ground(0, "Road")->setLayer(layer("Road"));
  SceneObject* parked = world.createObject("Parked");
  parked->setLayer(layer("Vehicle"));
  parked->transform().setPosition({0, 0.5f, 0});
  parked->addComponent<BoxCollider>()->size = {2, 1, 4};

  SceneObject* car = world.createObject("Car");
  car->setLayer(layer("Vehicle"));
  car->transform().setPosition({0, 1.5f, 0});
  car->addComponent<RigidBody>()->setMass(1000);
  SceneObject* meshes = world.createObject("Meshes", &car->transform());
  meshes->setLayer(layer("Vehicle"));
  meshes->addComponent<BoxCollider>()->size = {1.8f, 1, 3.8f};
  // A tow hook on "Vehicle" hanging out past the parked car's front: the body's
  // colliders are on two layers, so each collider's own layer must decide.
  SceneObject* hook = world.createObject("Hook", &car->transform());
  hook->setLayer(layer("Vehicle"));
  hook->transform().setLocalPosition({0, 0, 2.5f});
  hook->addComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
  step(20);
  ASSERT_NEAR(car->transform().position().y, 1.5f, 0.01f);

  // Blinking: only the collider's object changes layer, the body's stays.
  meshes->setLayer(layer("Flash"));
  step(60);
  EXPECT_NEAR(car->transform().position().y, 0.5f, 0.01f) << "through the parked car, held by the road";
  EXPECT_LT(angleBetween(car->transform().rotation(), Quat(1, 0, 0, 0)), 1.f);

  meshes->setLayer(layer("Vehicle"));
  car->transform().setPosition({0, 1.6f, 0});
  step(40);
  EXPECT_NEAR(car->transform().position().y, 1.5f, 0.01f) << "solid again after the blink";
}

}  // namespace
}  // namespace phystest
