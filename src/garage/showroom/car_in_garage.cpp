/*
 * Readies a car model for the turntable and paints it. The body renderer comes from the data or,
 * failing that, from bindDefaults, which both start and setPaint call, so painting does not depend
 * on start having run.
 */
#include "garage/showroom/car_in_garage.h"

#include <memory>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_renderer.h"

void CarInGarage::readFields(sl::FieldReader& r) {
  r.field("bodyRenderer", bodyRenderer);
  r.field("frontLightGlass", frontLightGlass);
  r.field("centerAxis", centerAxis);
  r.field("frontLightL", frontLightL);
  r.field("frontLightR", frontLightR);
  r.field("tailLightL", tailLightL);
  r.field("tailLightR", tailLightR);
}

void CarInGarage::bindDefaults() {
  if (bodyRenderer) return;
  if (sl::SceneObject* body = object().find("Meshes/Body"))
    if (auto* mr = body->getComponent<sl::MeshRenderer>()) bodyRenderer = mr->ref<sl::MeshRenderer>();
}

void CarInGarage::setPaint(const sl::Color& color) {
  bindDefaults();
  sl::MeshRenderer* mr = bodyRenderer.get();
  if (!mr) return;
  // A copy, so that repainting one model never tints another sharing the material.
  auto m = mr->material ? std::make_shared<sl::Material>(*mr->material) : std::make_shared<sl::Material>();
  // Alpha is forced to 1, so a paint colour cannot make the body transparent.
  m->color = sl::Color(color.r, color.g, color.b, 1);
  mr->material = m;
}

void CarInGarage::start() {
  bindDefaults();
  if (sl::SceneObject* c = centerAxis.get()) {
    sl::Transform& t = transform();
    // Shifts the model back by its turning centre: a model at the origin with its centre at (0.2,
    // 0, 1) moves to (-0.2, 0, -1).
    t.setLocalPosition(t.localPosition() - c->transform().localPosition());
  }
  setEnabled(false);
}
