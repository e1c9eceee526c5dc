// The GL device: programs for the API in use, the GPU side of textures and
// meshes (uploaded when new or changed, freed when their owners are gone), and
// blend, depth and cull state set only when it changes.
#include "platform/render/gl_device.h"

#include <epoxy/gl.h>

#include <cstring>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/render/image_io.h"

namespace sl {

// The header holds GL names and sizes as plain integers.
static_assert(std::is_same_v<GLuint, unsigned> && std::is_same_v<GLint, int> && std::is_same_v<GLsizei, int>);

namespace {

// Starts at 0 and is incremented before use, so the first device gets 1 and 0 stays free to mean
// none. GL names are small integers that a new context hands out again, so a handle means
// something only together with the generation that made it.
uint32_t g_generation = 0;  // counts GL devices made in this process
uint32_t g_live = 0;        // generation of the live one (0: none)

// Installed by init as the texture release hook. Without the generation check, a texture that
// outlives its device would delete whatever object holds the same number in the next context.
void releaseTexture(const Texture& t) {
  if (g_live == 0 || t.gpuContext != g_live) return;  // made by a context that is gone
  GLuint h = t.gpuHandle, fb = t.gpuFramebuffer, rb = t.gpuDepth;
  if (h) glDeleteTextures(1, &h);
  if (fb) glDeleteFramebuffers(1, &fb);
  if (rb) glDeleteRenderbuffers(1, &rb);
}

}  // namespace

#pragma pack(push, 1)
// Packed layout sent to the GPU as is: 36 bytes, with pos at 0, normal at 12, color at 24 and uv
// at 28. The attribute pointers in mesh() take their offsets from here, so a new field also needs
// an attribute there.
struct GLDevice::Vertex {
  float pos[3];
  float normal[3];
  uint8_t color[4];
  float uv[2];
};
#pragma pack(pop)

// Asks GL by name on each call. The result is -1 when the linked program has no such active
// uniform, and glUniform calls ignore that location.
int GLProgram::loc(const char* name) const { return glGetUniformLocation(id, name); }

GLDevice::GLDevice() = default;

// Needs a current GL context, since it queries and sets GL state directly.
void GLDevice::init(bool gles) {
  gles_ = gles;
  context_ = ++g_generation;
  g_live = context_;
  setTextureReleaseHook(&releaseTexture);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, hence the check before the name search.
  softwareGpu_ = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                              std::strstr(renderer, "SwiftShader"));
  // GL's default is counter-clockwise; with that, culling would drop the visible side of each
  // mesh.
  glFrontFace(GL_CW);  // meshes are clockwise seen from the front
  glCullFace(GL_BACK);
  // Equal depth passes too, so the same geometry can be drawn again over itself in a later pass.
  glDepthFunc(GL_LEQUAL);
  // Rows are tightly packed. With GL's default of 4, an R8 texture 5 pixels wide would be read as
  // 8 bytes per row and come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  scratch_.reserve(65536);
}

// The context must still be current here. Slots already emptied by sweepMeshes hold zero names and
// are skipped.
GLDevice::~GLDevice() {
  for (GpuMesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
  }
  // If a newer device has been initialised since, the hook and g_live belong to it and must be
  // left alone.
  if (g_live == context_) {
    // Textures still alive keep stale handles; the generation check ignores them.
    g_live = 0;
    setTextureReleaseHook(nullptr);
  }
}

