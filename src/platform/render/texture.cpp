// Texture storage, PNG loading and named render targets.
#include "platform/render/texture.h"

#include <mutex>
#include <unordered_map>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/render/image_io.h"

namespace sl {

namespace {
// Owns the CPU side of textures and tells the renderer about changes through a version number. GPU
// handles are released through one global hook, called as a texture dies. File textures are shared
// only while somebody holds them, whereas named render targets last for the run.
TextureReleaseHook g_releaseHook = nullptr;
}  // namespace

void setTextureReleaseHook(TextureReleaseHook hook) { g_releaseHook = hook; }

Texture::~Texture() {
  // Textures that were never uploaded have no handles and skip the hook. Running in the destructor
  // body, it still sees the handles intact.
  if (g_releaseHook && (gpuHandle || gpuFramebuffer || gpuDepth)) g_releaseHook(*this);
}

std::shared_ptr<Texture> Texture::create(int width, int height, std::vector<uint8_t> pixels,
                                         TextureFormat format, TextureOptions options) {
  auto t = std::make_shared<Texture>();
  t->format_ = format;
  t->options_ = options;
  // Comes after the format is set, because resize() works out the byte count from it.
  t->resize(width, height, std::move(pixels));
  return t;
}

void Texture::resize(int width, int height, std::vector<uint8_t> pixels) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  pixels_ = std::move(pixels);
  // Short data (a caller's mistake) is padded rather than read past its end.
  pixels_.resize(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0xff);
  ++version_;
}

std::shared_ptr<Texture> Texture::load(const std::string& relative, TextureOptions options) {
  Image img = loadImage(Assets::path(relative).string());
  if (img.width == 0) throw DataError::at(relative, "", "", "cannot read the image: " + img.error);
  return create(img.width, img.height, std::move(img.rgba), TextureFormat::RGBA8, options);
}

std::shared_ptr<Texture> Texture::loadShared(const std::string& relative, TextureOptions options) {
  static std::unordered_map<std::string, std::weak_ptr<Texture>> cache;
  static std::mutex m;
  // Held during the load too, so two threads asking for one file cannot both read it.
  std::lock_guard lock(m);
  if (auto t = cache[relative].lock()) return t;
  auto t = load(relative, options);
  // A weak reference: the texture is freed with its last user, and a later call reads the file
  // again.
  cache[relative] = t;
  return t;
}

std::shared_ptr<Texture> Texture::createRenderTarget(int width, int height) {
  auto t = std::make_shared<Texture>();
  t->width_ = width > 0 ? width : 1;
  t->height_ = height > 0 ? height : 1;
  t->renderTarget_ = true;
  t->options_ = TextureOptions{false, false, true};
  return t;
}

std::shared_ptr<Texture> Texture::renderTarget(const std::string& name, int width, int height) {
  // Kept alive for the run: a camera and its inset may come and go with scenes.
  static std::unordered_map<std::string, std::shared_ptr<Texture>> targets;
  auto& t = targets[name];
  // The size counts only for the call that creates the target; later calls get the existing one
  // whatever they ask for.
  if (!t) t = createRenderTarget(width, height);
  return t;
}

const std::shared_ptr<Texture>& Texture::white() {
  static const std::shared_ptr<Texture> t =
      create(1, 1, {255, 255, 255, 255}, TextureFormat::RGBA8, TextureOptions{false, true, true});
  return t;
}

}  // namespace sl
