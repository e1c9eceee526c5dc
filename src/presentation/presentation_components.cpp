#include "presentation/presentation_components.h"

#include "platform/core/registry.h"
#include "presentation/fx_auto_destruct.h"
#include "presentation/shadow_projector.h"

void registerPresentationComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<ShadowProjector>("ShadowProjector");
  r.add<FxAutoDestruct>("FxAutoDestruct");
}
