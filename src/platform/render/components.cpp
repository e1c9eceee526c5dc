// Designer fields and registration of the render components.
#include <initializer_list>
#include <utility>

#include "platform/core/fields.h"
#include "platform/core/object_builder.h"
#include "platform/core/registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/primitives.h"
#include "platform/render/render_internal.h"

namespace sl {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other files.
RenderRegistry& RenderRegistry::get() {
  static RenderRegistry r;
  return r;
}

// The registry lists hold plain pointers to components, so a destroyed one must leave its list or
// the pointer would dangle. A component disabled beforehand has been through remove already, so
// remove gets called twice for it. The destructors below follow the same rule.
MeshRenderer::~MeshRenderer() { RenderRegistry::get().meshRenderers.remove(this); }
Camera::~Camera() { RenderRegistry::get().cameras.remove(this); }
Light::~Light() { RenderRegistry::get().lights.remove(this); }
SceneEnvironment::~SceneEnvironment() { RenderRegistry::get().environments.remove(this); }
LightSprite::~LightSprite() { RenderRegistry::get().lightSprites.remove(this); }
BlobShadow::~BlobShadow() { RenderRegistry::get().shadows.remove(this); }
ScreenOverlay::~ScreenOverlay() { RenderRegistry::get().overlays.remove(this); }
RadialBlur::~RadialBlur() { RenderRegistry::get().blurs.remove(this); }
Occluder::~Occluder() { RenderRegistry::get().occluders.remove(this); }

namespace {
// Reads a string field naming an enumeration member.
template <class E>
void readEnum(FieldReader& r, const char* name, E& value,
              std::initializer_list<std::pair<const char*, E>> names) {
  std::string s;
  // A missing field keeps the value the caller passed in, which serves as the default.
  if (!r.has(name)) return;
  r.field(name, s);
  // The match is exact, including case. An unmatched name is reported with the accepted ones, for
  // instance "unknown value 'Glow' (expected Opaque, Transparent, Additive)".
  for (auto& [n, v] : names)
    if (s == n) {
      value = v;
      return;
    }
  std::string list;
  for (auto& [n, v] : names) list += std::string(list.empty() ? "" : ", ") + n;
  throw DataError::at(r.file(), r.object().path(), name, "unknown value '" + s + "' (expected " + list + ")");
}

// Makes a new Material on each call, so two components with identical data do not share one and
// can be changed separately. Textures are requested through the shared loader instead.
std::shared_ptr<Material> readMaterial(const Json& j, FieldReader& r) {
  auto m = std::make_shared<Material>();
  if (!j.is_object()) r.fail("material", "expected a material object");
  // The material's fields are read with the same codecs as component fields.
  std::vector<std::function<void()>> none;
  // The nested reader keeps the outer file and object, so errors from readEnum still point at the
  // component's place in the data. Its lookup callback returns null for whatever name it is given.
  FieldReader mr(j, r.file(), r.object(), none, [](const std::string&) { return nullptr; });
  mr.field("color", m->color);
  std::string tex;
  mr.field("texture", tex);
  if (!tex.empty()) m->texture = Texture::loadShared(tex);
  readEnum(mr, "blend", m->blend,
           {{"Opaque", BlendMode::Opaque},
            {"Transparent", BlendMode::Transparent},
            {"Additive", BlendMode::Additive}});
  mr.field("unlit", m->unlit);
  mr.field("doubleSided", m->doubleSided);
  mr.field("specular", m->specular);
  mr.field("shininess", m->shininess);
  mr.field("reflectivity", m->reflectivity);
  mr.field("emission", m->emission);
  mr.field("uvScale", m->uvScale);
  mr.field("fog", m->fog);
  mr.field("renderQueue", m->renderQueue);
  return m;
}
}  // namespace

// ---- MeshRenderer -------------------------------------------------------------

void MeshRenderer::readFields(FieldReader& r) {
  // "mesh": {"shape": "box", "size": [x, y, z], "color": ...} builds a primitive.
  if (const Json* m = r.raw("mesh")) {
    // The shape's presence and type are checked up front because makeShape needs a name; size and
    // colour may be left out and then start from a white unit shape.
    if (!m->is_object() || !m->contains("shape") || !(*m)["shape"].is_string())
      throw DataError::at(r.file(), r.object().path(), "MeshRenderer.mesh",
                          "expected {\"shape\": name, \"size\": [x, y, z]}");
    std::vector<std::function<void()>> none;
    FieldReader mr(*m, r.file(), r.object(), none, [](const std::string&) { return nullptr; });
    std::string shape;
    Vec3 size{1, 1, 1};
    Color color{1, 1, 1, 1};
    mr.field("shape", shape);
    mr.field("size", size);
    mr.field("color", color);
    MeshData data = makeShape(shape, size, color);
    // An unknown shape name shows up as data without positions, so this test is what turns a
    // misspelt name into an error.
    if (data.positions.empty())
      throw DataError::at(r.file(), r.object().path(), "MeshRenderer.mesh.shape",
                          "unknown shape '" + shape + "'");
    // Each renderer described this way gets a mesh of its own.
    mesh = Mesh::create(std::move(data));
  }
  if (const Json* m = r.raw("material")) material = readMaterial(*m, r);
  r.field("castShadow", castShadow);
}

// The list holds the enabled renderers: enabling adds, disabling removes. The other registered
// components below follow the same pattern, so code that walks a list needs no enabled test.
void MeshRenderer::onEnable() { RenderRegistry::get().meshRenderers.add(this); }
void MeshRenderer::onDisable() { RenderRegistry::get().meshRenderers.remove(this); }

// ---- Camera ---------------------------------------------------------------------

void Camera::readFields(FieldReader& r) {
  r.field("fieldOfView", fieldOfView);
  r.field("nearClip", nearClip);
  r.field("farClip", farClip);
  r.field("orthographic", orthographic);
  r.field("orthographicSize", orthographicSize);
  readEnum(r, "clear", clear,
           {{"Sky", CameraClear::Sky},
            {"Color", CameraClear::Color},
            {"DepthOnly", CameraClear::DepthOnly},
            {"Nothing", CameraClear::Nothing}});
  r.field("clearColor", clearColor);
  if (const Json* m = r.raw("cullingMask")) {
    // A number, or a list of layer names.
    if (m->is_array()) {
      // The mask starts with every bit set, so it has to be emptied before the named layers are
      // added. Layers 3 and 5 give 8 | 32 = 40; an empty list leaves 0, which matches no layer.
      cullingMask = 0;
      for (const Json& n : *m) {
        // An entry that is not a string takes the same error path as an unknown name.
        int l = n.is_string() ? Layers::nameToLayer(n.get<std::string>()) : -1;
        if (l < 0)
          throw DataError::at(r.file(), r.object().path(), "Camera.cullingMask", "unknown layer " + n.dump());
        cullingMask |= 1u << l;
      }
    } else {
      r.field("cullingMask", cullingMask);
    }
  }
  // The rectangle is read as four numbers: x, y, width, height. Vec4 calls its last two z and w,
  // so z carries the width and w the height; [0.7, 0, 0.3, 0.3] is a small view in the top-right
  // corner.
  Vec4 vp{viewport.x, viewport.y, viewport.w, viewport.h};
  r.field("viewport", vp);
  viewport = {vp.x, vp.y, vp.z, vp.w};
  r.field("depth", depth);
  std::string target;
  Vec2 size{256, 256};
  r.field("renderTarget", target);
  r.field("renderTargetSize", size);
  // The size matters only when a target is named; it starts at 256 by 256, and fractions are cut
  // off. Without a name the camera keeps the target it had, null by default.
  if (!target.empty()) targetTexture = Texture::renderTarget(target, int(size.x), int(size.y));
}

void Camera::onEnable() { RenderRegistry::get().cameras.add(this); }
void Camera::onDisable() { RenderRegistry::get().cameras.remove(this); }

// The pose is built from position and rotation alone, so the scale of the object does not distort
// the view. For an unrotated camera at the origin, a point at z = 5 ends up at z = -5, which is in
// front in GL terms.
Mat4 Camera::viewMatrix() const {
  // The world is left-handed (z forward); GL's view space looks down -z, so the
  // camera's pose is inverted and z mirrored. x stays to the right.
  Mat4 pose = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(pose);
}

// The vertical extent is fixed and the width follows from the aspect. An orthographicSize of 10
// with aspect 1.5 gives half extents of 15 and 10, a view 30 metres wide and 20 high. The
// perspective branch needs radians, hence the conversion.
Mat4 Camera::projectionMatrix(float aspect) const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
}

