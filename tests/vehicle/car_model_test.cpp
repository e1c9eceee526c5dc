// The cars' looks: every car of the catalogue has a race model and a showroom
// model, each built closed and facing out, with its wheels clear of the body
// and in sight, no two cars alike, and the race models within their budget.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "support/temp_assets.h"
#include "vehicle/car_model.h"

namespace {

using sl::MeshData;
using sl::Vec3;

// The catalogue's template names: each car's race model and showroom model.
std::vector<std::pair<std::string, std::string>> catalogue() {
  // The race model comes first in each pair and the showroom model second; the loops below unpack
  // them in that order.
  std::vector<std::pair<std::string, std::string>> out;
  const sl::Json config = sl::Assets::loadJson("config/game.json");
  for (const sl::Json& car : config.at("cars"))
    out.emplace_back(car.at("lowpoly").get<std::string>(), car.at("standard").get<std::string>());
  return out;
}

const MeshData& meshOf(sl::SceneObject& car, const char* path) {
  sl::SceneObject* o = car.find(path);
  // Static, so the reference stays valid after the return. A missing object, renderer or mesh
  // therefore reads as a mesh of 0 triangles and needs no null check by the caller.
  static const MeshData none;
  if (!o) return none;
  auto* mr = o->getComponent<sl::MeshRenderer>();
  // This refers to the car's own mesh, so it must not be used once the car is destroyed.
  return mr && mr->mesh ? mr->mesh->data() : none;
}

size_t triangles(const MeshData& m) { return m.indices.size() / 3; }

// Six times the signed volume a closed mesh encloses: positive when its faces point out.
double signedVolume6(const MeshData& m) {
  // Summed in double, because many small terms of both signs cancel and float would lose digits.
  double v = 0;
  // Written as i + 2 < size because the size is unsigned: size - 2 would wrap to a huge number for
  // an empty mesh.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
               &c = m.positions[m.indices[i + 2]];
    // Six times the signed volume of the tetrahedron between the origin and this triangle. Over a
    // closed mesh the parts outside cancel: a unit cube facing out sums to 6, and the same cube
    // turned inside out to -6.
    v += glm::dot(a, glm::cross(b, c));
  }
  return v;
}

