// Tyre marks: strips of ring sections, their quads, opacity from the slide
// angle, the ring overwriting its oldest sections, strips breaking.
#include "vehicle/skidmarks.h"
#include "car_rig.h"
#include "platform/render/mesh.h"
#include "support/alloc_counter.h"
#include "support/bad_data.h"

namespace vehicletest {
namespace {

using sl::Vec3;

struct Marks {
  sl::World world;
  XSkidmarks* marks = world.createObject("Skidmarks")->addComponent<XSkidmarks>();
  size_t quads() {
    // The mesh is rebuilt on request, so the count reflects sections added since the last rebuild.
    // Two triangles of three indices make the six per quad.
    marks->rebuildMesh();
    return marks->mesh()->data().indices.size() / 6;
  }
  // A straight strip along +z from `first` sections, one a metre.
  int strip(int count, int first = 0, int last = -1) {
    // Each returned index is handed to the next call as its predecessor, which links the sections.
    // Passing the returned value back in as `last` continues the same strip.
    for (int i = 0; i < count; ++i) last = marks->AddSkidMark(Vec3(0, 0, first + i), Vec3(0, 1, 0), 1, last);
    return last;
  }
};

TEST(Skidmarks, AFirstSectionStartsAStripAndTheSecondDrawsAQuadCentredOnIt) {
  Marks m;
  const int first = m.marks->AddSkidMark(Vec3(2, 0, 5), Vec3(0, 1, 0), 0.7f, -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(m.quads(), 0u) << "one section alone draws nothing";
  EXPECT_EQ(m.marks->AddSkidMark(Vec3(2, 0, 6), Vec3(0, 1, 0), 0.7f, first), 1);
  ASSERT_EQ(m.quads(), 1u);
  const sl::MeshData& d = m.marks->mesh()->data();
  const Vec3 lifted(2, m.marks->groundOffset, 5);
  // The first two vertices are the two edges of the first section. Their midpoint must be the
  // given point raised by groundOffset, and their distance the full mark width.
  EXPECT_NEAR(glm::distance((d.positions[0] + d.positions[1]) * 0.5f, lifted), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(d.positions[0], d.positions[1]), m.marks->markWidth, 1e-5f);
  EXPECT_NEAR(d.colors[2].a, 0.7f, 1e-6f);
  // A valid predecessor is passed, so the -1 comes from the opacity; the count checked next stays
  // at 2.
  EXPECT_EQ(m.marks->AddSkidMark(Vec3(0), Vec3(0, 1, 0), -0.1f, 1), -1) << "negative opacity adds nothing";
  EXPECT_EQ(m.marks->numMarks, 2);
}

TEST(Skidmarks, The1025thSectionOverwritesSlotZeroAndDropsTheQuadsThatLeanedOnIt) {
  Marks m;
  const int last = m.strip(1024);
  EXPECT_EQ(m.quads(), 1023u);
  // Section number 1024 lands in slot 1024 % 1024 = 0. The quad from section 0 to 1 disappears and
  // the one from 1023 to 1024 appears, so the total stays at 1023.
  m.strip(1, 1024, last);
  EXPECT_EQ(m.marks->numMarks, 1025);
  EXPECT_EQ(m.marks->skidmarks[0].pos.z, 1024) << "slot 0 holds the newest section";
  EXPECT_EQ(m.quads(), 1023u) << "section 1's predecessor is gone; section 1024 drew a new quad";
  // The overwritten section lay at z = 0, so a vertex below 1 would mean that a stale quad
  // survived.
  for (const Vec3& p : m.marks->mesh()->data().positions) EXPECT_GE(p.z, 1);
}

TEST(Skidmarks, RebuildingAFullRingAllocatesNothing) {
  Marks m;
  int last = m.strip(1024);
  // The first full rebuild happens before counting starts, so the buffers have already grown to
  // their full size. The counted part then overwrites 300 slots and rebuilds once more.
  m.quads();
  testutil::AllocCounter counter;
  last = m.strip(300, 1024, last);
  m.quads();
  EXPECT_EQ(counter.stop(), 0u);
}

// A released car rolling at 20 m/s with a manager in its scene.
struct SlidingCar : CarRig {
  XSkidmarks* marks = nullptr;
  XWheelSkidmarks* wheel = nullptr;
  SlidingCar() : CarRig(false, false) {
    // The manager is created before the car settles and drives, so it already exists when the
    // wheels lay their first marks.
    marks = &XSkidmarks::ensure(world);
    settleAndRelease();
    setSpeed(20);
    frames(2);
    wheel = car->suspensionRL->object().getComponent<XWheelSkidmarks>();
  }
  // One emission step with the body `angle` degrees out of line.
  int step(float angle) {
    // The angle is written right before emit, with no car step in between that could recompute it.
    car->drive.carAngleABS = angle;
    wheel->emit(sl::Clock::kFixedStep);
    return wheel->lastSkidmark;
  }
};

TEST(WheelSkidmarks, OpacityFollowsTheSlideAngleOverTheDriftAngle) {
  SlidingCar rig;
  ASSERT_NE(rig.wheel, nullptr) << "every wheel of a car template lays marks";
  // The opacities in the table rest on this maximum: 15 / 30 = 0.5, and 45 / 30 = 1.5 is clamped
  // to 1.
  ASSERT_EQ(rig.car->drift.driftCarAngleMax, 30);
  struct Case {
    float angle, opacity;
  } cases[] = {{15, 0.5f}, {30, 1}, {45, 1}};
  for (const Case& c : cases) {
    const int mark = rig.step(c.angle);
    ASSERT_GE(mark, 0);
    EXPECT_NEAR(rig.marks->skidmarks[static_cast<size_t>(mark)].intensity, c.opacity, 1e-5f) << c.angle;
  }
  EXPECT_EQ(rig.step(1.5f), -1) << "not sliding below 2 degrees";
}

TEST(WheelSkidmarks, OneStepWithoutSlidingBreaksTheStrip) {
  SlidingCar rig;
  const int a = rig.step(20);
  const int b = rig.step(20);
  // A step without sliding makes the wheel forget its last section, so the next one starts with no
  // predecessor instead of stretching a quad across the gap.
  rig.step(0);
  const int c = rig.step(20);
  const auto& ring = rig.marks->skidmarks;
  EXPECT_EQ(ring[static_cast<size_t>(a)].lastIndex, -1);
  EXPECT_EQ(ring[static_cast<size_t>(b)].lastIndex, a);
  EXPECT_EQ(ring[static_cast<size_t>(c)].lastIndex, -1) << "a new strip";
}

TEST(WheelSkidmarks, ADriftLaysFourStripsOnTheRoadWithoutAllocating) {
  SlidingCar rig;
  rig.driveUpTo(90);
  rig.steer(1);
  rig.frames(2);
  // A one-frame brake tap while steering at speed puts the car into the drift.
  rig.setBrake(true);
  rig.frames(1);
  rig.setBrake(false);
  rig.frames(30);  // into the drift: smoke, skid routines and the mesh have all started
  ASSERT_EQ(rig.car->drive.state, State::Drift);
  const int before = rig.marks->numMarks;
  testutil::AllocCounter counter;
  rig.frames(20);
  EXPECT_EQ(counter.stop(), 0u);
  // Four wheels over 20 steps give 80 sections.
  EXPECT_EQ(rig.marks->numMarks - before, 80) << "a section per wheel per step";
  // Unused slots have zero intensity and hold no real position, so they are left out.
  for (const markSection& s : rig.marks->skidmarks)
    if (s.intensity > 0) {
      EXPECT_NEAR(s.pos.y, rig.marks->groundOffset, 0.01f) << "on the road";
    }
}

TEST(CarEffectData, AnOutOfRangeNumberIsOneLineNamingTheFileAndField) {
  // Each entry pairs a component with a single bad number and the dotted name the message must
  // contain. The values are zero, negative or, for reach, large.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type": "XSkidmarks", "maxMarks": 0})", "XSkidmarks.maxMarks"},
      {R"({"type": "XSkidmarks", "markWidth": -0.2})", "XSkidmarks.markWidth"},
      {R"({"type": "CarLightRay", "maxAngle": 0})", "CarLightRay.maxAngle"},
      {R"({"type": "XHeadlightPool", "reach": 500})", "XHeadlightPool.reach"},
  };
  testutil::TempAssets assets;
  sl::World world;
  for (auto [component, field] : cases) testutil::expectBadComponent(assets, world, component, field);
}

}  // namespace
}  // namespace vehicletest