float Camera::aspect(Vec2 screen) const {
  // A render target has its own proportions, so the window size is ignored for cameras drawing
  // into one.
  Vec2 target = targetTexture ? Vec2{float(targetTexture->width()), float(targetTexture->height())} : screen;
  float w = target.x * viewport.w, h = target.y * viewport.h;
  // A viewport of half the width of a 1280 by 720 window gives 640 / 720, about 0.89. A target
  // with no height, such as a window of zero size, gives 1 instead of a division by zero.
  return h > 0 ? w / h : 1.f;
}

Vec3 Camera::worldToViewportPoint(const Vec3& world, Vec2 screen) const {
  Vec4 clip = projectionMatrix(aspect(screen)) * viewMatrix() * Vec4(world, 1);
  Vec3 local = transform().inverseTransformPoint(world);
  // In perspective, w is near zero for a point level with the camera, and the guard avoids
  // dividing by it. For points behind the camera w is negative and the division mirrors x and y,
  // so callers must check the sign of the returned z before using the position.
  float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  Vec2 ndc{clip.x / w, clip.y / w};
  // Maps -1..1 to 0..1 and turns y over, since normalised device y runs up and viewport y runs
  // down. A point straight ahead gives (0.5, 0.5); with viewport {0.5, 0, 0.5, 1} the result is
  // (0.75, 0.5).
  Vec2 inVp{ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f};
  return {viewport.x + inVp.x * viewport.w, viewport.y + inVp.y * viewport.h, local.z};
}

