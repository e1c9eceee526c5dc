// The OpenGL back end: draws a frame snapshot with a handful of programs, one
// draw call per visible mesh and one per batch of billboards, shadows and 2D
// runs. The same code runs on desktop GL 3.3 core and on GL ES 3.0.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/image_io.h"
#include "platform/render/render_internal.h"
#include "platform/render/window.h"

namespace sl {

namespace {

// Turns a FrameData snapshot into GL calls and presents it. GLBackend::draw refreshes the sky when
// the light has changed, renders each camera through drawView into its target, the window or an
// off-screen scene, then adds blur, overlays and canvas before the swap. GPU copies of textures
// and meshes are made on first use and refreshed when their version number differs. Blend, depth
// and cull state is cached in the object, so changes have to go through setBlend, setDepth and
// setCull. A generation number tells handles of the live context from those of an earlier one.
uint32_t g_generation = 0;  // counts GL back ends made in this process
uint32_t g_live = 0;        // generation of the live one (0: none)

void releaseTexture(const Texture& t) {
  // The same handle number can name a different object in a newer context, so deleting without
  // this check could destroy something still in use.
  if (g_live == 0 || t.gpuContext != g_live) return;  // made by a context that is gone
  GLuint h = t.gpuHandle, fb = t.gpuFramebuffer, rb = t.gpuDepth;
  if (h) glDeleteTextures(1, &h);
  if (fb) glDeleteFramebuffers(1, &fb);
  if (rb) glDeleteRenderbuffers(1, &rb);
}

struct Program {
  GLuint id = 0;
  // Asks the driver by name each time. A name the program does not use gives -1, and GL ignores
  // uniform writes to -1, so callers can set uniforms that a variant lacks.
  GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Looks the locations up once after linking, since mesh draws set them many times a frame. They
// hold only for the program they came from, so each variant keeps its own set.
struct MeshProgram : Program {
  GLint viewProj, model, normalMat, uvScale, toSun, sunColor, ambSky, ambGround, color, emission, camPos,
      fogColor, fogPlane, spec, tex, sky;
  void locate() {
    viewProj = loc("uViewProj");
    model = loc("uModel");
    normalMat = loc("uNormalMat");
    uvScale = loc("uUVScale");
    toSun = loc("uToSun");
    sunColor = loc("uSunColor");
    ambSky = loc("uAmbSky");
    ambGround = loc("uAmbGround");
    color = loc("uColor");
    emission = loc("uEmission");
    camPos = loc("uCamPos");
    fogColor = loc("uFogColor");
    fogPlane = loc("uFogPlane");
    spec = loc("uSpec");
    tex = loc("uTex");
    sky = loc("uSky");
  }
};

// Buffers of one mesh. Mesh::gpuHandle holds this entry's index plus one, leaving 0 for none. The
// weak owner does not keep the mesh alive, and it expires with it, so a new mesh at the same
// address is not mistaken for the old one.
struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  bool shortIndices = false;  // 16-bit: half the index reads
  unsigned version = 0;
};

#pragma pack(push, 1)
// Packed to 36 bytes: position at 0, normal at 12, colour at 24, uv at 28. meshFor describes this
// layout to GL, so a changed field needs its attribute call changed too.
struct GpuVertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
#pragma pack(pop)

// The mesh shader's fog as a plane (see uFogPlane): the view looks down its
// -z, so the depth in front of the camera is -(view row 2 . p + view[3][2]).
void fogPlaneUniform(GLint loc, const EnvironmentSettings& e, const CameraView& v, bool enabled) {
  if (!enabled || !e.fog) {
    // This plane gives -1 for each point, a value that lies before the start of the fog.
    glUniform4f(loc, 0, 0, 0, -1);
    return;
  }
  const Mat4& m = v.view;
  // The floor keeps the division finite when fogEnd is at or before fogStart.
  float k = 1.f / std::max(1e-3f, e.fogEnd - e.fogStart);
  // The dot product with a world point gives its share of the fog range. With fogStart 50 and
  // fogEnd 250, k is 0.005, and a point 150 in front of the camera gets (150 - 50) * 0.005 = 0.5.
  glUniform4f(loc, -m[0][2] * k, -m[1][2] * k, -m[2][2] * k, (-m[3][2] - e.fogStart) * k);
}

// Clamps, then adds a half so that the cut rounds to the nearest: 0.5 becomes 128 and 1.7 becomes
// 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }
Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Owns the window and the GL objects made in its context, which must be current for the calls
// here. The constructor creates no GL objects: init has to succeed before draw. The destructor
// copes with an init that stopped halfway, because names still 0 are skipped or ignored by GL.
class GLBackend : public RenderBackend {
 public:
  explicit GLBackend(std::unique_ptr<Window> w) : owned_(std::move(w)), window_(*owned_) {}
  ~GLBackend() override;
  bool init();
  bool headless() const override { return false; }
  Vec2 screenSize() const override { return window_.drawableSize(); }
  Window* window() const override { return owned_.get(); }
  bool draw(const FrameData& f, RenderStats& stats) override;

 private:
  GLuint compile(const char* vs, const char* fs, const char* defines, const char* name);
  void bindTexture(const Texture* t, int unit);
  void upload(const Texture& t);
  void ensureTarget(const Texture& t);
  GpuMesh* meshFor(const DrawItem& d);
  void sweepMeshes();
  void ensureSkyCube(const FrameData& f);
  void ensureSkyDome(const FrameData& f);
  void ensureSceneTarget(int w, int h);

