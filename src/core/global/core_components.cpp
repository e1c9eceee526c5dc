/*
 * Adds the core component types to the shared registry, keyed by strings that must match the names
 * scenes use.
 */
#include "core/global/xglobal.h"
#include "core/helpers/delay_invoke.h"
#include "core/sdk/orvex_sdk_listener.h"
#include "platform/core/registry.h"

void registerCoreGameComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<XGlobal>("XGlobal");
  r.add<DontDestroyed>("DontDestroyed");
  r.add<XGamePrefabs>("XGamePrefabs");
  r.add<DelayInvoke>("DelayInvoke");
  r.add<OrvexSdkListener>("OrvexSdkListener");
}
