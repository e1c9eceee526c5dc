/*
 * Ties the SDK's state to the running world: a lasting object ticks the SDK each frame, then lets
 * the view copy the result.
 */
#include "platform/sdk/sdk_card_host.h"

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/sdk/platform_sdk.h"
#include "platform/sdk/sdk_card_view.h"

namespace sl {

// Defined here, where SdkCardView is complete, because the unique_ptr member needs the full type
// to delete it.
SdkCardHost::SdkCardHost() = default;
SdkCardHost::~SdkCardHost() = default;

SdkCardHost* SdkCardHost::ensure() {
  World* w = World::current();
  if (!w) return nullptr;
  // A host about to be destroyed does not count, since it would take the new card down with it.
  if (SceneObject* o = w->find("PlatformSdk"))
    if (auto* h = o->getComponent<SdkCardHost>(); h && !o->isDestroyPending()) return h;
  SceneObject* o = w->createObject("PlatformSdk");
  o->setSurvivesSceneLoad(true);
  auto* host = o->addComponent<SdkCardHost>();
  host->view_ = std::make_unique<SdkCardView>(*o);
  // Shows the requested card at once rather than at the first update().
  host->view_->refresh(PlatformSdk::instance());
  return host;
}

void SdkCardHost::update() {
  PlatformSdk& sdk = PlatformSdk::instance();
  sdk.tick(Time::unscaledDeltaTime());
  if (view_) view_->refresh(sdk);
}

}  // namespace sl
