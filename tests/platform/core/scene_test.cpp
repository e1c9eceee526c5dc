// Scenes and templates from designer JSON: survivors, fresh copies with their
// own references, and the one-line errors for bad data.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/object_builder.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

using namespace sl;

namespace {

// JSON text is written to a temporary asset folder, loaded as a scene or instantiated as a
// template, and the resulting objects are inspected. This component gives the loader a field of
// several kinds to fill: references to an object and to a component, a bounded float, an int and a
// string. Its member defaults are what a test expects when the JSON leaves a field out. The last
// test feeds broken data and checks the wording of the errors.
class Linker : public Component {
 public:
  Ref<SceneObject> target;
  Ref<Linker> peer;
  float speed = 7;
  int count = 3;
  std::string label = "none";
  void readFields(FieldReader& r) override {
    r.field("target", target);
    // The JSON gives the path of an object, and the reference ends up at the component of this
    // type on it. An object without such a component is an error.
    r.field("peer", peer);
    // The pair is the accepted range: 2.5 is read, while -3 is refused with an error that quotes
    // 0..100.
    r.field("speed", speed, {0, 100});
    r.field("count", count);
    r.field("label", label);
  }
};

struct Scenes : testing::Test {
  // Runs once before the first test of the suite, as the registry is a single shared instance. The
  // string is the type name used in the JSON; it differs from the class name.
  static void SetUpTestSuite() { ComponentRegistry::instance().add<Linker>("TestLinker"); }
  // Declared before world and so destroyed after it.
  testutil::TempAssets assets;
  World world;
};

TEST_F(Scenes, FieldsReadByNameAndMissingFieldsKeepDefaults) {
  // Root refers to Root/Kid, which appears later in the text, so a reference can be resolved only
  // once the objects it may name exist. The count and label are left out on purpose.
  assets.write("scenes/S.json", R"({"objects": [
    {"name": "Root", "components": [{"type": "TestLinker", "speed": 2.5, "target": "Root/Kid"}],
     "children": [{"name": "Kid", "layer": "Road", "position": [1, 2, 3]}]}]})");
  world.scenes().loadNow("S");
  auto* l = world.find("Root")->getComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_FLOAT_EQ(l->speed, 2.5f);
  EXPECT_EQ(l->count, 3);
  EXPECT_EQ(l->label, "none");
  EXPECT_EQ(l->target.get(), world.find("Root/Kid"));
  EXPECT_EQ(world.find("Root/Kid")->layer(), Layers::nameToLayer("Road"));
  EXPECT_EQ(world.find("Root/Kid")->transform().position(), Vec3(1, 2, 3));
}

TEST_F(Scenes, SurvivorsStayAndTheRestIsGone) {
  assets.write("scenes/A.json", R"({"objects": [{"name": "Keep", "survives": true,
    "children": [{"name": "KeepChild"}]}, {"name": "Drop"}]})");
  assets.write("scenes/B.json", R"({"objects": [{"name": "Fresh"}]})");
  world.scenes().loadNow("A");
  // References are taken before the switch because they can be tested afterwards, when a plain
  // pointer to a destroyed object could not.
  Ref<SceneObject> keep = world.find("Keep")->ref();
  Ref<SceneObject> drop = world.find("Drop")->ref();
  world.scenes().load("B");
  // The test looks at the result of load() after a frame has run, whereas loadNow() is checked
  // straight after the call.
  world.frame(0.016f);
  EXPECT_TRUE(keep);
  // The child carries no survives flag of its own; it stays because its parent does.
  EXPECT_NE(world.find("Keep/KeepChild"), nullptr);
  EXPECT_FALSE(drop);
  EXPECT_NE(world.find("Fresh"), nullptr);
  EXPECT_EQ(world.scenes().activeScene(), "B");
}

TEST_F(Scenes, AsyncLoadWaitsForActivation) {
  assets.write("scenes/A.json", R"({"objects": [{"name": "Old"}]})");
  assets.write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  world.scenes().loadNow("A");
  auto op = world.scenes().loadAsync("B");
  op->allowActivation = false;
  // Progress stops at 0.9 while activation is held back. The limit of 2000 rounds makes a load
  // that never gets there fail the checks below instead of hanging the test.
  for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
    world.frame(0.016f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the file is read on another thread
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  // The old scene must stay in place for as long as activation is held back.
  EXPECT_NE(world.find("Old"), nullptr);
  op->allowActivation = true;
  world.frame(0.016f);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(world.find("Old"), nullptr);
  EXPECT_NE(world.find("New"), nullptr);
}

TEST_F(Scenes, TemplateCopiesPointIntoThemselves) {
  assets.write("templates/Car.json", R"({"name": "Car",
    "components": [{"type": "TestLinker", "target": "Car/Wheel", "peer": "Car/Wheel"}],
    "children": [{"name": "Wheel", "components": [{"type": "TestLinker", "target": "Car"}]}]})");
  SceneObject* a = world.instantiate("Car");
  // Both copies have the same name and live in one world, so the path Car/Wheel fits either. Each
  // copy has to resolve it within itself, or the second car would point at the first car's wheel.
  SceneObject* b = world.instantiate("Car");
  auto* la = a->getComponent<Linker>();
  auto* lb = b->getComponent<Linker>();
  EXPECT_EQ(la->target.get(), a->find("Wheel"));
  EXPECT_EQ(lb->target.get(), b->find("Wheel"));
  EXPECT_EQ(la->peer.get(), a->find("Wheel")->getComponent<Linker>());
  EXPECT_EQ(b->find("Wheel")->getComponent<Linker>()->target.get(), b);
}

