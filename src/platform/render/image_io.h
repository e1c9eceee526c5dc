// Reading and writing image files (stb_image, stb_image_write), for textures and
// screenshots. Internal to the render module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sl {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom
  std::string error;          // why width is 0
};

Image loadImage(const std::string& path);
// Writes RGBA8 rows (top to bottom) as PNG; false on failure.
bool writePng(const std::string& path, int width, int height, const uint8_t* rgba);

}  // namespace sl
