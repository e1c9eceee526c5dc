// The render system: collects what the enabled components of its world want
// drawn into one frame snapshot, culls and orders it per camera, and hands it to
// the back end. The null back end makes this whole path run headless.
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_chunks.h"
#include "platform/render/occlusion.h"
#include "platform/render/render_internal.h"
#include "platform/render/window.h"

namespace sl {

namespace {
// Builds each frame in a fixed order: canvas painters, lighting, meshes, occluders, one view per
// camera, then billboards and overlays. The steps share a single FrameData whose vectors are
// cleared and refilled, so their storage is reused from frame to frame. Views refer to meshes by
// index into its item list, which therefore has to be complete before a view is culled. Components
// come from a registry shared by several worlds, and each gathering step filters them by world.
// The counters are reset first, then added to by culling and by the back end's draw.
RenderSystem* g_current = nullptr;

// The length of the longest basis column, so a sphere scaled by it still encloses the mesh under
// uneven scaling: scales of 1, 3 and 2 give 3.
float maxScale(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

// Static because draw items keep its address; a local material would be gone by the time the back
// end reads the frame.
const Material& defaultMaterial() {
  static const Material m;
  return m;
}
}  // namespace

// A conservative test: it rejects a sphere only when it lies wholly behind one plane, so one near
// a frustum corner can pass while outside. Touching or straddling spheres count as visible.
bool sphereInFrustum(const Mat4& vp, const Vec3& c, float r) {
  // Planes from the rows of the view-projection matrix (clip-space -w..w).
  Vec4 row0{vp[0][0], vp[1][0], vp[2][0], vp[3][0]};
  Vec4 row1{vp[0][1], vp[1][1], vp[2][1], vp[3][1]};
  Vec4 row2{vp[0][2], vp[1][2], vp[2][2], vp[3][2]};
  Vec4 row3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
  const Vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (const Vec4& p : planes) {
    float len = glm::length(Vec3(p));
    // The planes are not normalised, so the radius is scaled by the normal's length instead: with
    // length 2 and radius 3, the sphere is out below -6.
    if (glm::dot(Vec3(p), c) + p.w < -r * len) return false;
  }
  return true;
}

std::unique_ptr<RenderSystem> RenderSystem::createNull(World& world, Vec2 screenSize) {
  return std::make_unique<RenderSystem>(world, makeNullBackend(screenSize));
}

// A failed back end returns null before any RenderSystem is built, so current() keeps its earlier
// value.
std::unique_ptr<RenderSystem> RenderSystem::createGL(World& world, std::unique_ptr<Window> window) {
  auto backend = makeGLBackend(std::move(window));
  if (!backend) return nullptr;
  return std::make_unique<RenderSystem>(world, std::move(backend));
}

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend)
    : world_(world),
      backend_(std::move(backend)),
      frame_(std::make_unique<FrameData>()),
      occlusion_(std::make_unique<OcclusionBuffer>()) {
  FrameData& f = *frame_;
  f.items.reserve(4096);
  f.occluders.reserve(1024);
  // Views are resized rather than reserved, because their own index lists need to exist to be
  // given capacity. gather() adds more views when a world has over four cameras.
  f.views.resize(4);
  for (CameraView& v : f.views) {
    v.opaque.reserve(4096);
    v.transparent.reserve(1024);
  }
  f.billboards.reserve(8192);
  f.billboardBatches.reserve(256);
  f.shadows.reserve(512);
  f.overlays.reserve(16);
  canvas_.setScreenSize(backend_->screenSize());
  g_current = this;
}

RenderSystem::~RenderSystem() {
  // Another system may have been built since and become current. The check keeps the destruction
  // of an older one from clearing the newer pointer.
  if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::current() { return g_current; }

Vec2 RenderSystem::screenSize() const { return backend_->screenSize(); }
bool RenderSystem::headless() const { return backend_->headless(); }
Window* RenderSystem::window() const { return backend_->window(); }

// Rounds to whole pixels, at least 1 each way so that a zero-sized window still gives a valid
// size. A 1281x720 screen at scale 0.5 gives 641x360.
Vec2 RenderSettings::sceneSize(Vec2 screen) const {
  float k = std::clamp(sceneScale, 0.25f, 1.f);
  return {std::max(1.f, std::round(screen.x * k)), std::max(1.f, std::round(screen.y * k))};
}

void RenderSystem::setSettings(const RenderSettings& s) {
  // std::clamp hands NaN straight back, since its comparisons are all false, so non-finite scales
  // are replaced by 1 before clamping.
  settings_.sceneScale = std::isfinite(s.sceneScale) ? std::clamp(s.sceneScale, 0.25f, 1.f) : 1.f;
  int n = std::clamp(s.msaaSamples, 0, 8);
  // Rounds down to a supported count: 6 becomes 4, 3 becomes 2, and 1 becomes 0.
  settings_.msaaSamples = n >= 8 ? 8 : n >= 4 ? 4 : n >= 2 ? 2 : 0;
}

void RenderSystem::requestScreenshot(std::string path) {
  screenshotPath_ = std::move(path);
  screenshotSaved_ = false;
}

// The canvas gets the current size before its painters run, so they lay out for this frame's
// window. Its contents have to last until draw() returns, because the frame holds only a pointer
// to it; clearing comes after.
void RenderSystem::render() {
  FrameData& f = *frame_;
  f.screen = backend_->screenSize();
  f.sceneSize = settings_.sceneSize(f.screen);
  f.msaaSamples = settings_.msaaSamples;
  canvas_.setScreenSize(f.screen);
  canvas_.runPainters();
  canvas_.sort();
  stats_ = {};
  gather(f);
  f.canvas = &canvas_;
  f.screenshotPath = screenshotPath_;
  bool saved = backend_->draw(f, stats_);
  if (!screenshotPath_.empty()) {
    screenshotSaved_ = saved;
    // A request lasts for one draw whether or not saving worked, so a failed save is reported
    // through screenshotSaved_ and not retried.
    screenshotPath_.clear();
  }
  canvas_.clear();
  if (world_.clock().frameCount % 300 == 0) sweepChunks();
}

namespace {

// The first environment found for this world supplies the settings, or defaults if there is none.
// The first light found then overrides its sun direction and colour.
void gatherLighting(World& w, FrameData& f) {
  RenderRegistry& reg = RenderRegistry::get();
  f.env = EnvironmentSettings{};
  for (SceneEnvironment* e : reg.environments.items)
    if (&e->world() == &w) {
      f.env = e->settings;
      break;
    }
  Vec3 toSun = f.env.sunDirection;
  Color sun = f.env.sunColor;
  for (Light* l : reg.lights.items)
    if (&l->world() == &w) {
      // A light's forward axis is the way its light travels, while shading data here points
      // towards the sun, hence the sign.
      toSun = -l->transform().forward();
      sun = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
      break;
    }
  float len = glm::length(toSun);
  // A zero-length direction cannot be normalised and would spread NaN through the lighting, so
  // straight up stands in for it.
  f.toSun = len > 1e-6f ? toSun / len : kUp;
  f.sunLight = sun;
}

// The quad is laid out flat in the caller's local space and then transformed corner by corner, so
// size is in local units and the quad tilts and scales with its owner. Four vertices are appended
// per shadow.
void addShadowQuad(FrameData& f, const Mat4& m, Vec3 center, Vec2 size, float alpha) {
  Vec2 h = size * 0.5f;
  const Vec3 corners[4] = {center + Vec3{-h.x, 0, -h.y}, center + Vec3{-h.x, 0, h.y},
                           center + Vec3{h.x, 0, h.y}, center + Vec3{h.x, 0, -h.y}};
  const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) f.shadows.push_back({Vec3(m * Vec4(corners[i], 1)), uvs[i], alpha});
}

void gatherMeshes(World& w, FrameData& f) {
  RenderRegistry& reg = RenderRegistry::get();
  f.items.clear();
  f.shadows.clear();
  for (MeshRenderer* r : reg.meshRenderers.items) {
    if (&r->world() != &w || !r->mesh || r->mesh->data().indices.empty()) continue;
    DrawItem d;
    d.mesh = r->mesh.get();
    // The address of the renderer's own shared pointer, not a copy, so the item is valid only
    // while that renderer exists.
    d.owner = &r->mesh;
    d.material = r->material ? r->material.get() : &defaultMaterial();
    d.model = r->transform().localToWorld();
    const Bounds& b = r->mesh->bounds();
    float scale = maxScale(d.model);
    d.layer = r->object().layer();
    // The item is filled with what the chunks have in common first; the loop then overwrites only
    // the index range, sphere and box before pushing a copy.
    if (const ChunkedMesh* cm = chunksFor(r->mesh)) {
      // One item per chunk, so that each is culled and ordered on its own.
      d.chunkedIndices = &cm->indices;
      for (const MeshChunk& ch : cm->chunks) {
        d.firstIndex = ch.firstIndex;
        d.indexCount = ch.indexCount;
        d.center = Vec3(d.model * Vec4(ch.center, 1));
        d.radius = ch.radius * scale;
        // The box stays in mesh space, unlike the centre and radius; the occlusion test receives
        // the model matrix along with it.
        d.boxMin = ch.min;
        d.boxMax = ch.max;
        f.items.push_back(d);
      }
    } else {
      d.center = Vec3(d.model * Vec4(b.center(), 1));
      d.radius = glm::length(b.size()) * 0.5f * scale;
      d.boxMin = b.min;
      d.boxMax = b.max;
      f.items.push_back(d);
    }
    if (r->castShadow) {
      // Raised 0.03 local units above the bottom of the bounds, which keeps it off a ground plane
      // at that height. With the 1.25 factor, a mesh 2 wide and 4 deep gets a 2.5 by 5 quad. A
      // chunked mesh still gets a single shadow.
      Vec3 bottom{b.center().x, b.min.y + 0.03f, b.center().z};
      addShadowQuad(f, d.model, bottom, Vec2{b.size().x, b.size().z} * 1.25f, 0.55f);
    }
  }
  for (BlobShadow* s : reg.shadows.items) {
    if (&s->world() != &w) continue;
    addShadowQuad(f, s->transform().localToWorld(), s->offset, s->size, s->opacity);
  }
}

void gatherOccluders(World& w, FrameData& f) {
  f.occluders.clear();
  for (Occluder* o : RenderRegistry::get().occluders.items) {
    if (&o->world() != &w) continue;
    const Mat4& m = o->transform().localToWorld();
    float scale = maxScale(m);
    for (const OccluderBox& b : o->boxes) {
      OccluderDraw d;
      // Read from right to left: a unit cube is sized, rotated, moved to its centre in the
      // object's space, then taken to world space. Changing the order would shear the box or
      // displace it.
      d.boxToWorld =
          m * glm::translate(Mat4(1), b.center) * glm::mat4_cast(b.rotation) * glm::scale(Mat4(1), b.size);
      d.center = Vec3(m * Vec4(b.center, 1));
      // Half the box diagonal, so the sphere holds the box at any rotation: a 2x2x1 box has
      // diagonal 3 and radius 1.5 before scaling.
      d.radius = glm::length(b.size) * 0.5f * scale;
      d.layer = o->object().layer();
      f.occluders.push_back(d);
    }
  }
}

// Stores the same centre in all four vertices and the rotated corner as a separate 2D offset, so
// one set of vertices can face any camera. With size 2 and no rotation the offsets are -1 or 1 on
// each axis.
void pushBillboard(FrameData& f, const Vec3& c, float size, float rot, uint32_t color) {
  float h = size * 0.5f, cs = std::cos(rot) * h, sn = std::sin(rot) * h;
  const Vec2 corners[4] = {
      {-cs + sn, -sn - cs}, {-cs - sn, -sn + cs}, {cs - sn, sn + cs}, {cs + sn, sn - cs}};
  const Vec2 uvs[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < 4; ++i) f.billboards.push_back({c, corners[i], uvs[i], color});
}

void gatherBillboards(World& w, FrameData& f, const Vec3& eye) {
  RenderRegistry& reg = RenderRegistry::get();
  f.billboards.clear();
  f.billboardBatches.clear();
  for (ParticleSystem* ps : reg.particles.items) {
    if (&ps->world() != &w || ps->aliveCount() == 0) continue;
    BillboardBatch b;
    b.texture = ps->texture ? ps->texture.get() : Sprite::softDisc().texture.get();
    b.blend = ps->blend;
    b.layer = ps->object().layer();
    // Taken before the particles are pushed; the count below is the difference, so nothing else
    // may append to the list in between.
    b.firstVertex = static_cast<uint32_t>(f.billboards.size());
    const Mat4& m = ps->transform().localToWorld();
    bool local = ps->space == ParticleSpace::Local;
    for (int i = 0; i < ps->aliveCount(); ++i) {
      const Particle& p = ps->particle(i);
      // Local particles follow their system as it moves, so they go through its matrix here; the
      // others already hold world positions.
      Vec3 c = local ? Vec3(m * Vec4(p.position, 1)) : p.position;
      pushBillboard(f, c, ps->sizeOf(p), p.rotation, Canvas::packColor(ps->colorOf(p)));
    }
    b.vertexCount = static_cast<uint32_t>(f.billboards.size()) - b.firstVertex;
    b.center = ps->transform().position();
    f.billboardBatches.push_back(b);
  }
  // Light sprites: one additive batch per layer in use.
  uint32_t first = static_cast<uint32_t>(f.billboards.size());
  // -1 means no sprite has been kept yet, which stops an empty batch from being pushed ahead of
  // the first one.
  int layer = -1;
  for (LightSprite* s : reg.lightSprites.items) {
    if (&s->world() != &w) continue;
    Vec3 pos = s->transform().position();
    float a = s->intensity;
    Vec3 toEye = eye - pos;
    float dist = glm::length(toEye);
    // The factor 1.5 gives full strength once the cosine reaches 2/3, about 48 degrees off axis,
    // and nothing from 90 degrees on. The distance check avoids dividing by zero when the eye sits
    // on the sprite.
    if (s->directional && dist > 1e-4f) a *= clamp01(glm::dot(s->transform().forward(), toEye / dist) * 1.5f);
    // Fades over the last 30 percent of the distance: with fadeDistance 100 the fade starts at 70,
    // and at 85 half the strength is left.
    if (s->fadeDistance > 0) a *= 1 - inverseLerp(s->fadeDistance * 0.7f, s->fadeDistance, dist);
    if (a <= 0.01f) continue;
    int l = s->object().layer();
    // A batch closes whenever the layer differs from the previous kept sprite's, so layers 0, 0,
    // 1, 0 make three batches. Sprites skipped above do not affect this.
    if (layer >= 0 && l != layer) {
      f.billboardBatches.push_back({Sprite::softDisc().texture.get(), BlendMode::Additive, first,
                                    static_cast<uint32_t>(f.billboards.size()) - first, layer, eye});
      first = static_cast<uint32_t>(f.billboards.size());
    }
    layer = l;
    Color c = s->color;
    pushBillboard(f, pos, s->size, 0, Canvas::packColor({c.r, c.g, c.b, clamp01(c.a * a)}));
  }
  if (f.billboards.size() > first)
    f.billboardBatches.push_back({Sprite::softDisc().texture.get(), BlendMode::Additive, first,
                                  static_cast<uint32_t>(f.billboards.size()) - first, layer, eye});
}

void setUpView(CameraView& v, const Camera& c, Vec2 screen) {
  v.camera = &c;
  v.target = c.targetTexture.get();
  v.targetWidth = v.target ? v.target->width() : static_cast<int>(screen.x);
  v.targetHeight = v.target ? v.target->height() : static_cast<int>(screen.y);
  const Rect& r = c.viewport;
  v.vx = static_cast<int>(std::lround(r.x * v.targetWidth));
  v.vw = static_cast<int>(std::lround(r.w * v.targetWidth));
  v.vh = static_cast<int>(std::lround(r.h * v.targetHeight));
  // The camera's rectangle counts from the top. On a target 720 high, y 0 and height 0.25 give vh
  // 180 and vy 540, the top quarter in GL's terms.
  v.vy = v.targetHeight - static_cast<int>(std::lround(r.y * v.targetHeight)) -
         v.vh;  // GL counts from the bottom
  v.view = c.viewMatrix();
  // Uses the rounded pixel size, so the aspect matches what is really drawn; a viewport of zero
  // height falls back to 1 instead of dividing by zero.
  v.projection = c.projectionMatrix(v.vh > 0 ? float(v.vw) / float(v.vh) : 1.f);
  v.viewProjection = v.projection * v.view;
  v.position = c.transform().position();
  v.right = c.transform().right();
  v.up = c.transform().up();
  v.cullingMask = c.cullingMask;
  v.clear = c.clear;
  v.clearColor = c.clearColor;
  v.blur = nullptr;
  for (RadialBlur* b : RenderRegistry::get().blurs.items)
    if (&b->object() == &c.object() && b->strength > 0.001f && !v.target) v.blur = b;
}

// Fills the occlusion buffer with the occluders this view draws. Near the end
// of the fog an occluder may stand where its own mesh is already fogged out
// and not drawn, so only those well inside it count.
void drawOccluders(OcclusionBuffer& ob, const CameraView& v, const FrameData& f) {
  ob.begin(v.viewProjection, v.vh > 0 ? float(v.vw) / float(v.vh) : 1.f);
  for (const OccluderDraw& o : f.occluders) {
    if (!(v.cullingMask & (1u << o.layer))) continue;
    // With fogEnd 100 and a radius of 10, an occluder counts up to a distance of 87, while a
    // fogged mesh of that radius is drawn up to 110.
    if (f.env.fog && glm::distance(o.center, v.position) + o.radius * 1.2f + 1 > f.env.fogEnd) continue;
    if (sphereInFrustum(v.viewProjection, o.center, o.radius)) ob.addBox(o.boxToWorld);
  }
}

// `occlusion`: the view's filled occlusion buffer, or null to skip the test.
void cullAndSort(CameraView& v, const FrameData& f, const OcclusionBuffer* occlusion, RenderStats& stats) {
  v.opaque.clear();
  v.transparent.clear();
  if (occlusion && !occlusion->covered()) occlusion = nullptr;
  for (uint32_t i = 0; i < f.items.size(); ++i) {
    const DrawItem& d = f.items[i];
    // The shift needs a layer from 0 to 31. Items masked out here enter neither counter.
    if (!(v.cullingMask & (1u << d.layer))) continue;
    // Past the end of the fog a fogged surface is pure fog colour: not drawn.
    bool fogged =
        f.env.fog && d.material->fog && glm::distance(d.center, v.position) - d.radius > f.env.fogEnd;
    if (fogged || !sphereInFrustum(v.viewProjection, d.center, d.radius)) {
      // Counted per item and per view: a mesh of 10 chunks that two cameras both miss adds 20.
      ++stats.culled;
      continue;
    }
    if (occlusion && occlusion->hidden(d.model, d.boxMin, d.boxMax)) {
      ++stats.occluded;
      continue;
    }
    (d.material->blend == BlendMode::Opaque ? v.opaque : v.transparent).push_back(i);
  }
  // Squared distance gives the same order as the true one and saves a square root per comparison.
  auto dist2 = [&](uint32_t i) { return sqrMagnitude(f.items[i].center - v.position); };
  // Opaque front to back so that hidden pixels are rejected before shading.
  std::sort(v.opaque.begin(), v.opaque.end(), [&](uint32_t a, uint32_t b) {
    int qa = f.items[a].material->renderQueue, qb = f.items[b].material->renderQueue;
    return qa != qb ? qa < qb : dist2(a) < dist2(b);
  });
  // Back to front, because blending needs what lies behind to be drawn already. The render queue
  // still comes first, so a higher queue draws later whatever its distance.
  std::sort(v.transparent.begin(), v.transparent.end(), [&](uint32_t a, uint32_t b) {
    int qa = f.items[a].material->renderQueue, qb = f.items[b].material->renderQueue;
    return qa != qb ? qa < qb : dist2(a) > dist2(b);
  });
}

}  // namespace

// Billboards wait until the cameras are set up, because the light sprites fade and turn relative
// to the eye found in that loop.
void RenderSystem::gather(FrameData& f) {
  RenderRegistry& reg = RenderRegistry::get();
  f.time = static_cast<float>(world_.clock().unscaledTime);
  gatherLighting(world_, f);
  gatherMeshes(world_, f);
  gatherOccluders(world_, f);

  // Cameras: render targets first (the screen cameras may show them), then by depth.
  std::vector<const Camera*>& cams = f.cameras;
  cams.clear();
  for (Camera* c : reg.cameras.items)
    if (&c->world() == &world_) cams.push_back(c);
  insertionSort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    return ta != tb ? ta : a->depth < b->depth;
  });
  // Grows but does not shrink, so spare views keep their storage. Readers must stop at viewCount,
  // since later entries are left over from earlier frames.
  if (f.views.size() < cams.size()) f.views.resize(cams.size());
  f.viewCount = cams.size();
  Vec3 eye{0};
  bool haveEye = false;
  for (size_t i = 0; i < cams.size(); ++i) {
    CameraView& v = f.views[i];
    setUpView(v, *cams[i], f.sceneSize);
    // Render targets are small pictures (mirrors, previews): occlusion is
    // worth its cost only on the screen.
    bool occlude = !v.target && !f.occluders.empty();
    if (occlude) drawOccluders(*occlusion_, v, f);
    // Has to follow drawOccluders() for the same view at once, as the next screen camera
    // overwrites the shared buffer.
    cullAndSort(v, f, occlude ? occlusion_.get() : nullptr, stats_);
    // The first screen camera in depth order supplies the eye, and a later one tagged MainCamera
    // replaces it. Without a screen camera the eye stays at the origin.
    if (!cams[i]->targetTexture && (!haveEye || cams[i]->object().compareTag("MainCamera"))) {
      eye = f.views[i].position;
      haveEye = true;
    }
  }
  stats_.cameras = static_cast<int>(cams.size());
  gatherBillboards(world_, f, eye);
  stats_.particles = 0;
  for (ParticleSystem* ps : reg.particles.items)
    if (&ps->world() == &world_) stats_.particles += ps->aliveCount();

  f.overlays.clear();
  for (ScreenOverlay* o : reg.overlays.items)
    if (&o->world() == &world_ && o->color.a > 0.001f) f.overlays.push_back({o->color, o->aboveUI, o->order});
  insertionSort(f.overlays.begin(), f.overlays.end(),
                [](const OverlayDraw& a, const OverlayDraw& b) { return a.order < b.order; });
}

