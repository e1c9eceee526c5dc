// The physics components as scene and template data name them.
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace sl {

void registerPhysicsComponents() {
  auto& r = ComponentRegistry::instance();
  r.add<RigidBody>("RigidBody");
  r.add<BoxCollider>("BoxCollider");
  r.add<SphereCollider>("SphereCollider");
  r.add<CapsuleCollider>("CapsuleCollider");
  r.add<ConvexCollider>("ConvexCollider");
  r.add<MeshCollider>("MeshCollider");
}

}  // namespace sl