// The viewport's offset is already part of the fractions, so multiplying by the window size is
// enough. z stays a distance and is not scaled.
Vec3 Camera::worldToScreenPoint(const Vec3& world, Vec2 screen) const {
  Vec3 v = worldToViewportPoint(world, screen);
  return {v.x * screen.x, v.y * screen.y, v.z};
}

Camera* Camera::main() {
  Camera* first = nullptr;
  World* w = World::current();
  for (Camera* c : RenderRegistry::get().cameras.items) {
    // The registry is shared by all worlds, so cameras of other worlds are skipped. With no
    // current world there is no filtering.
    if (w && &c->world() != w) continue;
    // The tag is tested before the target, so a tagged camera wins at once, even over an untagged
    // one found earlier and even if it draws into a texture.
    if (c->object().compareTag("MainCamera")) return c;
    if (!first && !c->targetTexture) first = c;
  }
  return first;
}

// ---- lights and environment -------------------------------------------------------

void Light::readFields(FieldReader& r) {
  r.field("color", color);
  r.field("intensity", intensity);
}
void Light::onEnable() { RenderRegistry::get().lights.add(this); }
void Light::onDisable() { RenderRegistry::get().lights.remove(this); }

void SceneEnvironment::readFields(FieldReader& r) {
  // A reference, so the fields are written straight into the component's settings.
  EnvironmentSettings& s = settings;
  r.field("skyTop", s.skyTop);
  r.field("skyHorizon", s.skyHorizon);
  r.field("skyGround", s.skyGround);
  r.field("sunColor", s.sunColor);
  r.field("sunSize", s.sunSize);
  r.field("ambientSky", s.ambientSky);
  r.field("ambientGround", s.ambientGround);
  r.field("fog", s.fog);
  r.field("fogColor", s.fogColor);
  r.field("fogStart", s.fogStart);
  r.field("fogEnd", s.fogEnd);
  r.field("sunDirection", s.sunDirection);
}
void SceneEnvironment::onEnable() { RenderRegistry::get().environments.add(this); }
void SceneEnvironment::onDisable() { RenderRegistry::get().environments.remove(this); }

// ---- effects ------------------------------------------------------------------------

void LightSprite::readFields(FieldReader& r) {
  r.field("color", color);
  r.field("size", size);
  r.field("intensity", intensity);
  r.field("directional", directional);
  r.field("fadeDistance", fadeDistance);
}
void LightSprite::onEnable() { RenderRegistry::get().lightSprites.add(this); }
void LightSprite::onDisable() { RenderRegistry::get().lightSprites.remove(this); }

void BlobShadow::readFields(FieldReader& r) {
  r.field("size", size);
  r.field("offset", offset);
  r.field("opacity", opacity);
}
void BlobShadow::onEnable() { RenderRegistry::get().shadows.add(this); }
void BlobShadow::onDisable() { RenderRegistry::get().shadows.remove(this); }

void ScreenOverlay::readFields(FieldReader& r) {
  r.field("color", color);
  r.field("aboveUI", aboveUI);
  r.field("order", order);
}
void ScreenOverlay::onEnable() { RenderRegistry::get().overlays.add(this); }
void ScreenOverlay::onDisable() { RenderRegistry::get().overlays.remove(this); }

void RadialBlur::readFields(FieldReader& r) {
  r.field("strength", strength);
  r.field("center", center);
  r.field("samples", samples, {1, 64});  // per pixel, every frame
}
void RadialBlur::onEnable() { RenderRegistry::get().blurs.add(this); }
void RadialBlur::onDisable() { RenderRegistry::get().blurs.remove(this); }

void Occluder::readFields(FieldReader& r) {
  // Size decides whether a box is given at all: a center without a size is ignored and the boxes
  // stay as they are.
  if (!r.has("size")) return;
  OccluderBox b;
  r.field("center", b.center);
  r.field("size", b.size);
  // Replaces the whole list, so reading the fields again does not pile up boxes.
  boxes.assign(1, b);
}
void Occluder::onEnable() { RenderRegistry::get().occluders.add(this); }
void Occluder::onDisable() { RenderRegistry::get().occluders.remove(this); }