// ---- the null back end ---------------------------------------------------------

namespace {
// An index count of zero stands for the whole mesh; a chunk with 300 indices gives 100.
int trianglesOf(const DrawItem& d) {
  return static_cast<int>((d.indexCount ? d.indexCount : d.mesh->data().indices.size()) / 3);
}

class NullBackend : public RenderBackend {
 public:
  explicit NullBackend(Vec2 size) : size_(size) {}
  bool headless() const override { return true; }
  Vec2 screenSize() const override { return size_; }
  // Adds to the counters that render() has reset, counting an item again for each view that shows
  // it. Only mesh items are counted. The false result marks a requested screenshot as not saved.
  bool draw(const FrameData& f, RenderStats& stats) override {
    // What a GPU would be asked for, so that headless runs report the same load.
    for (size_t i = 0; i < f.viewCount; ++i) {
      const CameraView& v = f.views[i];
      stats.drawCalls += static_cast<int>(v.opaque.size() + v.transparent.size());
      for (uint32_t k : v.opaque) stats.triangles += trianglesOf(f.items[k]);
      for (uint32_t k : v.transparent) stats.triangles += trianglesOf(f.items[k]);
    }
    return false;
  }

 private:
  Vec2 size_;
};
}  // namespace

std::unique_ptr<RenderBackend> makeNullBackend(Vec2 screenSize) {
  return std::make_unique<NullBackend>(screenSize);
}

}  // namespace sl
