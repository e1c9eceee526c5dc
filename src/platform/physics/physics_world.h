// The physics system of one World: owns the rigid-body simulation, steps it once
// per fixed step (simulate) and then delivers contact and trigger notifications
// (afterSimulate). Created on first use by any body or collider of that world.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/core/world.h"

namespace sl {

class PhysicsWorld : public WorldSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world's physics system, added to it on first use.
  static PhysicsWorld& of(World& world);

  // One simulation step of exactly dt seconds: bodies moved by code are put
  // where their transforms say, the step runs, and the new poses are written
  // back to the transforms. Contacts are gathered for afterSimulate().
  void simulate(float dt) override;
  // Contact begin/stay/end and trigger enter/stay/exit, to the components of
  // the collider's object and of its body's object.
  void afterSimulate() override;
  // simulate() then afterSimulate(), for tools and tests that run physics
  // without the frame loop.
  void step(float dt);

  // Brings bodies and colliders in line with transforms moved by code.
  void syncTransforms();
  long stepCount() const;
  // Contacts and triggers touching after the last step (pairs of colliders).
  int touchingPairCount() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Heap blocks the physics library has taken from the system so far (its small
// blocks are recycled); tests and benchmarks compare it across steps to check
// that the steady state allocates nothing.
size_t physicsLibraryAllocations();

}  // namespace sl
