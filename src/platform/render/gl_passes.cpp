// The frame of the GL back end: the order of its passes and each pass's
// programs and streamed buffers. Each camera view clears, draws opaque meshes,
// the sky, blob shadows, transparent meshes and billboards; then come the
// radial blur, the overlays under the UI, the UI canvas and the overlays over it.
// The window's views draw into an offscreen target when the quality settings
// scale them down or multisample them, or a post effect reads them; that
// picture is resolved and stretched over the window before the UI.
#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_device.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_sky.h"
#include "platform/render/render_internal.h"
#include "platform/render/window.h"

namespace sl {

namespace {

// A mesh shader variant with its uniforms looked up once.
struct MeshProgram : GLProgram {
  // Uniform locations belong to one linked program, so each of the six variants keeps its own set
  // rather than sharing one.
  GLint viewProj, model, normalMat, uvScale, toSun, sunColor, ambSky, ambGround, color, emission, camPos,
      fogColor, fogPlane, spec, tex, sky;
  // Needs `id` to name a linked program already; compilePrograms calls it straight after a
  // successful compile.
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

// The mesh shader's fog as a plane (see uFogPlane): the view looks down its
// -z, so the depth in front of the camera is -(view row 2 . p + view[3][2]).
void fogPlaneUniform(GLint loc, const EnvironmentSettings& e, const CameraView& v, bool enabled) {
  // With fog off the plane gives -1 at every point, whatever its position, which lies below the 0
  // that marks the fog's start.
  if (!enabled || !e.fog) {
    glUniform4f(loc, 0, 0, 0, -1);
    return;
  }
  const Mat4& m = v.view;
  // The floor keeps the division finite when fogEnd equals fogStart or lies before it; the fog
  // then rises from nothing to full within a thousandth of a unit.
  float k = 1.f / std::max(1e-3f, e.fogEnd - e.fogStart);
  // The matrix is indexed [column][row], so [0][2], [1][2] and [2][2] make up row 2. The dot
  // product with (p, 1) is (depth - fogStart) * k: with fog from 20 to 120, k is 0.01 and a point
  // 70 in front of the camera gives 0.5.
  glUniform4f(loc, -m[0][2] * k, -m[1][2] * k, -m[2][2] * k, (-m[3][2] - e.fogStart) * k);
}

// Owns the window and, through it, the GL context that the other members' objects live in. init()
// must succeed before the first draw(), and each draw() then renders and swaps one whole frame.
// The passes share depth, blend and cull state through device_, so each sets what it needs instead
// of relying on the pass before.
class GLBackend : public RenderBackend {
 public:
  // `w` must not be null, since it is dereferenced here. window_ is bound from owned_, not from
  // `w`, which has been moved from by then; this works because owned_ is declared first.
  explicit GLBackend(std::unique_ptr<Window> w) : owned_(std::move(w)), window_(*owned_) {}
  ~GLBackend() override;
  bool init();
  bool headless() const override { return false; }
  Vec2 screenSize() const override { return window_.drawableSize(); }
  Window* window() const override { return owned_.get(); }
  // Returns true only when this frame was asked for a screenshot and it was saved, not as a sign
  // that drawing succeeded.
  bool draw(const FrameData& f, RenderStats& stats) override;

 private:
  bool compilePrograms();
  void makeStreamBuffers();
  void ensureSceneTarget(int w, int h);
  void ensureMsaaTarget(int w, int h, int samples);
  void resolveScene(bool msaa, bool blurred, int w, int h);
  void ensureQuadIndices(size_t quads);

  void drawView(const FrameData& f, const CameraView& v, GLuint fbo, RenderStats& stats);
  void drawMeshes(const FrameData& f, const CameraView& v, const std::vector<uint32_t>& list,
                  bool transparent, RenderStats& stats);
  void drawShadows(const FrameData& f, const CameraView& v, RenderStats& stats);
  void drawBillboards(const FrameData& f, const CameraView& v, RenderStats& stats);
  void drawBlur(const CameraView& v, int w, int h, RenderStats& stats);
  void drawOverlays(const FrameData& f, bool aboveUI, int w, int h, RenderStats& stats);
  void drawCanvas(const Canvas& c, int w, int h, RenderStats& stats);
  void fogUniforms(GLint fogColor, GLint fogPlane, const FrameData& f, const CameraView& v, bool enabled,
                   Color overrideColor = {-1, 0, 0, 0});

