// Fonts: stb_truetype glyphs rasterised on demand into a shelf-packed atlas.
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/log.h"
#include "platform/render/canvas.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace sl {

namespace {
// Turns characters into glyphs with metrics and a place in a one-channel texture. Font::get hands
// out one shared Font per file and clamped size; glyph() looks a character up and, on its first
// use, has rasterise() draw it into the atlas at a pen that moves along rows. When the next row
// does not fit, grow() doubles the texture and corrects the coordinates stored so far. measure()
// asks glyph() for advances, so measuring text can also change the atlas.
constexpr int kAtlasWidth = 512;  // pixels; the atlas grows in height
constexpr int kMaxAtlasHeight = 4096;
constexpr int kPadding = 1;  // pixels between glyphs, for filtering
constexpr char32_t kReplacement = 0xFFFD;

std::shared_ptr<const std::vector<uint8_t>> readFontFile(const std::string& relative) {
  // The sizes of a font share one copy of its bytes. A missing file leaves a null entry, so a
  // later call tries to open it again.
  static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;
  auto& f = files[relative];
  if (f) return f;
  std::ifstream in(Assets::path(relative), std::ios::binary);
  if (!in) throw DataError::at(relative, "", "", "font file not found");
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
  f = bytes;
  return f;
}
}  // namespace

struct Font::Face {
  // stb_truetype keeps a pointer into these bytes instead of a copy, so they must live as long as
  // info.
  std::shared_ptr<const std::vector<uint8_t>> file;
  stbtt_fontinfo info;
  float scale = 1;
};

std::shared_ptr<Font> Font::get(int pixelSize) {
  // The default face by size without building a file-name key: the UI asks every frame.
  static std::array<std::shared_ptr<Font>, 257> fonts;
  static std::mutex m;
  // Clamped before indexing: the array has 257 slots, so sizes 4 to 256 index it directly.
  pixelSize = std::clamp(pixelSize, 4, 256);
  std::lock_guard lock(m);
  auto& f = fonts[pixelSize];
  if (!f) f = get("fonts/DejaVuSans.ttf", pixelSize);
  return f;
}

std::shared_ptr<Font> Font::get(const std::string& relative, int pixelSize) {
  static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts;
  static std::mutex m;
  std::lock_guard lock(m);
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto& f = fonts[{relative, pixelSize}];
  // If the constructor throws, the slot stays null and the next request tries again.
  if (!f) f = std::make_shared<Font>(readFontFile(relative), pixelSize);
  return f;
}

Font::Font(std::shared_ptr<const std::vector<uint8_t>> fileData, int pixelSize)
    : face_(std::make_unique<Face>()), pixelSize_(pixelSize) {
  face_->file = std::move(fileData);
  const unsigned char* data = face_->file->data();
  if (!stbtt_InitFont(&face_->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
    throw DataError("font data is not a TrueType font");
  face_->scale = stbtt_ScaleForPixelHeight(&face_->info, static_cast<float>(pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &asc, &desc, &gap);
  ascent_ = asc * face_->scale;
  // desc is negative below the baseline, hence the turned sign. With asc 1900, desc -500, gap 0
  // and scale 0.01, the ascent is 19, the descent 5 and the line height 24.
  descent_ = -desc * face_->scale;
  lineHeight_ = (asc - desc + gap) * face_->scale;
  int height = pixelSize <= 32 ? 256 : 512;
  atlas_ = Texture::create(kAtlasWidth, height, std::vector<uint8_t>(size_t(kAtlasWidth) * height, 0),
                           TextureFormat::R8, TextureOptions{false, false, true});
}

Font::~Font() = default;

const Glyph& Font::glyph(char32_t cp) {
  if (cp < 128) {
    if (!asciiReady_[cp]) {
      rasterise(cp, ascii_[cp]);
      asciiReady_[cp] = true;
    }
    return ascii_[cp];
  }
  auto it = others_.find(cp);
  if (it != others_.end()) return it->second;
  Glyph g;
  // A missing character shares the replacement's glyph and is not cached under its own code. The
  // recursion ends there, because the replacement itself is stored even when the font lacks it.
  if (!rasterise(cp, g) && cp != kReplacement) return glyph(kReplacement);
  return others_.emplace(cp, g).first->second;
}

bool Font::rasterise(char32_t cp, Glyph& out) {
  int index = stbtt_FindGlyphIndex(&face_->info, static_cast<int>(cp));
  if (index == 0 && cp != ' ' && cp != kReplacement) return false;
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(&face_->info, index, &adv, &lsb);
  out.advance = adv * face_->scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&face_->info, index, face_->scale, face_->scale, &x0, &y0, &x1, &y1);
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return true;  // a space
  if (penX_ + w + kPadding > kAtlasWidth) {
    penX_ = kPadding;
    penY_ += rowHeight_ + kPadding;
    rowHeight_ = 0;
  }
  while (penY_ + h + kPadding > atlas_->height()) {
    if (atlas_->height() >= kMaxAtlasHeight) {
      log::warn("font atlas full at {} px: glyph U+{:04X} not drawn", pixelSize_, static_cast<unsigned>(cp));
      // The advance is already set and the size is left alone, so text keeps its spacing around
      // the glyph that is not drawn.
      return true;
    }
    grow();
  }
  uint8_t* dst = atlas_->edit().data() + size_t(penY_) * kAtlasWidth + penX_;
  stbtt_MakeGlyphBitmap(&face_->info, dst, w, h, kAtlasWidth, face_->scale, face_->scale, index);
  atlas_->markChanged();
  out.offset = {static_cast<float>(x0), static_cast<float>(y0)};
  out.size = {static_cast<float>(w), static_cast<float>(h)};
  float aw = static_cast<float>(kAtlasWidth), ah = static_cast<float>(atlas_->height());
  out.uv = {penX_ / aw, penY_ / ah, w / aw, h / ah};
  penX_ += w + kPadding;
  rowHeight_ = std::max(rowHeight_, h);
  return true;
}

void Font::grow() {
  // Doubling the height halves every v; glyphs already handed out are fixed up.
  int oldH = atlas_->height(), newH = oldH * 2;
  std::vector<uint8_t> px(size_t(kAtlasWidth) * newH, 0);
  std::copy(atlas_->pixels().begin(), atlas_->pixels().end(), px.begin());
  atlas_->resize(kAtlasWidth, newH, std::move(px));
  // The width stays the same, so copied rows keep their place and u is unchanged. A glyph at row
  // 64 of 256 had v = 0.25; at height 512 it has 0.125.
  auto fix = [](Glyph& g) {
    g.uv.y *= 0.5f;
    g.uv.h *= 0.5f;
  };
  for (size_t i = 0; i < ascii_.size(); ++i)
    if (asciiReady_[i]) fix(ascii_[i]);
  for (auto& [cp, g] : others_) fix(g);
}

float Font::kerning(char32_t left, char32_t right) const {
  return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left), static_cast<int>(right)) *
         face_->scale;
}

float Font::measure(std::string_view s) {
  float x = 0;
  char32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = utf8Next(s, i);
    if (cp == '\n') break;
    if (prev) x += kerning(prev, cp);
    x += glyph(cp).advance;
    prev = cp;
  }
  return x;
}

}  // namespace sl