  void drawView(const FrameData& f, const CameraView& v, GLuint fbo, RenderStats& stats);
  void drawMeshes(const FrameData& f, const CameraView& v, const std::vector<uint32_t>& list,
                  bool transparent, RenderStats& stats);
  void drawSky(const FrameData& f, const CameraView& v, RenderStats& stats);
  void ensureQuadIndices(size_t quads);
  void drawShadows(const FrameData& f, const CameraView& v, RenderStats& stats);
  void drawBillboards(const FrameData& f, const CameraView& v, RenderStats& stats);
  void drawBlur(const CameraView& v, int w, int h, RenderStats& stats);
  void drawOverlays(const FrameData& f, bool aboveUI, int w, int h, RenderStats& stats);
  void drawCanvas(const Canvas& c, int w, int h, RenderStats& stats);
  bool saveScreenshot(const std::string& path, int w, int h);

  void setBlend(BlendMode b);
  void setDepth(bool test, bool write);
  void setCull(bool cull);
  void fogUniforms(GLint fogColor, GLint fogPlane, const FrameData& f, const CameraView& v, bool enabled,
                   Color overrideColor = {-1, 0, 0, 0});

  std::unique_ptr<Window> owned_;  // destroyed after the GL objects (members go in reverse order)
  Window& window_;
  // This back end's number from g_generation, stamped on the textures it uploads; another stamp
  // means the handle belongs to a different context.
  uint32_t context_ = 0;
  // Mesh programs by variant: [textured][unlit, lit, paint].
  MeshProgram meshPrograms_[2][3];
  Program sky_, sun_, shadow_, canvas_, blur_, solid_;
  Program billboards_[2][2];  // [soft disc][additive]
  GLuint emptyVao_ = 0;
  GLuint billboardVao_ = 0, billboardVbo_ = 0, quadIbo_ = 0;
  size_t quadIboQuads_ = 0;
  GLuint shadowVao_ = 0, shadowVbo_ = 0;
  GLuint canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
  GLuint skyCube_ = 0;
  GLuint domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0;
  // The dome and the sun share one index buffer: the dome takes indices 0 up to sunFirstIndex_,
  // the sun the rest up to domeIndices_.
  GLsizei domeIndices_ = 0, sunFirstIndex_ = 0;
  std::shared_ptr<Texture> sunTexture_;
  EnvironmentSettings cubeEnv_;
  Vec3 cubeSun_{0};
  bool cubeValid_ = false;
  GLuint sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  std::vector<GpuMesh> meshes_;
  // Slots, counted from one, whose buffers sweepMeshes deleted; meshFor fills these before it
  // lengthens meshes_.
  std::vector<uint32_t> freeMeshSlots_;
  std::vector<GpuVertex> scratch_;
  std::vector<uint16_t> shortScratch_;
  std::vector<uint8_t> readback_;
  std::vector<uint32_t> batchOrder_;
  long frames_ = 0;
  // A software GPU shades on worker threads only from a flush on, and this
  // thread waits for them at the swap: flushing along the way lets them shade
  // the first meshes while this thread still sends the rest.
  bool softwareGpu_ = false;
  // Cached state.
  int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1;
};

GLuint GLBackend::compile(const char* vs, const char* fs, const char* defines, const char* name) {
  // The version line must come first in a GLSL source, so the defines that select a variant go
  // after it. GL ES also needs a default float precision in fragment shaders.
  std::string header = window_.gles()
                           ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                           : "#version 330 core\n";
  header += defines;
  auto stage = [&](GLenum type, const char* src) -> GLuint {
    GLuint s = glCreateShader(type);
    std::string full = header + src;
    const char* p = full.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      log::error("shader {} ({}) does not compile: {}", name,
                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    log::error("shader {} does not link: {}", name, log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Compiles the programs, describes the vertex layouts and sets the state that stays fixed for the
// life of the context. Returns false when a program does not build or GL has recorded an error,
// and leaves what was made so far to the destructor.
bool GLBackend::init() {
  context_ = ++g_generation;
  g_live = context_;
  setTextureReleaseHook(&releaseTexture);
  // The order matches the variant number in drawMeshes: 0 unlit, 1 lit, 2 lit with highlights or
  // reflections.
  const char* variants[3] = {"", "#define LIT\n", "#define LIT\n#define SPEC\n"};
  for (int t = 0; t < 2; ++t)
    for (int v = 0; v < 3; ++v) {
      std::string defines = std::string(t ? "#define TEX\n" : "") + variants[v];
      MeshProgram& p = meshPrograms_[t][v];
      p.id = compile(shaders::kMeshVertex, shaders::kMeshFragment, defines.c_str(), "mesh");
      if (!p.id) return false;
      p.locate();
    }
  sky_.id = compile(shaders::kSkyVertex, shaders::kSkyFragment, "", "sky");
  sun_.id = compile(shaders::kSkyVertex, shaders::kSkyFragment, "#define SUN\n", "sun");
  for (int disc = 0; disc < 2; ++disc)
    for (int add = 0; add < 2; ++add) {
      std::string defines = std::string(disc ? "#define DISC\n" : "") + (add ? "#define ADD\n" : "");
      billboards_[disc][add].id =
          compile(shaders::kBillboardVertex, shaders::kBillboardFragment, defines.c_str(), "billboard");
      if (!billboards_[disc][add].id) return false;
    }
  shadow_.id = compile(shaders::kShadowVertex, shaders::kShadowFragment, "", "shadow");
  canvas_.id = compile(shaders::kCanvasVertex, shaders::kCanvasFragment, "", "canvas");
  blur_.id = compile(shaders::kFullscreenVertex, shaders::kBlurFragment, "", "radial blur");
  solid_.id = compile(shaders::kFullscreenVertex, shaders::kSolidFragment, "", "overlay");
  for (const Program* p : {&sky_, &sun_, &shadow_, &canvas_, &blur_, &solid_})
    if (!p->id) return false;

  // The full-screen passes have no vertex data, but a core profile refuses to draw without a
  // vertex array bound.
  glGenVertexArrays(1, &emptyVao_);
  // Billboards: centre, corner, uv, colour.
  glGenVertexArrays(1, &billboardVao_);
  glGenBuffers(1, &billboardVbo_);
  glGenBuffers(1, &quadIbo_);
  glBindVertexArray(billboardVao_);
  // glVertexAttribPointer records the buffer bound at this moment, so this bind must come before
  // the attribute calls. Later uploads refill the same buffer and leave the layout alone.
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        (void*)offsetof(BillboardVertex, center));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        (void*)offsetof(BillboardVertex, corner));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        (void*)offsetof(BillboardVertex, uv));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardVertex),
                        (void*)offsetof(BillboardVertex, color));
  // The vertex array remembers its index buffer, so later draws need to bind just the vertex
  // array. The shadow layout below records the same buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  // Shadows: position, uv, alpha.
  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowVbo_);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                        (void*)offsetof(ShadowVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), (void*)offsetof(ShadowVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), (void*)offsetof(ShadowVertex, alpha));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  // Canvas: position, uv, colour.
  glGenVertexArrays(1, &canvasVao_);
  glGenBuffers(1, &canvasVbo_);
  glGenBuffers(1, &canvasIbo_);
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), (void*)offsetof(CanvasVertex, pos));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(CanvasVertex), (void*)offsetof(CanvasVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(CanvasVertex),
                        (void*)offsetof(CanvasVertex, color));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, canvasIbo_);
  glBindVertexArray(0);

  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, hence the first test. The names are those of well-known software
  // renderers.
  softwareGpu_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                              std::strstr(renderer, "SwiftShader"));
  glFrontFace(GL_CW);  // meshes are clockwise seen from the front
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  // Rows are tightly packed. The default of 4 would make GL read a one-channel texture 5 pixels
  // wide as rows of 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  scratch_.reserve(65536);
  batchOrder_.reserve(256);
  return glGetError() == GL_NO_ERROR;
}