  // Declared in this order so that they go in reverse: the passes' objects,
  // then the sky's, then the device's caches, and the window (with the
  // context) last.
  std::unique_ptr<Window> owned_;
  Window& window_;
  GLDevice device_;
  // Holds a reference to device_, so it has to be declared after it.
  GLSky sky_{device_};
  // Mesh programs by variant: [textured][unlit, lit, paint].
  MeshProgram meshPrograms_[2][3];
  // Unlike the mesh programs, these look up their uniforms by name while drawing, as they are
  // bound only a few times a frame.
  GLProgram shadow_, canvas_, blur_, solid_;
  GLProgram billboards_[2][2];  // [soft disc][additive]
  // Has no attributes. A core profile refuses to draw without a bound vertex array, even when the
  // vertex shader makes the fullscreen triangle by itself.
  GLuint emptyVao_ = 0;
  GLuint billboardVao_ = 0, billboardVbo_ = 0, quadIbo_ = 0;
  // How many quads quadIbo_ has indices for; 0 until the first shadows or billboards are drawn.
  size_t quadIboQuads_ = 0;
  GLuint shadowVao_ = 0, shadowVbo_ = 0;
  GLuint canvasVao_ = 0, canvasVbo_ = 0, canvasIbo_ = 0;
  // These names stay 0 until a frame first needs to draw offscreen, and the destructor tests for
  // that.
  GLuint sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
  int sceneW_ = 0, sceneH_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  int msaaW_ = 0, msaaH_ = 0, msaaSamples_ = 0;
  GLint maxSamples_ = 0;
  // Scratch for drawBillboards, kept between frames so that sorting doesn't allocate each time.
  std::vector<uint32_t> batchOrder_;
};

// The device comes first because compile() depends on the API it is told about here. The stream
// buffers come last, once every program is known to build.
bool GLBackend::init() {
  device_.init(window_.gles());
  if (!compilePrograms() || !sky_.init()) return false;
  makeStreamBuffers();
  // draw() caps the requested sample count with this, since asking for more would make the
  // renderbuffer allocation fail.
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  batchOrder_.reserve(256);
  // One pending error from any of the GL calls above is enough to turn the start down.
  return glGetError() == GL_NO_ERROR;
}

// Builds every program up front, so that a shader that doesn't compile stops the start rather than
// a later frame. The order of `variants` must match the variant number drawMeshes picks: 0 unlit,
// 1 lit, 2 lit with specular or reflection.
bool GLBackend::compilePrograms() {
  const char* variants[3] = {"", "#define LIT\n", "#define LIT\n#define SPEC\n"};
  for (int t = 0; t < 2; ++t)
    for (int v = 0; v < 3; ++v) {
      // For t = 1 and v = 2 this gives TEX, LIT and SPEC, each on its own line as the preprocessor
      // requires.
      std::string defines = std::string(t ? "#define TEX\n" : "") + variants[v];
      MeshProgram& p = meshPrograms_[t][v];
      p.id = device_.compile(shaders::kMeshVertex, shaders::kMeshFragment, defines.c_str(), "mesh");
      if (!p.id) return false;
      p.locate();
    }
  for (int disc = 0; disc < 2; ++disc)
    for (int add = 0; add < 2; ++add) {
      std::string defines = std::string(disc ? "#define DISC\n" : "") + (add ? "#define ADD\n" : "");
      billboards_[disc][add].id = device_.compile(shaders::kBillboardVertex, shaders::kBillboardFragment,
                                                  defines.c_str(), "billboard");
      if (!billboards_[disc][add].id) return false;
    }
  shadow_.id = device_.compile(shaders::kShadowVertex, shaders::kShadowFragment, "", "shadow");
  canvas_.id = device_.compile(shaders::kCanvasVertex, shaders::kCanvasFragment, "", "canvas");
  blur_.id = device_.compile(shaders::kFullscreenVertex, shaders::kBlurFragment, "", "radial blur");
  solid_.id = device_.compile(shaders::kFullscreenVertex, shaders::kSolidFragment, "", "overlay");
  for (const GLProgram* p : {&shadow_, &canvas_, &blur_, &solid_})
    if (!p->id) return false;
  return true;
}

// The vertex layouts of what the passes stream each frame.
void GLBackend::makeStreamBuffers() {
  glGenVertexArrays(1, &emptyVao_);
  // Billboards: centre, corner, uv, colour.
  glGenVertexArrays(1, &billboardVao_);
  glGenBuffers(1, &billboardVbo_);
  glGenBuffers(1, &quadIbo_);
  // A vertex array records, for each attribute, the buffer bound to GL_ARRAY_BUFFER when
  // glVertexAttribPointer is called. The buffer must therefore be bound before the layout is
  // described, and drawing later needs only the vertex array.
  glBindVertexArray(billboardVao_);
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
  // GL_TRUE maps the bytes 0..255 to 0..1, so a byte of 51 reaches the shader as 0.2.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardVertex),
                        (void*)offsetof(BillboardVertex, color));
  // The index buffer binding is also part of the vertex array. Shadows attach the same buffer
  // below, and since ensureQuadIndices refills it under the same name, both see the larger
  // version.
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
  // Unbinding stops a later index buffer bind from replacing the one the canvas vertex array has
  // recorded.
  glBindVertexArray(0);
}

// Runs before any member is destroyed, so the window and its context still exist for these calls.
// After a failed init() some names may still be 0, which the GL delete calls for buffers and
// vertex arrays ignore.
GLBackend::~GLBackend() {
  GLuint bufs[] = {billboardVbo_, quadIbo_, shadowVbo_, canvasVbo_, canvasIbo_};
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {emptyVao_, billboardVao_, shadowVao_, canvasVao_};
  glDeleteVertexArrays(4, vaos);
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneTex_) glDeleteTextures(1, &sceneTex_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
  GLuint rbs[] = {msaaColor_, msaaDepth_};
  // Colour and depth are always generated together, so testing one covers both.
  if (msaaColor_) glDeleteRenderbuffers(2, rbs);
  for (auto& row : meshPrograms_)
    for (MeshProgram& p : row)
      if (p.id) glDeleteProgram(p.id);
  for (const GLProgram* p : {&shadow_, &canvas_, &blur_, &solid_})
    if (p->id) glDeleteProgram(p->id);
  for (auto& row : billboards_)
    for (GLProgram& p : row)
      if (p.id) glDeleteProgram(p.id);
}

// Where the window's views draw while a post effect needs their picture.
void GLBackend::ensureSceneTarget(int w, int h) {
  // Most frames stop here. When the size changes, the same names get new storage, so nothing has
  // to be deleted. The target is left bound as the framebuffer, and draw() binds what it needs
  // afterwards.
  if (sceneFbo_ && sceneW_ == w && sceneH_ == h) return;
  if (!sceneFbo_) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneTex_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps, and without any the texture would be incomplete
  // and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // A blur sample that falls outside the picture repeats the edge pixel instead of wrapping round
  // to the opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A renderbuffer is enough for depth: the passes test against it but none samples it.
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  sceneW_ = w;
  sceneH_ = h;
}

// Where the window's views draw when they are multisampled; resolved into the
// scene target (the same size) at the end of the views.
void GLBackend::ensureMsaaTarget(int w, int h, int samples) {
  // The sample count is part of the check, because changing it needs new storage even at the same
  // size.
  if (msaaFbo_ && msaaW_ == w && msaaH_ == h && msaaSamples_ == samples) return;
  if (!msaaFbo_) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
  msaaW_ = w;
  msaaH_ = h;
  msaaSamples_ = samples;
}

// The views' picture onto the window: the samples resolved into the scene
// texture, which the blur then reads, or which is stretched over the window.
void GLBackend::resolveScene(bool msaa, bool blurred, int w, int h) {
  // A multisampled blit can't scale, so the samples are first resolved one to one into the scene
  // target and any stretching is left to the second blit.
  if (msaa) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, sceneW_, sceneH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // With a blur the window is left alone here: drawBlur reads the scene texture and fills the
  // window itself.
  if (!blurred) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes this is an exact copy; otherwise, say from 960x540 to 1920x1080, linear
    // filtering smooths the stretch.
    glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                      sceneW_ == w && sceneH_ == h ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLBackend::fogUniforms(GLint fogColor, GLint fogPlane, const FrameData& f, const CameraView& v,
                            bool enabled, Color over) {
  // A negative red, as in the default argument, means no override, so black remains usable as one.
  Color c = over.r >= 0 ? over : f.env.fogColor;
  glUniform3f(fogColor, c.r, c.g, c.b);
  fogPlaneUniform(fogPlane, f.env, v, enabled);
}

// ---- drawing -----------------------------------------------------------------------

bool GLBackend::draw(const FrameData& f, RenderStats& stats) {
  // Draws every view first, then brings their picture to the window, and only then draws overlays
  // and UI. These last ones are therefore at full window resolution whatever the scene's scale.
  Vec2 screen = window_.drawableSize();
  int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  sky_.update(f.env, f.toSun);
  bool post = false;
  for (size_t i = 0; i < f.viewCount; ++i) post |= f.views[i].blur != nullptr;
  const int sw = static_cast<int>(f.sceneSize.x), sh = static_cast<int>(f.sceneSize.y);
  const int samples = std::min(f.msaaSamples, static_cast<int>(maxSamples_));
  // A 1920x1080 scene in a 1920x1080 window, with one sample and no blur, draws straight into the
  // window. Changing any one of these sends it through the scene target.
  const bool offscreen = post || sw != w || sh != h || samples > 1;
  if (offscreen) ensureSceneTarget(sw, sh);
  const bool msaa = offscreen && samples > 1;
  if (msaa) ensureMsaaTarget(sw, sh, samples);
  // Nothing covers the window when no camera draws to it.
  bool screenDrawn = false;
  for (size_t i = 0; i < f.viewCount; ++i) screenDrawn |= f.views[i].target == nullptr;
  if (!screenDrawn || offscreen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    // glClear respects the scissor box, so a box left enabled would leave part of the window
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const CameraView* blurView = nullptr;
  for (size_t i = 0; i < f.viewCount; ++i) {
    const CameraView& v = f.views[i];
    // 0 is the window. A view's own render target wins over the offscreen one, so such views are
    // neither multisampled nor scaled with the scene.
    GLuint fbo = 0;
    if (v.target) {
      fbo = device_.targetFramebuffer(*v.target);
    } else if (offscreen) {
      fbo = msaa ? msaaFbo_ : sceneFbo_;
    }
    // One blur is applied per frame; if several views carry one, the last is used.
    if (v.blur) blurView = &v;
    drawView(f, v, fbo, stats);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // drawView leaves its own viewport set, which may cover only part of the window or belong to a
  // target of another size.
  glViewport(0, 0, w, h);
  // The blit in resolveScene is clipped by the scissor test too, so it has to be off by now.
  glDisable(GL_SCISSOR_TEST);
  if (offscreen && screenDrawn) resolveScene(msaa, blurView != nullptr, w, h);
  if (blurView) drawBlur(*blurView, w, h, stats);
  drawOverlays(f, false, w, h, stats);
  if (f.canvas) drawCanvas(*f.canvas, w, h, stats);
  drawOverlays(f, true, w, h, stats);
  // Must come before the swap, after which the back buffer's contents are undefined.
  bool saved = !f.screenshotPath.empty() && device_.saveScreenshot(f.screenshotPath, w, h);
  window_.swap();
  device_.endFrame();
  return saved;
}

void GLBackend::drawView(const FrameData& f, const CameraView& v, GLuint fbo, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(v.vx, v.vy, v.vw, v.vh);
  // glClear ignores the viewport, so without the scissor box one view's clear would wipe the
  // others sharing the framebuffer.
  glScissor(v.vx, v.vy, v.vw, v.vh);
  glEnable(GL_SCISSOR_TEST);
  // Stays 0 for any other clear mode, and the view then draws over what the framebuffer already
  // holds.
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
  device_.setDepth(true, true);  // glClear honours the depth mask
  if (bits) glClear(bits);
  // Opaque meshes go first because they alone among the meshes write depth; the shadows,
  // transparent meshes and billboards that follow are tested against it but don't add to it.
  drawMeshes(f, v, v.opaque, false, stats);
  // The dome sits at infinity, which an orthographic view cannot show: those
  // cameras keep the horizon colour they were cleared with.
  if (v.clear == CameraClear::Sky && !v.camera->orthographic) sky_.draw(v, stats);
  drawShadows(f, v, stats);
  drawMeshes(f, v, v.transparent, true, stats);
  drawBillboards(f, v, stats);
  glDisable(GL_SCISSOR_TEST);
}

// Draws the list in the order given, without sorting. Program and material uniforms are sent only
// when they differ from the previous item's, so neighbours that share a material cost least.
void GLBackend::drawMeshes(const FrameData& f, const CameraView& v, const std::vector<uint32_t>& list,
                           bool transparent, RenderStats& stats) {
  if (list.empty()) return;
  const MeshProgram* current = nullptr;
  const Material* lastMat = nullptr;
  int drawsSinceFlush = 0;
  // Transparent meshes don't write depth, as otherwise a near one would hide whatever is blended
  // behind it later.
  device_.setDepth(true, !transparent);
  for (uint32_t idx : list) {
    const DrawItem& d = f.items[idx];
    const Material& m = *d.material;
    // Unlit wins even if specular is set. A lit material takes the costlier variant 2 only when
    // specular or reflectivity is above 0.
    int variant = m.unlit ? 0 : (m.specular > 0 || m.reflectivity > 0) ? 2 : 1;
    const MeshProgram* p = &meshPrograms_[m.texture ? 1 : 0][variant];
    if (p != current) {
      current = p;
      // Uniform values are stored per program, so the material's must be sent again after a
      // switch.
      lastMat = nullptr;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &v.viewProjection[0][0]);
      glUniform3f(p->camPos, v.position.x, v.position.y, v.position.z);
      glUniform3f(p->toSun, f.toSun.x, f.toSun.y, f.toSun.z);
      glUniform3f(p->sunColor, f.sunLight.r, f.sunLight.g, f.sunLight.b);
      glUniform3f(p->ambSky, f.env.ambientSky.r, f.env.ambientSky.g, f.env.ambientSky.b);
      glUniform3f(p->ambGround, f.env.ambientGround.r, f.env.ambientGround.g, f.env.ambientGround.b);
      glUniform1i(p->tex, 0);
      // The cube map gets unit 1 because GL rejects a draw whose samplers of different types point
      // at the same unit.
      if (variant == 2) {
        glUniform1i(p->sky, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_CUBE_MAP, sky_.reflectionCube());
      }
    }
    if (&m != lastMat) {
      lastMat = &m;
      device_.setBlend(m.blend);
      device_.setCull(!m.doubleSided);
      device_.setDepthOffset(m.depthOffset);
      if (m.texture) device_.bindTexture(m.texture.get(), 0);
      glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
      // Alpha serves as the emission's strength: (1, 0.5, 0) with alpha 2 is sent as (2, 1, 0).
      glUniform3f(p->emission, m.emission.r * m.emission.a, m.emission.g * m.emission.a,
                  m.emission.b * m.emission.a);
      glUniform2f(p->uvScale, m.uvScale.x, m.uvScale.y);
      bool additive = m.blend == BlendMode::Additive;
      // Additive surfaces fog towards black, since adding black changes nothing and they fade out.
      // Fading to the fog colour would brighten the distance instead.
      fogUniforms(p->fogColor, p->fogPlane, f, v, m.fog, additive ? Color{0, 0, 0, 1} : Color{-1, 0, 0, 0});
      if (variant == 2) glUniform3f(p->spec, m.specular, m.shininess, m.reflectivity);
    }
    // The reference holds only until the next mesh() call, so it is used up within this iteration.
    const GpuMesh& g = device_.mesh(d);
    glUniformMatrix4fv(p->model, 1, GL_FALSE, &d.model[0][0]);
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
    // stretching x by 2 must halve a normal's x, not double it.
    Mat3 nm = glm::transpose(glm::inverse(Mat3(d.model)));
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, &nm[0][0]);
    // An item with indexCount 0 draws the whole mesh; any other count draws a part, starting at
    // firstIndex.
    GLsizei count = d.indexCount ? static_cast<GLsizei>(d.indexCount) : g.indexCount;
    glBindVertexArray(g.vao);
    size_t indexSize = g.shortIndices ? sizeof(uint16_t) : sizeof(uint32_t);
    // GL takes the offset in bytes: firstIndex 300 is byte 600 with 16-bit indices and byte 1200
    // with 32-bit ones.
    glDrawElements(GL_TRIANGLES, count, g.shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                   (void*)(uintptr_t)(d.firstIndex * indexSize));
    ++stats.drawCalls;
    stats.triangles += count / 3;
    // Every few opaque draws: fewer would leave the workers idle longer, more
    // would cost each of them a pass over every screen tile.
    constexpr int kDrawsPerFlush = 12;
    // The counter moves only for opaque draws on a software GPU, giving a flush after draws 12, 24
    // and so on.
    if (device_.softwareGpu() && !transparent && ++drawsSinceFlush % kDrawsPerFlush == 0) glFlush();
  }
  device_.setDepthOffset(0);
}

// Shadows and billboards share one index buffer of quads; it grows only when a
// frame brings more quads than any before it.
void GLBackend::ensureQuadIndices(size_t quads) {
  if (quadIboQuads_ >= quads) return;
  std::vector<uint32_t> idx;
  // Starting at 2048 quads spares small scenes from rebuilding the buffer each time their count
  // creeps up.
  size_t n = std::max<size_t>(quads, 2048);
  idx.reserve(n * 6);
  for (uint32_t q = 0; q < n; ++q)
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(q * 4 + k);
  // With a mesh's vertex array still bound, the next line would swap that mesh's index buffer for
  // this one. Callers must bind their own vertex array after this method, not before.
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
  // Replacing the whole store lets the driver hand out fresh memory rather than wait for draws
  // still reading the old data.
  glBufferData(GL_ARRAY_BUFFER, f.shadows.size() * sizeof(ShadowVertex), f.shadows.data(), GL_STREAM_DRAW);
  device_.setDepth(true, false);
  device_.setBlend(BlendMode::Transparent);
  device_.setCull(false);
  device_.setDepthOffset(1);
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.loc("uViewProj"), 1, GL_FALSE, &v.viewProjection[0][0]);
  fogPlaneUniform(shadow_.loc("uFogPlane"), f.env, v, true);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(needed), GL_UNSIGNED_INT, nullptr);
  device_.setDepthOffset(0);
  ++stats.drawCalls;
}

void GLBackend::drawBillboards(const FrameData& f, const CameraView& v, RenderStats& stats) {
  if (f.billboardBatches.empty()) return;
  size_t quads = f.billboards.size() / 4;
  ensureQuadIndices(quads);
  glBindVertexArray(billboardVao_);
  // One upload per frame would do for several cameras; the cost is small next to drawing.
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  glBufferData(GL_ARRAY_BUFFER, f.billboards.size() * sizeof(BillboardVertex), f.billboards.data(),
               GL_STREAM_DRAW);
  device_.setDepth(true, false);
  device_.setCull(false);
  // Back to front between batches; additive ones after, in any order.
  batchOrder_.clear();
  // Layer 3 is drawn when bit 8 of the mask is set, so layers must stay below 32.
  for (uint32_t i = 0; i < f.billboardBatches.size(); ++i)
    if (v.cullingMask & (1u << f.billboardBatches[i].layer)) batchOrder_.push_back(i);
  std::sort(batchOrder_.begin(), batchOrder_.end(), [&](uint32_t a, uint32_t b) {
    const BillboardBatch &x = f.billboardBatches[a], &y = f.billboardBatches[b];
    bool ax = x.blend == BlendMode::Additive, ay = y.blend == BlendMode::Additive;
    // True exactly when `b` is the additive one, which puts `a` first. Blended batches at
    // distances 4 and 10 and an additive one at 7 are drawn as 10, 4, 7.
    if (ax != ay) return ay;
    // Squared distances sort the same way and save the square roots.
    return sqrMagnitude(x.center - v.position) > sqrMagnitude(y.center - v.position);
  });
  const Texture* disc = Sprite::softDisc().texture.get();
  const GLProgram* current = nullptr;
  for (uint32_t i : batchOrder_) {
    const BillboardBatch& b = f.billboardBatches[i];
    bool add = b.blend == BlendMode::Additive;
    // The soft disc has its own program variant, which is why no texture is bound for it below.
    const GLProgram* p = &billboards_[b.texture == disc ? 1 : 0][add ? 1 : 0];
    if (p != current) {
      current = p;
      glUseProgram(p->id);
      glUniformMatrix4fv(p->loc("uViewProj"), 1, GL_FALSE, &v.viewProjection[0][0]);
      glUniform3f(p->loc("uRight"), v.right.x, v.right.y, v.right.z);
      glUniform3f(p->loc("uUp"), v.up.x, v.up.y, v.up.z);
      glUniform1i(p->loc("uTex"), 0);
      fogUniforms(p->loc("uFogColor"), p->loc("uFogPlane"), f, v, true);
    }
    // Set for each batch, not with the program: blend modes other than Additive share one program.
    device_.setBlend(b.blend);
    if (b.texture != disc) device_.bindTexture(b.texture, 0);
    // Turns vertices into indices through whole quads: firstVertex 40 is quad 10, index 60, byte
    // 240. Each batch must therefore start at a multiple of 4.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertexCount / 4 * 6), GL_UNSIGNED_INT,
                   (void*)(uintptr_t)(b.firstVertex / 4 * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
}

// Fills the whole window from the scene texture, without blending. draw() has made that texture by
// now, because any view with a blur forces the offscreen path, and resolveScene has already
// resolved the samples into it.
void GLBackend::drawBlur(const CameraView& v, int, int, RenderStats& stats) {
  device_.setDepth(false, false);
  device_.setBlend(BlendMode::Opaque);
  device_.setCull(false);
  glUseProgram(blur_.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glUniform1i(blur_.loc("uScene"), 0);
  // Centre in viewport fractions from the top-left; the texture's v runs up.
  glUniform2f(blur_.loc("uCenter"), v.blur->center.x, 1 - v.blur->center.y);
  glUniform1f(blur_.loc("uStrength"), clamp01(v.blur->strength));
  glUniform1i(blur_.loc("uSamples"), std::clamp(v.blur->samples, 2, 32));
  glBindVertexArray(emptyVao_);
  // One triangle, made in the vertex shader, covers the window; no vertex buffer is read.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// Called twice a frame, below and above the UI, and each call draws only the overlays for its
// side, in list order.
void GLBackend::drawOverlays(const FrameData& f, bool aboveUI, int, int, RenderStats& stats) {
  bool any = false;
  for (const OverlayDraw& o : f.overlays) {
    if (o.aboveUI != aboveUI) continue;
    // State is set at the first match, so a call with nothing to draw changes nothing.
    if (!any) {
      device_.setDepth(false, false);
      device_.setBlend(BlendMode::Transparent);
      device_.setCull(false);
      glUseProgram(solid_.id);
      glBindVertexArray(emptyVao_);
      any = true;
    }
    glUniform4f(solid_.loc("uColor"), o.color.r, o.color.g, o.color.b, clamp01(o.color.a));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
  }
}

// Draws the commands in their recorded order, which decides what lies on top as depth testing is
// off.
void GLBackend::drawCanvas(const Canvas& c, int w, int h, RenderStats& stats) {
  if (c.commands().empty()) return;
  device_.setDepth(false, false);
  device_.setBlend(BlendMode::Transparent);
  device_.setCull(false);
  glUseProgram(canvas_.id);
  glUniform2f(canvas_.loc("uScreen"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(canvas_.loc("uTex"), 0);
  glBindVertexArray(canvasVao_);
  glBindBuffer(GL_ARRAY_BUFFER, canvasVbo_);
  glBufferData(GL_ARRAY_BUFFER, c.vertices().size() * sizeof(CanvasVertex), c.vertices().data(),
               GL_STREAM_DRAW);
  // This goes to canvasIbo_ through the binding recorded in canvasVao_, so that vertex array must
  // be bound first.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, c.indices().size() * sizeof(uint32_t), c.indices().data(),
               GL_STREAM_DRAW);
  // An address no texture can have. Null is a valid command texture, so starting from null would
  // skip the bind for a first command without a texture.
  const Texture* bound = reinterpret_cast<const Texture*>(1);
  bool scissor = false;
  for (const CanvasCommand& cmd : c.commands()) {
    if (cmd.texture != bound) {
      device_.bindTexture(cmd.texture, 0);
      bound = cmd.texture;
    }
    if (cmd.clipped) {
      const Rect& r = cmd.clip;
      // Canvas rectangles count y down from the top, GL up from the bottom: in a window 1080 high,
      // a clip from y 100 to 150 starts at 930.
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
  // Left on, the last clip would also cut off the overlays drawn over the UI.
  if (scissor) glDisable(GL_SCISSOR_TEST);
}

}  // namespace

// Takes over the window whatever happens: on failure the half-built backend is destroyed, the
// window goes with it, and the caller gets null.
std::unique_ptr<RenderBackend> makeGLBackend(std::unique_ptr<Window> window) {
  // Read before the move, since `window` is null afterwards and the error message still needs the
  // text.
  std::string description = window->contextDescription();
  auto b = std::make_unique<GLBackend>(std::move(window));
  if (!b->init()) {
    log::error("the OpenGL renderer could not start on {}", description);
    return nullptr;
  }
  return b;
}

}  // namespace sl
