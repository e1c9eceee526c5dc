// Physics components read from designer JSON, and bad data named clearly.
#include <memory>

#include "platform/core/errors.h"
#include "platform/physics/physics_fixture.h"

namespace phystest {
namespace {

// Feeds JSON text through the object builder and checks what comes out, on both the good and the
// bad path. The first test builds a car with a collider of each shape on itself or its children,
// reads the fields back, then steps the world and casts a ray to show that the values reached the
// simulation. The second expects each malformed document to throw, with a message that leads to
// the file and field.
class PhysicsData : public PhysicsTest {
 protected:
  // Runs before each test, ahead of any build call, so registration has to tolerate being repeated
  // within one process.
  void SetUp() override { registerPhysicsComponents(); }
  SceneObject* build(const char* text) {
    auto doc = std::make_shared<const Json>(Json::parse(text));
    // The path is only a label, as the JSON comes from the text argument; the bad-data test looks
    // for it in the error message.
    return ObjectBuilder(world, "templates/Test.json").buildOne(doc, *doc, nullptr);
  }
};

TEST_F(PhysicsData, ComponentsReadTheirFieldsFromJson) {
  SceneObject* car = build(R"({
    "name": "Car", "position": [0, 2, 0], "layer": "Vehicle",
    "components": [
      {"type": "RigidBody", "mass": 1200, "centerOfMass": [0, -0.3, 0.2], "kinematic": true,
       "useGravity": false, "drag": 0.5, "angularDrag": 2},
      {"type": "BoxCollider", "size": [1.8, 0.6, 4], "center": [0, 0.1, 0], "friction": 0.2}
    ],
    "children": [
      {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 3, "isTrigger": true}]},
      {"name": "Nose", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1.6, "direction": 0}]},
      {"name": "Hull", "components": [{"type": "ConvexCollider", "points": [[0,0,0],[1,0,0],[0,1,0],[0,0,1]]}]},
      {"name": "Deck", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
                                       "indices": [0, 2, 1]}]}
    ]})");
  auto* rb = car->getComponent<RigidBody>();
  EXPECT_FLOAT_EQ(rb->mass(), 1200);
  EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.3f, 0.2f));
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(rb->useGravity());
  EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 2);
  auto* boxCollider = car->getComponent<BoxCollider>();
  EXPECT_EQ(boxCollider->size, Vec3(1.8f, 0.6f, 4));
  EXPECT_EQ(boxCollider->center(), Vec3(0, 0.1f, 0));
  EXPECT_FLOAT_EQ(boxCollider->friction(), 0.2f);
  auto* sensor = car->find("Sensor")->getComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  EXPECT_FLOAT_EQ(sensor->radius, 3);
  EXPECT_EQ(car->find("Nose")->getComponent<CapsuleCollider>()->direction, 0);
  EXPECT_EQ(car->find("Hull")->getComponent<ConvexCollider>()->points.size(), 4u);
  EXPECT_EQ(car->find("Deck")->getComponent<MeshCollider>()->indices().size(), 3u);
  // Sensor has no body of its own, so its collider must attach to the one on its parent.
  EXPECT_EQ(sensor->attachedRigidBody(), rb);

  step(5);
  EXPECT_FLOAT_EQ(car->transform().position().y, 2) << "kinematic: stays put";
  RaycastHit hit;
  // The mask matters: Hull's tip at local (0, 1, 0) puts it at y = 3 on this same ray, above the
  // box.
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, -kUp, hit, 20, Layers::mask({"Vehicle"})));
  // Body height 2 + centre offset 0.1 + half of the 0.6 height = 2.4.
  EXPECT_NEAR(hit.point.y, 2.4f, 1e-3f) << "the box's top, centre offset included";
}

// The cases cover a wrong type, a vector one number short, a direction past the accepted values,
// an index count that is not a multiple of three, and index 5 into a single vertex.
TEST_F(PhysicsData, BadFieldsAreDataErrorsNamingTheField) {
  struct Case {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"name": "A", "components": [{"type": "RigidBody", "mass": "heavy"}]})", "mass"},
      {R"({"name": "A", "components": [{"type": "BoxCollider", "size": [1, 2]}]})", "size"},
      {R"({"name": "A", "components": [{"type": "CapsuleCollider", "direction": 3}]})", "direction"},
      {R"({"name": "A", "components": [{"type": "MeshCollider", "vertices": [[0,0,0]], "indices": [0, 0]}]})",
       "indices"},
      {R"({"name": "A", "components": [{"type": "MeshCollider", "vertices": [[0,0,0]], "indices": [0, 0, 5]}]})",
       "indices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      build(c.json);
      // Reached only if the build returns; the failure is non-fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("templates/Test.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
    }
  }
}

}  // namespace
}  // namespace phystest