GLBackend::~GLBackend() {
  for (GpuMesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  GLuint bufs[] = {billboardVbo_, quadIbo_, shadowVbo_, canvasVbo_, canvasIbo_};
  // GL ignores names that are 0, so an init that stopped early needs no tests here.
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {emptyVao_, billboardVao_, shadowVao_, canvasVao_};
  glDeleteVertexArrays(4, vaos);
  if (skyCube_) glDeleteTextures(1, &skyCube_);
  if (domeVao_) glDeleteVertexArrays(1, &domeVao_);
  if (domeVbo_) glDeleteBuffers(1, &domeVbo_);
  if (domeIbo_) glDeleteBuffers(1, &domeIbo_);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneTex_) glDeleteTextures(1, &sceneTex_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  for (auto& row : meshPrograms_)
    for (MeshProgram& p : row)
      if (p.id) glDeleteProgram(p.id);
  for (const Program* p : {&sky_, &sun_, &shadow_, &canvas_, &blur_, &solid_})
    if (p->id) glDeleteProgram(p->id);
  for (auto& row : billboards_)
    for (Program& p : row)
      if (p.id) glDeleteProgram(p.id);
  // A newer back end may have taken over the hook already; then it must stay in place.
  if (g_live == context_) {
    // Textures still alive keep stale handles; the generation check ignores them.
    g_live = 0;
    setTextureReleaseHook(nullptr);
  }
}

// ---- resources -----------------------------------------------------------------

void GLBackend::upload(const Texture& t) {
  // The texture carries its own GPU fields, so finding its copy takes no table. A handle from
  // another context counts as absent and is overwritten, not deleted.
  bool fresh = t.gpuContext != context_ || !t.gpuHandle;
  if (!fresh && t.gpuVersion == t.version()) return;
  if (fresh) {
    GLuint h = 0;
    glGenTextures(1, &h);
    t.gpuHandle = h;
    t.gpuContext = context_;
    t.gpuFramebuffer = t.gpuDepth = 0;
    // A size of 0 matches no texture with pixels, so the first upload takes the glTexImage2D
    // branch, which allocates the storage.
    t.gpuWidth = t.gpuHeight = 0;
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  bool r8 = t.format() == TextureFormat::R8;
  GLenum internal = r8 ? GL_R8 : GL_RGBA8, format = r8 ? GL_RED : GL_RGBA;
  // With an unchanged size the storage is kept and refilled. The whole picture is sent each time,
  // even if just one glyph was added to a font atlas.
  if (t.gpuWidth != t.width() || t.gpuHeight != t.height())
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE,
                 t.pixels().data());
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), format, GL_UNSIGNED_BYTE,
                    t.pixels().data());
  const TextureOptions& o = t.options();
  GLint wrap = o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GLint mag = o.linear ? GL_LINEAR : GL_NEAREST;
  // Without mipmaps the minifying filter must not be a mipmap one: GL treats a texture with
  // missing levels as incomplete and does not sample it properly.
  GLint min = o.mipmaps ? (o.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (r8) {
    // Coverage masks read as white with alpha, so one 2D shader serves all.
    GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
  }
  // Built from the level just uploaded, so it has to be repeated after each change.
  if (o.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  t.gpuWidth = t.width();
  t.gpuHeight = t.height();
  t.gpuVersion = t.version();
}

// Creates the colour texture, depth buffer and framebuffer for a texture that cameras draw into;
// no pixels are uploaded. A new framebuffer is left bound, which is why draw calls this before
// drawView binds the one it needs.
void GLBackend::ensureTarget(const Texture& t) {
  if (t.gpuContext == context_ && t.gpuFramebuffer) return;
  GLuint tex = 0, fb = 0, rb = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::warn("render target {}x{} is incomplete", t.width(), t.height());
  t.gpuHandle = tex;
  t.gpuFramebuffer = fb;
  t.gpuDepth = rb;
  t.gpuContext = context_;
  t.gpuWidth = t.width();
  t.gpuHeight = t.height();
  t.gpuVersion = t.version();
}

void GLBackend::bindTexture(const Texture* t, int unit) {
  // Null stands for the plain white texture, so draws without a picture can use the same shader.
  if (!t) t = Texture::white().get();
  if (t->isRenderTarget())
    ensureTarget(*t);
  else
    upload(*t);
  // Bound again even after an upload: upload binds on whichever unit was active, and returns early
  // without binding when nothing changed.
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
}

// Finds or creates the buffers for a mesh and sends its data when the version differs. The pointer
// leads into meshes_, so it holds only until the next call, which may lengthen the vector.
GpuMesh* GLBackend::meshFor(const DrawItem& d) {
  const Mesh& mesh = *d.mesh;
  GpuMesh* g = nullptr;
  uint32_t slot = mesh.gpuHandle;
  // The handle alone proves nothing: it may come from another back end, or its slot may have
  // passed to another mesh. It counts only if the slot's owner is this very mesh.
  if (slot > 0 && slot <= meshes_.size() && meshes_[slot - 1].owner.lock().get() == &mesh)
    g = &meshes_[slot - 1];
  if (!g) {
    if (!freeMeshSlots_.empty()) {
      slot = freeMeshSlots_.back();
      freeMeshSlots_.pop_back();
    } else {
      meshes_.emplace_back();
      slot = static_cast<uint32_t>(meshes_.size());
    }
    g = &meshes_[slot - 1];
    *g = GpuMesh{};
    g->owner = *d.owner;
    mesh.gpuHandle = slot;
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ibo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    // Bound while the vertex array is, so the two are remembered together; the upload below then
    // reaches this index buffer by binding the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                          (void*)offsetof(GpuVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, uv));
  }
  if (g->version != mesh.version()) {
    const MeshData& m = mesh.data();
    scratch_.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
      GpuVertex& v = scratch_[i];
      const Vec3& p = m.positions[i];
      // The other streams may be shorter than the positions: missing normals point up, missing uvs
      // are 0 and missing colours take the default Color.
      Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
      Color c = i < m.colors.size() ? m.colors[i] : Color{};
      Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0};
      v = {{p.x, p.y, p.z},
           {n.x, n.y, n.z},
           {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)},
           {uv.x, uv.y}};
    }
    GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(GpuVertex), scratch_.data(), usage);
    const std::vector<uint32_t>& indices = d.chunkedIndices ? *d.chunkedIndices : m.indices;
    // 65536 vertices have indices 0 to 65535, the largest value 16 bits hold, so the limit itself
    // still counts as short.
    g->shortIndices = m.positions.size() <= 65536;
    if (g->shortIndices) {
      shortScratch_.assign(indices.begin(), indices.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, shortScratch_.size() * sizeof(uint16_t), shortScratch_.data(),
                   usage);
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint32_t), indices.data(), usage);
    }
    g->indexCount = static_cast<GLsizei>(m.indices.size());
    g->version = mesh.version();
  }
  return g;
}

