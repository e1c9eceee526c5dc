// CarInGarage: carried by each car's showroom model. It centres the model on
// the turntable (its turning centre at the pivot) and names the body renderer
// whose material colour is the car's paint.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace sl {
class LightSprite;
class MeshRenderer;
class SceneObject;
}  // namespace sl

class CarInGarage : public sl::Component {
 public:
  // Fields (paths under the model): "bodyRenderer" (default "Meshes/Body"),
  // "frontLightGlass", "centerAxis", "frontLightL", "frontLightR",
  // "tailLightL", "tailLightR".
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::MeshRenderer> bodyRenderer;
  sl::Ref<sl::MeshRenderer> frontLightGlass;
  sl::Ref<sl::SceneObject> centerAxis;
  sl::Ref<sl::LightSprite> frontLightL, frontLightR, tailLightL, tailLightR;

  // The paint: the body material's colour (each model has its own material).
  void setPaint(const sl::Color& color);
  // The body renderer at "Meshes/Body" when the data named none.
  void bindDefaults();

 protected:
  void start() override;
};
