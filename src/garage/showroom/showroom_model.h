// The car model the showroom puts on the turntable: the car's `standard`
// template (the race model at showroom detail), or, for a car whose showroom
// template is not there, its race model stripped of everything that drives.
#pragma once

#include "core/config/game_configs.h"

namespace sl {
class Image;
class SceneObject;
class Transform;
}  // namespace sl

// Builds the model under `parent` at its origin; it always carries a
// CarInGarage naming its body renderer.
sl::SceneObject* createShowroomModel(const XGameConfigs::Car& car, sl::Transform& parent);

// The class badge: the car's own sprite in the icon atlas, else the atlas's
// badge for its class.
void setClassBadge(sl::Image* img, const XGameConfigs::Car& car);
