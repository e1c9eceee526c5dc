// The GL device under the back end's passes and sky: compiles programs for the
// API in use, keeps the GPU copies of textures and meshes, and caches blend,
// depth and cull state. GL names are plain integers here: no GL header needed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_internal.h"

namespace sl {

// A 0..1 channel as a rounded byte: vertex colours and generated textures.
inline uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.f + 0.5f); }

// A linked program; uniforms are looked up by name.
struct GLProgram {
  unsigned id = 0;
  int loc(const char* name) const;
};

// A mesh's vertex array and buffers, as last uploaded.
struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
  bool shortIndices = false;  // 16-bit: half the index reads
  unsigned version = 0;
};

class GLDevice {
 public:
  GLDevice();  // out of line: the upload vertex is the .cpp's own
  GLDevice(const GLDevice&) = delete;
  GLDevice& operator=(const GLDevice&) = delete;
  ~GLDevice();

  // Claims the textures' GPU handles for this context and sets the state no
  // pass changes. The context must be current.
  void init(bool gles);
  // A program from one vertex and one fragment source under the #version line
  // of the API (desktop GL 3.3 core or GL ES 3.0) and `defines`; 0 (with a
  // logged line naming it) on failure.
  unsigned compile(const char* vs, const char* fs, const char* defines, const char* name);

  // Uploads `t` when new or changed and binds it to `unit`; null binds white.
  void bindTexture(const Texture* t, int unit);
  // The framebuffer that draws into a render-target texture, made on first use.
  unsigned targetFramebuffer(const Texture& t);
  // The mesh's buffers, uploaded when new or changed; valid until the next call.
  const GpuMesh& mesh(const DrawItem& d);
  // After the swap: every 120 frames, frees the buffers of meshes nobody holds.
  void endFrame();

  void setBlend(BlendMode b);
  void setDepth(bool test, bool write);
  void setCull(bool cull);

  // Mesa's llvmpipe or softpipe, or SwiftShader. Such a GPU shades on worker
  // threads only from a flush on, and this thread waits for them at the swap:
  // flushing along the way lets them shade the first meshes while this thread
  // still sends the rest.
  bool softwareGpu() const { return softwareGpu_; }
  // Reads the window's back buffer and writes it as an opaque PNG.
  bool saveScreenshot(const std::string& path, int w, int h);

 private:
  struct Vertex;
  void upload(const Texture& t);
  void ensureTarget(const Texture& t);
  void sweepMeshes();

  bool gles_ = false;
  uint32_t context_ = 0;
  std::vector<GpuMesh> meshes_;
  std::vector<uint32_t> freeMeshSlots_;
  std::vector<Vertex> scratch_;
  std::vector<uint16_t> shortScratch_;
  std::vector<uint8_t> readback_;
  long frames_ = 0;
  bool softwareGpu_ = false;
  // Cached state (-1: unknown).
  int blend_ = -1, depthTest_ = -1, depthWrite_ = -1, cull_ = -1;
};

}  // namespace sl
