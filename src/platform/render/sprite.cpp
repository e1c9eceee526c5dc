// Sprites: atlases from designer data and the generated panel shapes.
#include <cmath>
#include <map>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/render/canvas.h"

namespace sl {

// Turns pixel rectangles into sprites with normalised texture coordinates, either read from a JSON
// atlas or generated as white shapes with varying alpha. Lookups by path go through find(), which
// loads the atlas on demand and then searches it by name. Loaded atlases and generated shapes sit
// in static caches for the rest of the run, so the sprite pointers and references handed out stay
// usable.
SpriteAtlas::SpriteAtlas(std::shared_ptr<Texture> texture, std::string name)
    : texture_(std::move(texture)), name_(std::move(name)) {}

// Divides by the texture size: in a 256x128 image the rectangle 64, 32, 32, 32 gets uv 0.25, 0.25,
// 0.125, 0.25. Adding a name again replaces the earlier sprite.
void SpriteAtlas::add(const std::string& name, const Rect& px, Vec4 border) {
  Sprite s;
  s.texture = texture_;
  float w = static_cast<float>(texture_ ? texture_->width() : 1);
  float h = static_cast<float>(texture_ ? texture_->height() : 1);
  s.uv = {px.x / w, px.y / h, px.w / w, px.h / h};
  s.size = {px.w, px.h};
  s.border = border;
  s.name = name;
  sprites_[name] = std::move(s);
}

const Sprite* SpriteAtlas::sprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::load(const std::string& relative) {
  static std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
  // Creates an empty entry at once. If loading throws, it stays null, so the next call tries the
  // file again.
  auto& a = atlases[relative];
  if (a) return a;
  std::string file = relative + ".json";
  Json j = Assets::loadJson(file);
  if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
    throw DataError::at(file, "", "texture", "expected the atlas image's path");
  auto atlas = std::make_shared<SpriteAtlas>(
      Texture::loadShared(j["texture"].get<std::string>(), TextureOptions{true, false, true}), relative);
  auto numbers = [&](const Json& v, int n, const std::string& field) {
    if (!v.is_array() || static_cast<int>(v.size()) != n)
      throw DataError::at(file, "", field, "expected " + std::to_string(n) + " numbers");
    Vec4 out{0};
    for (int i = 0; i < n; ++i) {
      std::string problem = readNumber(v[i], out[i], {0, 16384});  // texture pixels
      if (!problem.empty()) throw DataError::at(file, "", field, problem);
    }
    return out;
  };
  // Held in a named value: a temporary's items() would outlive the temporary.
  const Json sprites = j.value("sprites", Json::object());
  if (!sprites.is_object()) throw DataError::at(file, "", "sprites", "expected an object of named sprites");
  for (auto& [name, s] : sprites.items()) {
    if (!s.is_object()) throw DataError::at(file, "", "sprites." + name, "expected {\"rect\": [x, y, w, h]}");
    // A missing rect arrives as a null value and fails the array check, so the error names the
    // exact field.
    Vec4 r = numbers(s.value("rect", Json()), 4, "sprites." + name + ".rect");
    Vec4 b = s.contains("border") ? numbers(s["border"], 4, "sprites." + name + ".border") : Vec4{0};
    atlas->add(name, {r.x, r.y, r.z, r.w}, b);
  }
  // Stored only after every sprite has been read, so a half-filled atlas is not cached.
  a = atlas;
  return a;
}

// Splits at the last slash: "ui/icons/star" looks for "star" in the atlas "ui/icons". A missing
// slash, file or sprite gives null, but a malformed atlas still throws.
const Sprite* SpriteAtlas::find(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  std::string atlasName = path.substr(0, slash);
  if (!Assets::exists(atlasName + ".json")) return nullptr;
  return load(atlasName)->sprite(path.substr(slash + 1));
}

namespace {
// Coverage of a pixel by a shape given its signed distance (pixels, negative inside).
uint8_t coverage(float d) { return static_cast<uint8_t>(std::clamp(0.5f - d, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

const Sprite& Sprite::roundedRect(int radius) {
  static std::map<int, Sprite> cache;
  radius = std::clamp(radius, 1, 128);
  // std::map keeps its elements in place as it grows, so references returned earlier stay valid
  // when other radii are added.
  auto& s = cache[radius];
  if (s.texture) return s;
  // Corners plus a 2-pixel stretchable middle.
  int n = radius * 2 + 2;
  std::vector<uint8_t> px(size_t(n) * n * 4, 255);
  float r = static_cast<float>(radius);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The nearest point of the inner core, so the distance to it less the radius is the signed
      // distance to the outline. At radius 1, pixel 0,0 gives about -0.29 and alpha 202.
      float cx = std::clamp(x + 0.5f, r, n - r), cy = std::clamp(y + 0.5f, r, n - r);
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r;
      px[(size_t(y) * n + x) * 4 + 3] = coverage(d);
    }
  s.texture = Texture::create(n, n, std::move(px), TextureFormat::RGBA8, TextureOptions{false, false, true});
  s.size = {float(n), float(n)};
  // Borders equal to the radius keep the corners out of the stretched area: radius 8 makes an
  // 18-pixel image with 2 pixels between them.
  s.border = {r, r, r, r};
  s.name = "roundedRect" + std::to_string(radius);
  return s;
}

const Sprite& Sprite::softDisc() {
  static Sprite s;
  if (s.texture) return s;
  constexpr int n = 64;
  std::vector<uint8_t> px(size_t(n) * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      // Falls from the centre to zero at the rim, and the clamp keeps the corners, which lie
      // beyond distance 1, at zero. Squaring softens the edge: halfway out, alpha is 63 rather
      // than 127.
      float t = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      px[(size_t(y) * n + x) * 4 + 3] = static_cast<uint8_t>(t * t * 255.f);
    }
  s.texture = Texture::create(n, n, std::move(px), TextureFormat::RGBA8, TextureOptions{true, false, true});
  s.size = {float(n), float(n)};
  s.name = "softDisc";
  return s;
}

}  // namespace sl
