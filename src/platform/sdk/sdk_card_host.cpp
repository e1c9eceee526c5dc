#include "platform/sdk/sdk_card_host.h"

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/sdk/platform_sdk.h"

namespace sl {

SdkCardHost::SdkCardHost() = default;
SdkCardHost::~SdkCardHost() = default;

SdkCardHost* SdkCardHost::ensure() {
  World* w = World::current();
  if (!w) return nullptr;
  if (SceneObject* o = w->find("PlatformSdk"))
    if (auto* h = o->getComponent<SdkCardHost>(); h && !o->isDestroyPending()) return h;
  SceneObject* o = w->createObject("PlatformSdk");
  o->setSurvivesSceneLoad(true);
  return o->addComponent<SdkCardHost>();
}

void SdkCardHost::update() { PlatformSdk::instance().tick(Time::unscaledDeltaTime()); }

void SdkCardHost::onDestroy() {}

}  // namespace sl