TEST_F(Scenes, CopyOfALoadedObjectRebuildsFromItsData) {
  assets.write("scenes/S.json", R"({"objects": [{"name": "List", "children": [
    {"name": "Row", "active": false, "components": [{"type": "TestLinker", "target": "List/Row/Label",
     "peer": "List/Row"}], "children": [{"name": "Label"}]}]}]})");
  world.scenes().loadNow("S");
  SceneObject* list = world.find("List");
  SceneObject* row = world.find("List/Row");
  row->getComponent<Linker>()->speed = 99;  // runtime edits are not copied
  SceneObject* copy = world.instantiate(*row, &list->transform());
  auto* lc = copy->getComponent<Linker>();
  EXPECT_FALSE(copy->activeSelf());
  // The paths in the data were written for the original row, List/Row/Label. In the copy they must
  // lead to the copy's own label and, for the peer, to the copy's own component.
  EXPECT_EQ(lc->target.get(), copy->find("Label"));
  EXPECT_EQ(lc->peer.get(), lc);
  // The data holds no speed, so the rebuilt component shows the default 7 and not the 99 set on
  // the original.
  EXPECT_FLOAT_EQ(lc->speed, 7);
  EXPECT_EQ(list->transform().childCount(), 2u);
}

TEST_F(Scenes, BadDataIsOneLineNamingFileObjectAndField) {
  struct Case {
    const char* scene;
    // The start of the message, not always the whole of it, so a case can leave out the numeric
    // limits that follow "is outside".
    const char* expected;
  };
  // Most messages read file, object path, then component and field. Two of the numbers would pass
  // if cut to 32 bits: 4294967296 is 2^32 and would become 0, and 4294967301 would become layer 5.
  // The position 1e39 fits a double but exceeds the largest float, about 3.4e38.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "NoSuchThing"}]}]}]})",
       "scenes/Bad.json: A/B: components[0].type: unknown component type 'NoSuchThing'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "speed": "fast"}]}]})",
       "scenes/Bad.json: A: TestLinker.speed: expected a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "count": 1.5}]}]})",
       "scenes/Bad.json: A: TestLinker.count: expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "target": "A/Nowhere"}]}]})",
       "scenes/Bad.json: A: TestLinker.target: reference 'A/Nowhere' names no object"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "peer": "A/K"}],
           "children": [{"name": "K"}]}]})",
       "scenes/Bad.json: A: TestLinker.peer: object 'A/K' has no component of the referenced type"},
      {R"({"objects": [{"name": "A", "template": "Ghost"}]})",
       "scenes/Bad.json: A: template: missing template 'templates/Ghost.json'"},
      {R"({"objects": [{"name": "A", "layer": "Nope"}]})", "scenes/Bad.json: A: layer: unknown layer 'Nope'"},
      {R"({"objects": [{"name": "A"})", "scenes/Bad.json: not valid JSON"},
      // Numbers: beyond a double, outside the field's range, beyond an int, beyond a float.
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "speed": 1e400}]}]})",
       "scenes/Bad.json: speed: number overflow parsing '1e400'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "speed": -3}]}]})",
       "scenes/Bad.json: A: TestLinker.speed: value -3 is outside 0..100"},
      {R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", "count": 4294967296}]}]})",
       "scenes/Bad.json: A: TestLinker.count: value 4294967296 is outside"},
      {R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
       "scenes/Bad.json: A: position: [1]: value 1e+39 is outside"},
      {R"({"objects": [{"name": "A", "layer": 4294967301}]})", "scenes/Bad.json: A: layer: value 4294967301"},
      {R"({"objects": [{"name": "A", "active": 1}]})", "scenes/Bad.json: A: active: expected true or false"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file and loads it into the same world, so a failed load must
    // not keep the next one from being tried.
    assets.write("scenes/Bad.json", c.scene);
    try {
      world.scenes().loadNow("Bad");
      ADD_FAILURE() << "no error for " << c.scene;
    } catch (const DataError& e) {
      std::string msg = e.what();
      // Searching from position 0 makes this a prefix test; the check below keeps the message to
      // one line.
      EXPECT_EQ(msg.rfind(c.expected, 0), 0u) << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
  }
  // Nesting deep enough to overflow the stack of any recursive walk is refused
  // while parsing.
  assets.write("scenes/Deep.json",
               R"({"objects": [{"name": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}");
  // The name's value is 100000 arrays inside one another, far above the limit of 100 levels, and
  // the error names the field that holds them.
  try {
    world.scenes().loadNow("Deep");
    ADD_FAILURE() << "deep nesting accepted";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "scenes/Deep.json: name: nested deeper than 100 levels");
  }
  try {
    world.scenes().loadNow("Missing");
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "scenes/Missing.json: scene 'Missing' not found");
  }
}

}  // namespace