void GLBackend::sweepMeshes() {
  // Buffers of meshes nobody holds any more.
  for (size_t i = 0; i < meshes_.size(); ++i) {
    GpuMesh& g = meshes_[i];
    // An entry without a vertex array is already on the free list; adding it twice would hand one
    // slot to two meshes.
    if (!g.vao || !g.owner.expired()) continue;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
    freeMeshSlots_.push_back(static_cast<uint32_t>(i + 1));
  }
}

// The sky as seen in every direction, for reflections.
// `withSun`: the bright halo close to the sun too (the dome leaves it to its sun quad).
Vec3 skyColor(const EnvironmentSettings& e, const Vec3& toSun, Vec3 d, bool withSun = true) {
  d = glm::normalize(d);
  // The exponent below 1 makes the colour leave the horizon quickly: at d.y = 0.5 the mix is
  // already 0.68 toward the top. Below the horizon the ground colour is reached at d.y = -1/6,
  // about 10 degrees down.
  Vec3 c = d.y > 0 ? glm::mix(rgb(e.skyHorizon), rgb(e.skyTop), std::pow(d.y, 0.55f))
                   : glm::mix(rgb(e.skyHorizon), rgb(e.skyGround), std::sqrt(std::min(-d.y * 6.f, 1.f)));
  float s = std::max(glm::dot(d, toSun), 0.f);
  // A wide glow and a tight halo. Facing the sun they add 0.25 and 0.8 of its colour; 30 degrees
  // away, s = 0.87 leaves about 0.11 and nearly nothing.
  return c + rgb(e.sunColor) * (std::pow(s, 6.f) * 0.25f + (withSun ? std::pow(s, 80.f) * 0.8f : 0.f));
}

bool sameEnv(const EnvironmentSettings& a, const EnvironmentSettings& b) {
  return a.skyTop == b.skyTop && a.skyHorizon == b.skyHorizon && a.skyGround == b.skyGround &&
         a.sunColor == b.sunColor;
}

void GLBackend::ensureSkyCube(const FrameData& f) {
  // The direction is compared with the one last built, not with the last frame's, so the steps of
  // a slowly moving sun add up until they pass the limit. For unit vectors 0.9999 is about 0.8
  // degrees.
  if (cubeValid_ && sameEnv(cubeEnv_, f.env) && glm::dot(cubeSun_, f.toSun) > 0.9999f) return;
  ensureSkyDome(f);
  constexpr int n = 32;
  if (!skyCube_) glGenTextures(1, &skyCube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
  std::vector<uint8_t> px(n * n * 4);
  for (int face = 0; face < 6; ++face) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float s = (x + 0.5f) / n * 2 - 1, t = (y + 0.5f) / n * 2 - 1;
        // Directions of the cube faces, as GL samples them.
        const Vec3 dirs[6] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
        Vec3 c = skyColor(f.env, f.toSun, dirs[face]);
        uint8_t* p = &px[(y * n + x) * 4];
        p[0] = toByte(c.x);
        p[1] = toByte(c.y);
        p[2] = toByte(c.z);
        p[3] = 255;
      }
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  cubeEnv_ = f.env;
  cubeSun_ = f.toSun;
  cubeValid_ = true;
}