// Returns the program name, or 0 after logging the failure. Both stages share one header, and GLSL
// wants #version first, so the sources passed in must not carry their own.
unsigned GLDevice::compile(const char* vs, const char* fs, const char* defines, const char* name) {
  std::string header = gles_ ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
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
  // A shader attached to a program is only marked for deletion, so it lives until the program
  // itself is deleted.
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

// ---- textures and meshes -----------------------------------------------------------

void GLDevice::upload(const Texture& t) {
  // A handle from an earlier context counts as no handle at all.
  bool fresh = t.gpuContext != context_ || !t.gpuHandle;
  if (!fresh && t.gpuVersion == t.version()) return;
  if (fresh) {
    GLuint h = 0;
    glGenTextures(1, &h);
    t.gpuHandle = h;
    t.gpuContext = context_;
    t.gpuFramebuffer = t.gpuDepth = 0;
    // Zero sizes make the size test below fail, so a new 256x128 texture takes the glTexImage2D
    // path that allocates storage. Later uploads of the same size reuse that storage.
    t.gpuWidth = t.gpuHeight = 0;
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  bool r8 = t.format() == TextureFormat::R8;
  GLenum internal = r8 ? GL_R8 : GL_RGBA8, format = r8 ? GL_RED : GL_RGBA;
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
  // A mipmap filter is chosen only when levels will be generated; without them the texture would
  // be incomplete and not sample properly.
  GLint min = o.mipmaps ? (o.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (r8) {
    // Coverage masks read as white with alpha, so one 2D shader serves all.
    GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    // Set one channel at a time because OpenGL ES 3.0 has no combined RGBA swizzle parameter; the
    // four enum values are consecutive.
    for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
  }
  // Must follow the level 0 upload, and is repeated on each one, since the smaller levels are
  // derived from it.
  if (o.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  t.gpuWidth = t.width();
  t.gpuHeight = t.height();
  t.gpuVersion = t.version();
}

// Creates the color texture, depth buffer and framebuffer on first use in this context; later
// calls return at once.
void GLDevice::ensureTarget(const Texture& t) {
  if (t.gpuContext == context_ && t.gpuFramebuffer) return;
  GLuint tex = 0, fb = 0, rb = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Null data allocates storage with undefined contents, so the target has to be cleared or fully
  // drawn before it is sampled.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mipmaps, and this texture has only level 0.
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
  // Only a warning: the names are still recorded below, so creation is not tried again on each
  // use.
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

// Null selects the shared white texture, so untextured draws can use the same shader. Render
// targets must not go through upload, which would overwrite what was drawn with CPU pixels.
void GLDevice::bindTexture(const Texture* t, int unit) {
  if (!t) t = Texture::white().get();
  if (t->isRenderTarget())
    ensureTarget(*t);
  else
    upload(*t);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, t->gpuHandle);
}

// Finds or creates the buffers for the item's mesh and refills them if its version changed.
// d.owner must share ownership of d.mesh, because the slot is recognised by comparing the two.
const GpuMesh& GLDevice::mesh(const DrawItem& d) {
  const Mesh& mesh = *d.mesh;
  GpuMesh* g = nullptr;
  // Slot numbers are index + 1, so 0 means not uploaded. The stored number is just a hint: it may
  // date from another device or a recycled slot, so the slot's owner must still be this very mesh.
  uint32_t slot = mesh.gpuHandle;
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
    // The vertex array records this binding, so it has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (void*)offsetof(Vertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
  }
  if (g->version != mesh.version()) {
    const MeshData& m = mesh.data();
    // Shared by all meshes; resizing keeps the capacity, so repeated uploads rarely allocate.
    scratch_.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
      Vertex& v = scratch_[i];
      const Vec3& p = m.positions[i];
      // Normals, colors and uvs may be missing or shorter than positions; the gaps get defaults,
      // with normals pointing up.
      Vec3 n = i < m.normals.size() ? m.normals[i] : kUp;
      Color c = i < m.colors.size() ? m.colors[i] : Color{};
      Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0};
      v = {{p.x, p.y, p.z},
           {n.x, n.y, n.z},
           {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)},
           {uv.x, uv.y}};
    }
    GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Brings back the mesh's own index buffer binding, which the index uploads below write to. The
    // vertex buffer binding is not part of that state and is bound separately.
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, scratch_.size() * sizeof(Vertex), scratch_.data(), usage);
    const std::vector<uint32_t>& indices = d.chunkedIndices ? *d.chunkedIndices : m.indices;
    // With 65536 vertices the highest index is 65535, which still fits 16 bits; one more vertex
    // needs 32-bit indices. Draw calls must pick the index type from this flag.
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
  return *g;
}

void GLDevice::sweepMeshes() {
  // Buffers of meshes nobody holds any more.
  for (size_t i = 0; i < meshes_.size(); ++i) {
    GpuMesh& g = meshes_[i];
    // A zero vao marks a slot that is already free; skipping it keeps the slot from entering the
    // free list twice.
    if (!g.vao || !g.owner.expired()) continue;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    // The entry is emptied, not erased, because live meshes hold slot numbers that must not shift.
    g = GpuMesh{};
    freeMeshSlots_.push_back(static_cast<uint32_t>(i + 1));
  }
}

// The framebuffer is bound only as a side effect of creation, so callers bind the returned name
// themselves.
unsigned GLDevice::targetFramebuffer(const Texture& t) {
  ensureTarget(t);
  return t.gpuFramebuffer;
}

void GLDevice::endFrame() {
  // Sweeping walks each slot, so it runs on every 120th frame, about every two seconds at 60
  // frames per second.
  if (++frames_ % 120 == 0) sweepMeshes();
}

// ---- state -------------------------------------------------------------------------

void GLDevice::setBlend(BlendMode b) {
  int v = static_cast<int>(b);
  if (v == blend_) return;
  blend_ = v;
  if (b == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  // Adds light and leaves destination alpha as it was: 0.8 at alpha 0.5 over 0.3 gives 0.7. The
  // normal mode below weights source alpha by one, so 0.5 over 0.5 gives 0.75 coverage, which
  // matters when drawing into a transparent target.
  if (b == BlendMode::Additive)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Test and write are tracked apart. The write mask also governs depth clears, so writing must be
// on when depth is cleared; with the test off, GL writes no depth whatever the mask says.
void GLDevice::setDepth(bool test, bool write) {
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

void GLDevice::setCull(bool cull) {
  if (int(cull) == cull_) return;
  cull_ = cull;
  if (cull)
    glEnable(GL_CULL_FACE);
  else
    glDisable(GL_CULL_FACE);
}

// Reads the window's framebuffer and leaves it bound, so a caller drawing to a target must bind
// that again. Returns what writePng reports.
bool GLDevice::saveScreenshot(const std::string& path, int w, int h) {
  // Widened before multiplying so the byte count is not computed in int.
  readback_.resize(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
  // GL's rows run bottom to top; PNG's top to bottom. The window has no
  // meaningful alpha: store it opaque.
  std::vector<uint8_t> flipped(readback_.size());
  size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[y * row], &readback_[(h - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return writePng(path, w, h, flipped.data());
}

}  // namespace sl
