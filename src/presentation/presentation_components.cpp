/*
 * Binds each component type to a text key in the shared registry. The key is separate from the
 * class name: a class can be renamed freely, but a changed key no longer matches the templates and
 * scenes that use it.
 */
#include "presentation/presentation_components.h"

#include "platform/core/registry.h"
#include "presentation/audio_loops.h"
#include "presentation/audio_player.h"
#include "presentation/audio_ui_sounds.h"
#include "presentation/fx_auto_destruct.h"
#include "presentation/scene_effects.h"
#include "presentation/shadow_projector.h"

void registerPresentationComponents() {
  auto& r = sl::ComponentRegistry::instance();
  r.add<ShadowProjector>("ShadowProjector");
  r.add<FxAutoDestruct>("FxAutoDestruct");
  r.add<AutoRotate>("AutoRotate");
  r.add<FixedAxisY>("FixedAxisY");
  r.add<SkyDome>("SkyDome");
  r.add<RenderTextureShadow>("RenderTextureShadow");
  r.add<SerializedLightmapSetting>("SerializedLightmapSetting");
  r.add<AudioPlayer>("AudioPlayer");
  r.add<UITapSound>("UITapSound");
  r.add<UIActiveSound>("UIActiveSound");
  r.add<Audio>("Audio");
}
