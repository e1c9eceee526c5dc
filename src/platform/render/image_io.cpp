// stb_image and stb_image_write, compiled privately (static functions) so that
// other modules can use their own copies without clashing symbols.
#include "platform/render/image_io.h"

#include "platform/core/output_file.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace sl {

Image loadImage(const std::string& path) {
  Image img;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    img.error = stbi_failure_reason() ? stbi_failure_reason() : "unknown error";
    return img;
  }
  img.width = w;
  img.height = h;
  img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

bool writePng(const std::string& path, int width, int height, const uint8_t* rgba) {
  // Through OutputFile, so a full disk or a failed close is a failed save.
  OutputFile out;
  if (!out.open(path)) return false;
  auto sink = [](void* context, void* data, int size) {
    static_cast<OutputFile*>(context)->write(data, static_cast<size_t>(size));
  };
  bool encoded = stbi_write_png_to_func(sink, &out, width, height, 4, rgba, width * 4) != 0;
  return out.close() && encoded;
}

}  // namespace sl