// ---- canvas helpers -------------------------------------------------------------------

namespace {
constexpr Vec2 kReference{1280, 720};  // pixels the designer positions assume
constexpr Range kFontPixels{1, 512};   // a glyph atlas is drawn at this size

float canvasScale(const Canvas& c) {
  Vec2 s = c.screenSize();
  // The smaller ratio makes the reference area fit in both directions. 1920 by 1080 gives 1.5;
  // 1024 by 768 gives min(0.8, 1.07) = 0.8, which covers 1024 by 576 from the top-left and leaves
  // the spare height at the bottom.
  return std::min(s.x / kReference.x, s.y / kReference.y);
}
}  // namespace

void ScreenText::readFields(FieldReader& r) {
  r.field("text", text);
  r.field("position", position);
  r.field("fontSize", fontSize, kFontPixels);
  r.field("color", color);
  r.field("shadow", shadow);
}

// Pushes the text again on each call, because the canvas forgets its draws after a frame. Nothing
// is drawn in a world without a render system.
void ScreenText::lateUpdate() {
  RenderSystem* rs = world().system<RenderSystem>();
  if (!rs || text.empty()) return;
  Canvas& c = rs->canvas();
  float k = canvasScale(c);
  // The font is requested at its final pixel size and drawn at scale 1, so glyphs are not
  // stretched. Size 20 at k = 1.5 asks for 30 pixels; adding 0.5 rounds to nearest.
  auto font = Font::get(static_cast<int>(fontSize * k + 0.5f));
  Vec2 pen = position * k;
  // Pushed first so that it lies under the text, as both have the same order. Its opacity is 60%
  // of the text's, so the two fade together.
  if (shadow) c.drawText(*font, text, pen + Vec2{2, 2} * k, Color{0, 0, 0, color.a * 0.6f});
  c.drawText(*font, text, pen, color);
}

void ScreenImage::readFields(FieldReader& r) {
  std::string tex, target;
  r.field("texture", tex);
  r.field("renderTarget", target);
  if (!tex.empty()) texture = Texture::loadShared(tex, TextureOptions{true, false, true});
  // Read after the texture, so when both are named the render target wins.
  if (!target.empty()) texture = Texture::renderTarget(target);
  Vec4 rc{rect.x, rect.y, rect.w, rect.h};
  r.field("rect", rc);
  rect = {rc.x, rc.y, rc.z, rc.w};
  r.field("color", color);
  r.field("cornerRadius", cornerRadius);
  r.field("frameColor", frameColor);
  r.field("order", order);
}

void ScreenImage::lateUpdate() {
  RenderSystem* rs = world().system<RenderSystem>();
  if (!rs) return;
  Canvas& c = rs->canvas();
  float k = canvasScale(c);
  Rect r{rect.x * k, rect.y * k, rect.w * k, rect.h * k};
  // The order applies to whatever is pushed next, so it must be set before both the frame and the
  // picture.
  c.setOrder(order);
  if (cornerRadius > 0) {
    // The frame extends half the corner radius beyond the picture on each side. A radius of 12 at
    // k = 1.5 gives 9 pixels, making the frame 18 pixels wider and higher. It is pushed first, so
    // the picture covers its middle.
    float pad = cornerRadius * 0.5f * k;
    c.drawSprite(Sprite::roundedRect(cornerRadius), {r.x - pad, r.y - pad, r.w + 2 * pad, r.h + 2 * pad},
                 frameColor, k);
  }
  if (texture) {
    // Render targets are drawn upside down in GL terms: their first row is the bottom.
    Rect uv = texture->isRenderTarget() ? Rect{0, 1, 1, -1} : Rect{0, 0, 1, 1};
    c.drawRect(r, color, texture.get(), uv);
  }
  // Puts the canvas back to order 0; otherwise later draws that set no order, such as
  // ScreenText's, would inherit this image's.
  c.setOrder(0);
}

// ---- registration ---------------------------------------------------------------------

void registerRenderComponents() {
  auto& reg = ComponentRegistry::instance();
  reg.add<MeshRenderer>("MeshRenderer");
  reg.add<Camera>("Camera");
  reg.add<Light>("Light");
  reg.add<SceneEnvironment>("SceneEnvironment");
  reg.add<ParticleSystem>("ParticleSystem");
  reg.add<LightSprite>("LightSprite");
  reg.add<BlobShadow>("BlobShadow");
  reg.add<ScreenOverlay>("ScreenOverlay");
  reg.add<RadialBlur>("RadialBlur");
  reg.add<Occluder>("Occluder");
  reg.add<ScreenText>("ScreenText");
  reg.add<ScreenImage>("ScreenImage");
}

}  // namespace sl
