// Draws a mesh with a material at its object's transform. Switching the
// component off (setEnabled(false)) hides it; cameras draw only renderers whose
// object layer is in their culling mask.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace sl {

class MeshRenderer : public Component {
 public:
  ~MeshRenderer() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;

  std::shared_ptr<Mesh> mesh;
  // One material for the whole mesh.
  std::shared_ptr<Material> material;
  bool castShadow = false;  // blob shadow under the object

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace sl
