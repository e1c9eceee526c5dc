#include "app/register_components.h"

#include "core/config/game_configs.h"
#include "core/global/xglobal.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/builtin_components.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "race/road/road_markers.h"

void registerAllComponents() {
  sl::registerCoreComponents();
  // One line per module below.
  sl::registerAudioComponents();
  sl::registerRenderComponents();
  sl::registerAnimComponents();
  sl::registerUIComponents();
  registerRoadComponents();
  registerConfigComponents();
  registerCoreGameComponents();
}