// Checks the indices as well as the coordinates: an index at or past the vertex count would read
// beyond the positions.
bool allFinite(const MeshData& m) {
  for (const Vec3& p : m.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  for (uint32_t i : m.indices)
    if (i >= m.positions.size()) return false;
  return true;
}

TEST(CarModels, EveryCatalogueCarHasARaceModelAndALitShowroomModelThatSeesIntoTheCabin) {
  const auto cars = catalogue();
  // Stops here if the catalogue has changed size, since an empty one would let the loop pass
  // without testing a single car.
  ASSERT_EQ(cars.size(), 13u);
  sl::World world;
  for (const auto& [race, showroom] : cars) {
    ASSERT_TRUE(sl::Assets::exists("templates/" + showroom + ".json")) << showroom;
    sl::SceneObject* r = world.instantiate(race);
    sl::SceneObject* s = world.instantiate(showroom);
    // References into the two cars, valid until both are destroyed at the end of the round.
    const CarShape& rs = r->getComponent<XCarModel>()->shape;
    const CarShape& ss = s->getComponent<XCarModel>()->shape;
    EXPECT_EQ(rs.detail, CarDetail::Race) << race;
    EXPECT_EQ(ss.detail, CarDetail::Showroom) << showroom;
    // The same car: the showroom shows what one races.
    EXPECT_EQ(std::tie(rs.length, rs.width, rs.wheelBase, rs.wheelRadius),
              std::tie(ss.length, ss.width, ss.wheelBase, ss.wheelRadius))
        << showroom;
    EXPECT_GT(triangles(meshOf(*s, "Meshes/Interior")), 20u) << showroom;
    // A race model need not have an Interior object at all; meshOf then gives an empty mesh, which
    // counts as 0.
    EXPECT_EQ(triangles(meshOf(*r, "Meshes/Interior")), 0u) << race << ": no interior to draw in a race";
    auto* glass = s->find("Meshes/Glass")->getComponent<sl::MeshRenderer>();
    EXPECT_EQ(glass->material->blend, sl::BlendMode::Transparent) << showroom;
    EXPECT_LT(glass->material->color.a, 1.f);
    for (const char* lamp :
         {"Meshes/FrontLightL", "Meshes/FrontLightR", "Meshes/TailLightL", "Meshes/TailLightR"}) {
      sl::SceneObject* l = s->find(lamp);
      // An assertion and not an expectation, because the next line goes through the pointer.
      ASSERT_NE(l, nullptr) << showroom << " " << lamp;
      EXPECT_TRUE(l->activeSelf()) << showroom << " " << lamp << ": lit on the turntable";
    }
    EXPECT_NE(s->find("CenterAxis"), nullptr) << showroom;
    // A finer build for the showroom.
    EXPECT_GT(triangles(meshOf(*s, "Meshes/Body")), triangles(meshOf(*r, "Meshes/Body"))) << race;
    EXPECT_GT(triangles(meshOf(*s, "SuspensionFL/WheelFL")), triangles(meshOf(*r, "SuspensionFL/WheelFL")));
    // Removed at once, so the world holds one pair at a time and not the whole catalogue.
    world.destroy(r);
    world.destroy(s);
  }
}

TEST(CarModels, BodiesAreClosedAndFaceOutWithTheWheelsInOpenArches) {
  sl::World world;
  for (const auto& [race, showroom] : catalogue())
    for (const std::string& name : {race, showroom}) {
      sl::SceneObject* car = world.instantiate(name);
      // A copy, because its raised parts are set to 0 below without touching the car in the world.
      CarShape s = car->getComponent<XCarModel>()->shape;
      for (const char* part :
           {"Meshes/Body", "Meshes/Glass", "Meshes/Trim", "Meshes/Lights", "SuspensionFL/WheelFL"})
        EXPECT_TRUE(allFinite(meshOf(*car, part))) << name << " " << part;
      // The hull (a closed loft and its caps) and the closed parts on it enclose a positive volume.
      s.spoilerHeight = s.ducktail = s.scoopHeight = s.roofScoop = 0;
      // Built from the altered shape, not taken from the car. Dividing by 6 turns the sum into a
      // true volume; faces pointing inward would make it negative.
      const double v = signedVolume6(XCarModel::glassMesh(s)) / 6;
      EXPECT_GT(v, 0.2) << name << ": the glass house faces out";
      const MeshData body = XCarModel::bodyMesh(s);
      // The body has to fill more than 40 % of the box around it. For a box of 4 by 2 by 0.5 that
      // is 1.6, so a few flipped panels or a large hole would show.
      EXPECT_GT(signedVolume6(body) / 6, s.length * s.width * s.bodyHeight * 0.4) << name;
      // No body vertex inside a tyre's space at rest: the arches clear the wheels.
      const float r = s.wheelRadius, half = s.wheelWidth * 0.5f;
      for (float axle : {s.wheelBase * 0.5f, -s.wheelBase * 0.5f})
        for (float x : {-s.track * 0.5f, s.track * 0.5f})
          for (const Vec3& p : body.positions) {
            // Tests the width of the tyre, measured from its middle plane.
            const bool across = std::abs(p.x - x) < half;
            // Tests the distance from the axle seen from the side. A wheel standing on the road
            // has its axle one radius up, hence p.y - r. With a radius of 0.33 and a gap of 0.06,
            // a vertex must keep 0.36 away.
            const bool round = std::hypot(p.y - r, p.z - axle) < r + s.archGap * 0.5f;
            EXPECT_FALSE(across && round) << name << ": body vertex " << p.x << "," << p.y << "," << p.z
                                          << " in the wheel at z " << axle;
            // Ends the vertex loop for this wheel after its first hit, so one bad arch does not
            // print hundreds of lines. The other wheels are still tested.
            if (across && round) break;
          }
      world.destroy(car);
    }
}

TEST(CarModels, NoTwoCarsLookAlikeAndARaceCarStaysWithinItsTriangleBudget) {
  sl::World world;
  // A look is the triangle count without glass and wheels, plus the body's size along three axes
  // in centimetres. Two cars count as alike only when all four numbers match.
  std::set<std::tuple<size_t, int, int, int>> looks;
  for (const auto& [race, showroom] : catalogue()) {
    sl::SceneObject* car = world.instantiate(race);
    size_t body = 0, all = 0;
    for (const char* part : {"Meshes/Body", "Meshes/Glass", "Meshes/Trim", "Meshes/Lights"}) {
      const size_t n = triangles(meshOf(*car, part));
      all += n;
      // Glass counts towards the drawing budget but not towards the look.
      if (std::string(part) != "Meshes/Glass") body += n;
    }
    // One wheel is measured and taken four times, so the front left one stands for all.
    all += 4 * triangles(meshOf(*car, "SuspensionFL/WheelFL"));
    // A grid of six racers and four traffic cars draws ten of them each frame.
    EXPECT_LT(all, 2000u) << race;
    const sl::Bounds b = meshOf(*car, "Meshes/Body").bounds();
    // Whole centimetres make the sizes comparable without float noise: 1.854 m becomes 185. Cars
    // that differ by less than that can fall on the same number.
    const auto cm = [](float v) { return static_cast<int>(std::lround(v * 100)); };
    // insert reports false when the same look is already in the set, so the second of two matching
    // cars is the one named.
    EXPECT_TRUE(looks.insert({body, cm(b.size().x), cm(b.size().y), cm(b.size().z)}).second)
        << race << " looks like another car of the catalogue";
    world.destroy(car);
  }
}

TEST(CarModels, BadLookFiguresAreRefusedInOneLineNamingTheField) {
  // One bad value a row, of different kinds: a count, a word that is no known detail, a negative
  // taper and a style number. The second text is the field the message has to name.
  const std::pair<const char*, const char*> cases[] = {
      {R"("exhausts": 3)", "exhausts"},
      {R"("detail": "fancy")", "detail"},
      {R"("rimSpokes": 40)", "rimSpokes"},
      {R"("noseTaper": -0.2)", "noseTaper"},
      {R"("headlightStyle": 7)", "headlightStyle"},
  };
  // The folder is made before the world and is therefore removed after it.
  testutil::TempAssets assets;
  sl::World world;
  for (auto [field, name] : cases) {
    // Everything but the tested field is left at its default, so that field is the only possible
    // cause of the error.
    assets.write("templates/Look.json",
                 std::string(R"({"name": "Look", "components": [{"type": "XCarModel", )") + field + "}]}");
    try {
      world.instantiate("Look");
      ADD_FAILURE() << field;
    } catch (const sl::DataError& e) {
      // The message is checked for the field, for the file it came from and for being a single
      // line, so that a wrong figure can be found from a log alone.
      const std::string what = e.what();
      EXPECT_NE(what.find(name), std::string::npos) << what;
      EXPECT_NE(what.find("Look.json"), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

}  // namespace
