// UI layouts: designer files under assets/ui/<name>.json, each one object tree
// in the scene format (names, components such as RectTransform, Image, Text,
// Button; children in draw order). Code finds elements in them by child path
// ("TOP/BG/BtnBack"), so the names are part of the game's contract.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace sl {

class World;
class Transform;
class SceneObject;

// Builds assets/ui/<name>.json under `parent`; DataError on bad data.
SceneObject* loadLayout(World& w, const std::string& name, Transform* parent);

// Puts a layout under its object when created (field "layout": the name), so a
// scene can place a canvas and say which layout fills it.
class UILayout : public Component {
 public:
  void readFields(FieldReader& r) override;
  std::string layout;
  SceneObject* root() const { return root_.get(); }

 protected:
  void awake() override;

 private:
  Ref<SceneObject> root_;
};

}  // namespace sl
