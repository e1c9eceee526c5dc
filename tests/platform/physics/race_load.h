// The race's physics load for tests and benchmarks: a road-like triangle strip
// (straight along +z, rolling up and down, cut into segment-long quads and
// `lanes` quads across) and car-sized bodies held up by four spring rays each,
// writing their velocity every step as the car controller does.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object_builder.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace phystest {

struct RoadStrip {
  std::vector<sl::Vec3> vertices;
  std::vector<uint32_t> indices;
};

// The rolling profile at the vertex rows.
inline float roadProfile(float z) { return 2.f * std::sin(z / 15.f); }
inline constexpr float kRoadSegment = 1.f;

// Height of the built surface (linear between vertex rows).
inline float roadHeight(float z) {
  float i = std::floor(z / kRoadSegment);
  float t = z / kRoadSegment - i;
  float a = roadProfile(i * kRoadSegment), b = roadProfile((i + 1) * kRoadSegment);
  return a + (b - a) * t;
}
inline float roadSlope(float z) {
  float i = std::floor(z / kRoadSegment);
  return (roadProfile((i + 1) * kRoadSegment) - roadProfile(i * kRoadSegment)) / kRoadSegment;
}

inline RoadStrip makeRoadStrip(float length, float width, float segment = kRoadSegment, int lanes = 1) {
  RoadStrip s;
  int rows = static_cast<int>(length / segment) + 1;
  int cols = lanes + 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float z = r * segment;
      s.vertices.push_back({-width / 2 + width * c / lanes, roadProfile(z), z});
    }
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c < lanes; ++c) {
      uint32_t a = static_cast<uint32_t>(r * cols + c), b = a + 1, d = a + static_cast<uint32_t>(cols),
               e = d + 1;
      s.indices.insert(s.indices.end(), {a, d, b, b, d, e});
    }
  return s;
}

// Four spring rays and a velocity write per step; counts its notifications
// without allocating.
class SpringCar : public sl::Component {
 public:
  int contacts = 0, triggers = 0;
  float speed = 10;
  void physicsStep() override {
    using namespace sl;
    auto* rb = object().getComponent<RigidBody>();
    const unsigned road = Layers::mask({"Road"});
    for (float x : {-0.8f, 0.8f})
      for (float z : {-1.3f, 1.3f}) {
        Vec3 top = transform().transformPoint({x, 0, z});
        RaycastHit hit;
        if (!Physics::raycast(top, -transform().up(), hit, 1.2f, road)) continue;
        float up = (0.6f - hit.distance) * 50000 - rb->pointVelocity(top).y * 4000;
        rb->addForceAtPosition(hit.normal * std::max(up, 0.f), top);
      }
    Vec3 v = transform().forward() * speed;
    rb->setVelocity({v.x, rb->velocity().y, v.z});
  }
  void onCollisionEnter(const sl::Collision&) override { ++contacts; }
  void onCollisionStay(const sl::Collision&) override { ++contacts; }
  void onTriggerStay(sl::Collider&) override { ++triggers; }
};

// Ten cars in five rows of two on a road of `length` metres, a trigger zone
// across the road at z 40..80; the back rows are faster and bump the front ones.
struct RaceLoad {
  std::vector<SpringCar*> cars;
  std::vector<sl::Vec3> grid;

  void build(sl::World& world, float length = 400, int lanes = 4) {
    using namespace sl;
    SceneObject* road = world.createObject("Road");
    road->setLayer(Layers::nameToLayer("Road"));
    RoadStrip strip = makeRoadStrip(length, 16, 1, lanes);
    road->addComponent<MeshCollider>()->setMesh(strip.vertices, strip.indices);
    SceneObject* zone = world.createObject("Zone");
    zone->transform().setPosition({0, 0, 60});
    auto* z = zone->addComponent<BoxCollider>();
    z->size = {16, 6, 40};
    z->setTrigger(true);
    for (int i = 0; i < 10; ++i) {
      SceneObject* car = world.createObject("Car");
      car->setLayer(Layers::nameToLayer("Vehicle"));
      float zPos = 10 + (i / 2) * 5.5f;
      grid.push_back({i % 2 ? 1.f : -1.f, roadHeight(zPos) + 0.8f, zPos});
      car->transform().setPosition(grid.back());
      auto* rb = car->addComponent<RigidBody>();
      rb->setMass(1200);
      rb->setSleepingAllowed(false);
      car->addComponent<BoxCollider>()->size = {1.8f, 0.6f, 4};
      auto* c = car->addComponent<SpringCar>();
      c->speed = 10.f + static_cast<float>(i % 3);
      cars.push_back(c);
    }
  }
  // Every car back on its grid place, at rest.
  void restart() {
    for (size_t i = 0; i < cars.size(); ++i) {
      cars[i]->transform().setPositionAndRotation(grid[i], sl::Quat(1, 0, 0, 0));
      auto* rb = cars[i]->object().getComponent<sl::RigidBody>();
      rb->setVelocity({0, 0, 0});
      rb->setAngularVelocity({0, 0, 0});
    }
  }
};

}  // namespace phystest