// A white disc with a soft glow around it (alpha), tinted by the sun's colour.
std::shared_ptr<Texture> makeSunTexture() {
  constexpr int n = 128;
  std::vector<uint8_t> px(n * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float disc = std::clamp((0.13f - r) / 0.015f, 0.f, 1.f);
      // The glow reaches 0 at r = 1, so the edge of the quad does not show; at r = 0.5 it is about
      // 0.07.
      float glow = std::pow(std::clamp(1 - r, 0.f, 1.f), 3.f) * 0.55f;
      // The larger of the two wins, so the rim of the disc does not dip below the glow. Red, green
      // and blue stay 255 from the fill above.
      px[(y * n + x) * 4 + 3] = toByte(std::max(disc, glow));
    }
  return Texture::create(n, n, std::move(px), TextureFormat::RGBA8, TextureOptions{true, false, true});
}

struct DomeVertex {
  float dir[3];
  uint8_t color[4];
  float uv[2];
};

void GLBackend::ensureSkyDome(const FrameData& f) {
  // Rings close together near the horizon, where the gradient changes fastest.
  static constexpr float kRings[] = {-90, -12, -4, -1, 0, 1.5f, 4, 8, 13, 20, 29, 40, 54, 70, 90};
  constexpr int kSegments = 48;
  constexpr int kRingCount = sizeof(kRings) / sizeof(kRings[0]);
  std::vector<DomeVertex> verts;
  std::vector<uint32_t> idx;
  verts.reserve(kRingCount * (kSegments + 1) + 4);
  // The broad glow toward the sun is in the vertex colours; the disc is the quad.
  EnvironmentSettings env = f.env;
  // Each ring has 49 vertices, the last repeating the first, so the index loop needs no
  // wrap-around. The 15 rings give 735 vertices.
  for (int j = 0; j < kRingCount; ++j)
    for (int i = 0; i <= kSegments; ++i) {
      float el = kRings[j] * kDeg2Rad, az = 2 * kPi * i / kSegments;
      Vec3 d{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
      Vec3 c = skyColor(env, f.toSun, d, false);
      verts.push_back({{d.x, d.y, d.z}, {toByte(c.x), toByte(c.y), toByte(c.z), 255}, {0.5f, 0.5f}});
    }
  for (int j = 0; j + 1 < kRingCount; ++j)
    for (int i = 0; i < kSegments; ++i) {
      // b is the vertex straight above a on the next ring. For j = 1 and i = 2, a is 51 and b is
      // 100.
      uint32_t a = j * (kSegments + 1) + i, b = a + kSegments + 1;
      idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  // The dome has 14 * 48 * 6 = 4032 indices, so the six of the sun start at 4032.
  sunFirstIndex_ = static_cast<GLsizei>(idx.size());
  // The sun: a quad facing the camera's centre along the sun direction.
  Vec3 s = f.toSun;
  // The cross product with up shrinks to nothing as the sun nears the zenith, so another axis
  // takes over there.
  Vec3 side = glm::normalize(std::abs(s.y) > 0.99f ? glm::cross(s, kForward) : glm::cross(kUp, s));
  Vec3 up = glm::cross(s, side);
  // Half the width of the quad at distance 1. With sunSize 1 it is tan(10 degrees) = 0.176, so the
  // disc measures 0.023, about 1.3 degrees in radius.
  float r = std::tan(10.f * kDeg2Rad * std::max(0.05f, env.sunSize));  // the texture's disc is 0.13 of it
  uint32_t base = static_cast<uint32_t>(verts.size());
  const Color& sc = env.sunColor;
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (auto& k : corners) {
    Vec3 d = s + (side * k[0] + up * k[1]) * r;
    verts.push_back({{d.x, d.y, d.z},
                     {toByte(sc.r), toByte(sc.g), toByte(sc.b), 255},
                     {k[0] * 0.5f + 0.5f, k[1] * 0.5f + 0.5f}});
  }
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  domeIndices_ = static_cast<GLsizei>(idx.size());
  if (!domeVao_) {
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &domeIbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), (void*)offsetof(DomeVertex, dir));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DomeVertex),
                          (void*)offsetof(DomeVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), (void*)offsetof(DomeVertex, uv));
  }
  glBindVertexArray(domeVao_);
  // The array buffer is not part of the vertex array's state and must be bound again; the index
  // buffer comes back with the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(DomeVertex), verts.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  if (!sunTexture_) sunTexture_ = makeSunTexture();
}

// An off-screen picture of window size that the window's cameras draw into when a blur is to
// follow, since a shader cannot sample the window's own buffer. The storage is made anew when the
// size changes; the names are reused.
void GLBackend::ensureSceneTarget(int w, int h) {
  if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneTex_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  sceneW_ = w;
  sceneH_ = h;
}

// ---- state -------------------------------------------------------------------------

