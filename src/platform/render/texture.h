// Textures: pixels made in code or read from PNG, kept on the CPU side and
// uploaded by the renderer when their version changes (the null renderer never
// uploads). Render targets hold no pixels: a camera draws into them on the GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

enum class TextureFormat {
  RGBA8,  // 4 bytes a pixel, straight (not premultiplied) alpha
  R8,     // 1 byte a pixel, sampled as white with that alpha (font atlases, masks)
};

struct TextureOptions {
  bool mipmaps = true;  // trilinear filtering for textures seen at a slant (roads)
  bool repeat = true;   // false: clamp to edge (UI, atlases)
  bool linear = true;   // false: nearest texel (pixel art, data)
};

class Texture {
 public:
  // Pixels from code, rows top to bottom; `pixels` must hold w*h*bytesPerPixel.
  static std::shared_ptr<Texture> create(int width, int height, std::vector<uint8_t> pixels,
                                         TextureFormat format = TextureFormat::RGBA8,
                                         TextureOptions options = {});
  // assets/<relative> (PNG or anything stb_image reads), as RGBA8. Throws
  // DataError naming the file when it is missing or unreadable.
  static std::shared_ptr<Texture> load(const std::string& relative, TextureOptions options = {});
  // The same, shared: repeated loads of one file return one texture.
  static std::shared_ptr<Texture> loadShared(const std::string& relative, TextureOptions options = {});
  // A colour target with its own depth buffer for a camera (the mini-map).
  static std::shared_ptr<Texture> createRenderTarget(int width, int height);
  // Named render targets, created on first use, so a camera and the image that
  // shows its picture can meet by name in designer data.
  static std::shared_ptr<Texture> renderTarget(const std::string& name, int width = 256, int height = 256);
  // 1x1 opaque white: "no texture" for shaders that always sample.
  static const std::shared_ptr<Texture>& white();

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  const TextureOptions& options() const { return options_; }
  bool isRenderTarget() const { return renderTarget_; }
  int bytesPerPixel() const { return format_ == TextureFormat::R8 ? 1 : 4; }

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Editing the pixels: call markChanged() after so the renderer re-uploads.
  std::vector<uint8_t>& edit() { return pixels_; }
  void markChanged() { ++version_; }
  // Replaces the size and pixels (font atlases grow).
  void resize(int width, int height, std::vector<uint8_t> pixels);
  unsigned version() const { return version_; }

  // Renderer-owned GPU handles (opaque to the game).
  mutable uint32_t gpuHandle = 0;
  mutable uint32_t gpuFramebuffer = 0;
  mutable uint32_t gpuDepth = 0;
  mutable unsigned gpuVersion = 0;
  mutable int gpuWidth = 0, gpuHeight = 0;
  mutable uint32_t gpuContext = 0;  // which GL context the handles belong to

  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

 private:
  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA8;
  TextureOptions options_;
  bool renderTarget_ = false;
  std::vector<uint8_t> pixels_;
  unsigned version_ = 1;
};

// GPU resources of destroyed textures are freed by the renderer that made
// them; it installs this hook (none when headless).
using TextureReleaseHook = void (*)(const Texture& texture);
void setTextureReleaseHook(TextureReleaseHook hook);

}  // namespace sl