void GLBackend::setBlend(BlendMode b) {
  int v = static_cast<int>(b);
  // The cache starts at -1, which equals no mode, so the first call reaches GL. Switching GL_BLEND
  // directly elsewhere would leave the cache wrong.
  if (v == blend_) return;
  blend_ = v;
  if (b == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  // Additive light is scaled by its alpha and leaves the target's alpha alone: colour 0.8 at alpha
  // 0.5 adds 0.4. Otherwise alpha builds up as layers cover each other: 0.5 over 0.5 gives 0.75.
  if (b == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GLBackend::setDepth(bool test, bool write) {
  if (int(test) != depthTest_) {
    depthTest_ = test;
    if (test)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
  }
  if (int(write) != depthWrite_) {
    depthWrite_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
  }
}

void GLBackend::setCull(bool cull) {
  if (int(cull) == cull_) return;
  cull_ = cull;
  if (cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

void GLBackend::fogUniforms(GLint fogColor, GLint fogPlane, const FrameData& f, const CameraView& v,
                            bool enabled, Color over) {
  // A red below 0 means no override; real colours start at 0.
  Color c = over.r >= 0 ? over : f.env.fogColor;
  glUniform3f(fogColor, c.r, c.g, c.b);
  fogPlaneUniform(fogPlane, f.env, v, enabled);
}

// ---- drawing -----------------------------------------------------------------------

bool GLBackend::draw(const FrameData& f, RenderStats& stats) {
  // The result tells whether a requested screenshot was written, not whether the frame was drawn:
  // false is normal.
  Vec2 screen = window_.drawableSize();
  int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  // Comes first, because reflective meshes bind the cube and drawSky draws the dome built along
  // with it.
  ensureSkyCube(f);
  bool post = false;
  // One blurred view sends all window cameras through the scene texture, so that the blur pass
  // reads the composed picture.
  for (size_t i = 0; i < f.viewCount; ++i) post |= f.views[i].blur != nullptr;
  if (post) ensureSceneTarget(w, h);
  // Nothing covers the window when no camera draws to it.
  bool screenDrawn = false;
  for (size_t i = 0; i < f.viewCount; ++i) screenDrawn |= f.views[i].target == nullptr;
  if (!screenDrawn || post) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const CameraView* blurView = nullptr;
  for (size_t i = 0; i < f.viewCount; ++i) {
    const CameraView& v = f.views[i];
    GLuint fbo = 0;
    if (v.target) {
      ensureTarget(*v.target);
      fbo = v.target->gpuFramebuffer;
    } else if (post) {
      fbo = sceneFbo_;
    }
    // A single blur pass runs, with the settings of the last view that has one.
    if (v.blur) blurView = &v;
    drawView(f, v, fbo, stats);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  // The blur comes first so that flashes, text and pictures stay sharp. Overlays then go in two
  // passes, below and above the canvas.
  if (blurView) drawBlur(*blurView, w, h, stats);
  drawOverlays(f, false, w, h, stats);
  if (f.canvas) drawCanvas(*f.canvas, w, h, stats);
  drawOverlays(f, true, w, h, stats);
  // Read before the swap, after which the contents of the back buffer are undefined.
  bool saved = !f.screenshotPath.empty() && saveScreenshot(f.screenshotPath, w, h);
  window_.swap();
  if (++frames_ % 120 == 0) sweepMeshes();
  return saved;
}

void GLBackend::drawView(const FrameData& f, const CameraView& v, GLuint fbo, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(v.vx, v.vy, v.vw, v.vh);
  // glClear ignores the viewport but obeys the scissor, so without it one camera would wipe the
  // others' share of the screen.
  glScissor(v.vx, v.vy, v.vw, v.vh);
  glEnable(GL_SCISSOR_TEST);
  GLbitfield bits = 0;
  if (v.clear == CameraClear::Sky) {
    const Color& c = f.env.skyHorizon;
    glClearColor(c.r, c.g, c.b, 1);
    bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (v.clear == CameraClear::Color) {
    glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, v.clearColor.a);
    bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (v.clear == CameraClear::DepthOnly) {
    bits = GL_DEPTH_BUFFER_BIT;
  }
  setDepth(true, true);  // glClear honours the depth mask
  if (bits) glClear(bits);
  // Opaque meshes fill the depth buffer first, so the sky shows just where they left gaps. Shadows
  // and see-through surfaces blend with what is behind them and so come after.
  drawMeshes(f, v, v.opaque, false, stats);
  // The dome sits at infinity, which an orthographic view cannot show: those
  // cameras keep the horizon colour they were cleared with.
  if (v.clear == CameraClear::Sky && !v.camera->orthographic) drawSky(f, v, stats);
  drawShadows(f, v, stats);
  drawMeshes(f, v, v.transparent, true, stats);
  drawBillboards(f, v, stats);
  glDisable(GL_SCISSOR_TEST);
}

void GLBackend::drawMeshes(const FrameData& f, const CameraView& v, const std::vector<uint32_t>& list,
                           bool transparent, RenderStats& stats) {
  if (list.empty()) return;
  const MeshProgram* current = nullptr;
  const Material* lastMat = nullptr;
  int drawsSinceFlush = 0;
  // See-through meshes are hidden by solid ones but write no depth, so they do not hide each
  // other; the order of the list decides how they blend.
  setDepth(true, !transparent);
  for (uint32_t idx : list) {
    const DrawItem& d = f.items[idx];
    const Material& m = *d.material;
    // Specular 0 with reflectivity 0.3 takes variant 2; with both at 0 it is 1. unlit wins over
    // both.
    int variant = m.unlit ? 0 : (m.specular > 0 || m.reflectivity > 0) ? 2 : 1;
    const MeshProgram* p = &meshPrograms_[m.texture ? 1 : 0][variant];
    if (p != current) {
      current = p;
      // Uniforms belong to a program, so after a switch the material has to be sent again even if
      // it is the same one.
      lastMat = nullptr;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &v.viewProjection[0][0]);
      glUniform3f(p->camPos, v.position.x, v.position.y, v.position.z);
      glUniform3f(p->toSun, f.toSun.x, f.toSun.y, f.toSun.z);
      glUniform3f(p->sunColor, f.sunLight.r, f.sunLight.g, f.sunLight.b);
      glUniform3f(p->ambSky, f.env.ambientSky.r, f.env.ambientSky.g, f.env.ambientSky.b);
      glUniform3f(p->ambGround, f.env.ambientGround.r, f.env.ambientGround.g, f.env.ambientGround.b);
      glUniform1i(p->tex, 0);
      if (variant == 2) {
        // On its own unit: GL does not allow a 2D and a cube sampler of one program to read the
        // same unit.
        glUniform1i(p->sky, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_CUBE_MAP, skyCube_);
      }
    }
    if (&m != lastMat) {
      lastMat = &m;
      setBlend(m.blend);
      setCull(!m.doubleSided);
      if (m.texture) bindTexture(m.texture.get(), 0);
      glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
      // The alpha of the emission serves as its strength: red 0.8 with alpha 0.5 sends 0.4.
      glUniform3f(p->emission, m.emission.r * m.emission.a, m.emission.g * m.emission.a,
                  m.emission.b * m.emission.a);
      glUniform2f(p->uvScale, m.uvScale.x, m.uvScale.y);
      bool additive = m.blend == BlendMode::Additive;
      // Additive surfaces fade toward black, which adds nothing; fading toward the fog colour
      // would make distant ones brighten the scene.
      fogUniforms(p->fogColor, p->fogPlane, f, v, m.fog, additive ? Color{0, 0, 0, 1} : Color{-1, 0, 0, 0});
      if (variant == 2) glUniform3f(p->spec, m.specular, m.shininess, m.reflectivity);
    }
    GpuMesh* g = meshFor(d);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, &d.model[0][0]);
    // The inverse transpose keeps normals at right angles to their surfaces under uneven scale:
    // stretching x by 2 halves a normal's x.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(d.model)));
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, &nm[0][0]);
    GLsizei count = d.indexCount ? static_cast<GLsizei>(d.indexCount) : g->indexCount;
    glBindVertexArray(g->vao);
    // GL takes the offset in bytes: firstIndex 300 starts at byte 600 with 16-bit indices and at
    // 1200 with 32-bit ones.
    size_t indexSize = g->shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    glDrawElements(GL_TRIANGLES, count, g->shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   (void*)(uintptr_t)(d.firstIndex * indexSize));
    ++stats.drawCalls;
    stats.triangles += count / 3;
    // Every few opaque draws: fewer would leave the workers idle longer, more
    // would cost each of them a pass over every screen tile.
    constexpr int kDrawsPerFlush = 12;
    if (softwareGpu_ && !transparent && ++drawsSinceFlush % kDrawsPerFlush == 0) glFlush();
  }
}

void GLBackend::drawSky(const FrameData&, const CameraView& v, RenderStats& stats) {
  setDepth(true, false);
  setBlend(BlendMode::Opaque);
  setCull(false);
  // Just the rotation of the view is kept, so the dome stays centred on the camera wherever it
  // moves.
  Mat4 rot = v.projection * Mat4(Mat3(v.view));
  glUseProgram(sky_.id);
  glUniformMatrix4fv(sky_.loc("uViewProjRot"), 1, GL_FALSE, &rot[0][0]);
  glBindVertexArray(domeVao_);
  glDrawElements(GL_TRIANGLES, sunFirstIndex_, GL_UNSIGNED_INT, nullptr);
  // The sun adds its light where the dome shows (depth equal: only uncovered sky).
  setBlend(BlendMode::Additive);
  glUseProgram(sun_.id);
  glUniformMatrix4fv(sun_.loc("uViewProjRot"), 1, GL_FALSE, &rot[0][0]);
  glUniform1i(sun_.loc("uTex"), 0);
  bindTexture(sunTexture_.get(), 0);
  glDrawElements(GL_TRIANGLES, domeIndices_ - sunFirstIndex_, GL_UNSIGNED_INT,
                 (void*)(uintptr_t)(sunFirstIndex_ * sizeof(uint32_t)));
  stats.drawCalls += 2;
}

// Shadows and billboards share one index buffer of quads; it grows only when a
// frame brings more quads than any before it.
void GLBackend::ensureQuadIndices(size_t quads) {
  if (quadIboQuads_ >= quads) return;
  std::vector<uint32_t> idx;
  size_t n = std::max<size_t>(quads, 2048);
  idx.reserve(n * 6);
  // Four vertices and six indices make a quad; quad 2 gets 8, 9, 10, 8, 10, 11.
  for (uint32_t q = 0; q < n; ++q)
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
  // With a vertex array still bound, the next line would swap that array's own index buffer for
  // this one. Callers therefore bind theirs after this call.
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
  quadIboQuads_ = n;
}

void GLBackend::drawShadows(const FrameData& f, const CameraView& v, RenderStats& stats) {
  if (f.shadows.empty()) return;
  // Every camera draws every shadow: they lie on the ground, which all cameras show.
  size_t quads = f.shadows.size() / 4;
  size_t needed = quads * 6;
  ensureQuadIndices(quads);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowVbo_);
  glBufferData(GL_ARRAY_BUFFER, f.shadows.size() * sizeof(ShadowVertex), f.shadows.data(), GL_STREAM_DRAW);
  setDepth(true, false);
  setBlend(BlendMode::Transparent);
  setCull(false);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the patches slightly toward the camera in depth, so that they do not flicker against the
  // surface they lie on.
  glPolygonOffset(-1, -2);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.loc("uViewProj"), 1, GL_FALSE, &v.viewProjection[0][0]);
  fogPlaneUniform(shadow_.loc("uFogPlane"), f.env, v, true);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(needed), GL_UNSIGNED_INT, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats.drawCalls;
}

void GLBackend::drawBillboards(const FrameData& f, const CameraView& v, RenderStats& stats) {
  if (f.billboardBatches.empty()) return;
  // Counts the quads of the whole frame, even of batches this camera skips, because batches
  // address the buffer by their place in the full array.
  size_t quads = f.billboards.size() / 4;
  ensureQuadIndices(quads);
  glBindVertexArray(billboardVao_);
  // One upload per frame would do for several cameras; the cost is small next to drawing.
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  glBufferData(GL_ARRAY_BUFFER, f.billboards.size() * sizeof(BillboardVertex), f.billboards.data(),
               GL_STREAM_DRAW);
  setDepth(true, false);
  setCull(false);
  // Back to front between batches; additive ones after, in any order.
  batchOrder_.clear();
  for (uint32_t i = 0; i < f.billboardBatches.size(); ++i)
    if (v.cullingMask & (1u << f.billboardBatches[i].layer)) batchOrder_.push_back(i);
  std::sort(batchOrder_.begin(), batchOrder_.end(), [&](uint32_t a, uint32_t b) {
    const BillboardBatch &x = f.billboardBatches[a], &y = f.billboardBatches[b];
    bool ax = x.blend == BlendMode::Additive, ay = y.blend == BlendMode::Additive;
    // Exactly one of the two is additive here, and x goes first when that one is y. Blended
    // pictures drawn later would cover the light.
    if (ax != ay) return ay;
    return sqrMagnitude(x.center - v.position) > sqrMagnitude(y.center - v.position);
  });
  const Texture* disc = Sprite::softDisc().texture.get();
  const Program* current = nullptr;
  for (uint32_t i : batchOrder_) {
    const BillboardBatch& b = f.billboardBatches[i];
    bool add = b.blend == BlendMode::Additive;
    const Program* p = &billboards_[b.texture == disc ? 1 : 0][add ? 1 : 0];
    if (p != current) {
      current = p;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->loc("uViewProj"), 1, GL_FALSE, &v.viewProjection[0][0]);
      glUniform3f(p->loc("uRight"), v.right.x, v.right.y, v.right.z);
      glUniform3f(p->loc("uUp"), v.up.x, v.up.y, v.up.z);
      glUniform1i(p->loc("uTex"), 0);
      fogUniforms(p->loc("uFogColor"), p->loc("uFogPlane"), f, v, true);
    }
    setBlend(b.blend);
    if (b.texture != disc) bindTexture(b.texture, 0);
    // Vertex numbers become index positions by way of the quad: firstVertex 8 is quad 2, index 12,
    // byte 48; 12 vertices become 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertexCount / 4 * 6), GL_UNSIGNED_INT,
                   (void*)(uintptr_t)(b.firstVertex / 4 * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
}

void GLBackend::drawBlur(const CameraView& v, int, int, RenderStats& stats) {
  setDepth(false, false);
  setBlend(BlendMode::Opaque);
  setCull(false);
  glUseProgram(blur_.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glUniform1i(blur_.loc("uScene"), 0);
  // Centre in viewport fractions from the top-left; the texture's v runs up.
  glUniform2f(blur_.loc("uCenter"), v.blur->center.x, 1 - v.blur->center.y);
  glUniform1f(blur_.loc("uStrength"), clamp01(v.blur->strength));
  // Held between 2 and 32 whatever the component asks for, which bounds the work per pixel.
  glUniform1i(blur_.loc("uSamples"), std::clamp(v.blur->samples, 2, 32));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

void GLBackend::drawOverlays(const FrameData& f, bool aboveUI, int, int, RenderStats& stats) {
  bool any = false;
  // Drawn in list order, so later overlays lie over earlier ones. State is set at the first match,
  // and a pass without overlays makes no GL calls.
  for (const OverlayDraw& o : f.overlays) {
    if (o.aboveUI != aboveUI) continue;
    if (!any) {
      setDepth(false, false);
      setBlend(BlendMode::Transparent);
      setCull(false);
      glUseProgram(solid_.id);
      glBindVertexArray(emptyVao_);
      any = true;
    }
    glUniform4f(solid_.loc("uColor"), o.color.r, o.color.g, o.color.b, clamp01(o.color.a));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }
}

// Replays the commands in order with depth off, as later ones paint over earlier ones. Vertices
// and indices go up in one piece, and each command draws its own range of them.
void GLBackend::drawCanvas(const Canvas& c, int w, int h, RenderStats& stats) {
  if (c.commands().empty()) return;
  setDepth(false, false);
  setBlend(BlendMode::Transparent);
  setCull(false);
  glUseProgram(canvas_.id);
  glUniform2f(canvas_.loc("uScreen"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(canvas_.loc("uTex"), 0);
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  glBufferData(GL_ARRAY_BUFFER, c.vertices().size() * sizeof(CanvasVertex), c.vertices().data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, c.indices().size() * sizeof(uint32_t), c.indices().data(),
               GL_STREAM_DRAW);
  // An address no texture has. Null cannot serve here, because it is a valid choice that means
  // white.
  const Texture* bound = reinterpret_cast<const Texture*>(1);
  bool scissor = false;
  for (const CanvasCommand& cmd : c.commands()) {
    if (cmd.texture != bound) {
      bindTexture(cmd.texture, 0);
      bound = cmd.texture;
    }
    if (cmd.clipped) {
      const Rect& r = cmd.clip;
      // Canvas y runs down while GL's runs up from the bottom: in a window 720 high, a clip with y
      // 100 and height 50 ends at 150, so its scissor starts at 720 - 150 = 570.
      glScissor(static_cast<GLint>(r.x), static_cast<GLint>(h - r.bottom()), static_cast<GLsizei>(r.w),
                static_cast<GLsizei>(r.h));
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   (void*)(uintptr_t)(cmd.firstIndex * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  // A scissor left on would cut the overlays drawn next.
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

bool GLBackend::saveScreenshot(const std::string& path, int w, int h) {
  readback_.resize(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Makes the processor wait until the GPU has finished the frame; draw asks for it just when a
  // screenshot path is set.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  // GL's rows run bottom to top; PNG's top to bottom. The window has no
  // meaningful alpha: store it opaque.
  std::vector<uint8_t> flipped(readback_.size());
  size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &readback_[(h - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return writePng(path, w, h, flipped.data());
}

}  // namespace

// Takes over the window either way: on failure it is destroyed together with the half-built back
// end, and the caller gets null.
std::unique_ptr<RenderBackend> makeGLBackend(std::unique_ptr<Window> window) {
  // Asked for before the move, which leaves window null; the error message below still needs it.
  std::string description = window->contextDescription();
  auto b = std::make_unique<GLBackend>(std::move(window));
  if (!b->init()) {
    log::error("the OpenGL renderer could not start on {}", description);
    return nullptr;
  }
  return b;
}

}  // namespace sl
