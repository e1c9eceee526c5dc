// The 2D layer drawn over the 3D picture: a draw list of textured, coloured quads
// in screen pixels that the UI fills every frame, the fonts that lay out text
// (UTF-8, DejaVu Sans by default) and sprites cut from an atlas (9-slice
// borders for rounded panels). Everything here works headless: the null
// renderer keeps the same draw list, metrics and atlases, it only never draws.
//
// Coordinates: pixels of the window (or of the --size when headless), origin at
// the top-left corner, x to the right, y DOWN. The UI scales its reference
// resolution to screenSize() itself; ask fonts for their size in screen pixels
// so that text stays crisp.
//
// One frame: the renderer draws the list after the 3D cameras and then clears
// it, so anything pushed during the frame (update, lateUpdate, or a painter
// callback, which runs at the start of rendering) appears once. Commands draw in
// ascending `order`; within one order, in the order they were pushed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace sl {

// An axis-aligned rectangle: x, y of the top-left corner, then width, height.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  // The overlap of two rectangles (zero size when they do not meet).
  Rect intersect(const Rect& o) const;
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

// ---- sprites ----------------------------------------------------------------

// A picture cut from a texture. `uv` is the part of the texture in 0..1 texture
// coordinates (v down, as the PNG's rows); `size` its size in pixels;
// `border` the 9-slice margins in pixels (left, top, right, bottom): corners keep
// their size, edges stretch one way, the centre both. A zero border stretches
// the whole picture.
struct Sprite {
  std::shared_ptr<Texture> texture;  // null draws plain colour
  Rect uv{0, 0, 1, 1};
  Vec2 size{0, 0};
  Vec4 border{0, 0, 0, 0};
  std::string name;

  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
  // A white rounded rectangle of the given corner radius (pixels), 9-sliced, for
  // panels and buttons tinted by colour. Shared per radius.
  static const Sprite& roundedRect(int radius);
  // A soft white disc fading to transparent at its rim (glows, dots).
  static const Sprite& softDisc();
};

// Sprites of one atlas image, described by assets/<name>.json:
//   {"texture": "ui/icons.png", "sprites": {"coin": {"rect": [x, y, w, h],
//    "border": [l, t, r, b]}, ...}}   (pixels, border optional)
class SpriteAtlas {
 public:
  // Loads (once, then shared) assets/<relative>.json; DataError on bad data.
  static std::shared_ptr<SpriteAtlas> load(const std::string& relative);
  // "atlas/sprite", e.g. "ui/icons/coin" = sprite "coin" of assets/ui/icons.json.
  // Null when either part is unknown.
  static const Sprite* find(const std::string& atlasAndSprite);

  // Builds an atlas from a texture and named pixel rectangles (tools, tests).
  SpriteAtlas(std::shared_ptr<Texture> texture, std::string name = {});
  void add(const std::string& name, const Rect& pixels, Vec4 border = {0, 0, 0, 0});
  const Sprite* sprite(const std::string& name) const;  // null when absent
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const std::unordered_map<std::string, Sprite>& sprites() const { return sprites_; }

 private:
  std::shared_ptr<Texture> texture_;
  std::string name_;
  std::unordered_map<std::string, Sprite> sprites_;
};

// ---- fonts --------------------------------------------------------------------

// One glyph at a font's pixel size. The pen sits on the baseline; the glyph's
// quad spans pen + offset .. pen + offset + size (offset.y is negative above
// the baseline, since y runs down).
struct Glyph {
  float advance = 0;  // pen movement to the next glyph, pixels
  Vec2 offset{0, 0};  // top-left of the quad from the pen
  Vec2 size{0, 0};    // quad size, pixels (0 for spaces)
  Rect uv;            // in the font's atlas texture
};

// A TrueType face rasterised at one pixel size into a growing atlas; glyphs
// are rasterised the first time they are asked for.
class Font {
 public:
  // The default face (assets/fonts/DejaVuSans.ttf) at `pixelSize`, shared.
  static std::shared_ptr<Font> get(int pixelSize);
  // Another face under assets/ at `pixelSize`, shared; DataError when missing.
  static std::shared_ptr<Font> get(const std::string& relative, int pixelSize);

  int pixelSize() const { return pixelSize_; }
  float ascent() const { return ascent_; }          // above the baseline, positive
  float descent() const { return descent_; }        // below the baseline, positive
  float lineHeight() const { return lineHeight_; }  // baseline to baseline
  // A glyph (the replacement box for code points the face lacks).
  const Glyph& glyph(char32_t codePoint);
  // Extra advance between two glyphs (usually small and negative).
  float kerning(char32_t left, char32_t right) const;
  // Width of one line of UTF-8 text in pixels, kerning included; stops at '\n'.
  float measure(std::string_view utf8);
  // The atlas the glyph uvs refer to (R8: white with coverage as alpha).
  const std::shared_ptr<Texture>& texture() const { return atlas_; }

  Font(std::shared_ptr<const std::vector<uint8_t>> fileData, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  bool rasterise(char32_t cp, Glyph& out);
  void grow();

  struct Face;  // stb_truetype state
  std::unique_ptr<Face> face_;
  int pixelSize_ = 0;
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  std::shared_ptr<Texture> atlas_;
  std::array<Glyph, 128> ascii_{};
  std::array<bool, 128> asciiReady_{};
  std::unordered_map<char32_t, Glyph> others_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;  // shelf packer
};

// Decodes the UTF-8 code point at `i` and moves `i` past it. Malformed bytes
// give U+FFFD and move one byte.
char32_t utf8Next(std::string_view s, size_t& i);

// ---- the draw list ------------------------------------------------------------

struct CanvasVertex {
  Vec2 pos;
  Vec2 uv;
  uint32_t color;  // RGBA8, red in the low byte
};

// A run of triangles sharing one texture, clip and order.
struct CanvasCommand {
  const Texture* texture = nullptr;  // null: plain colour
  Rect clip;                         // screen pixels; empty w/h = no clip
  bool clipped = false;
  int order = 0;
  uint32_t sequence = 0;  // push order, for stable sorting
  uint32_t firstIndex = 0, indexCount = 0;
};

class Canvas {
 public:
  Canvas();

  // Screen size in pixels; the renderer sets it each frame from the window.
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 s) { screenSize_ = s; }

  // State applied to everything pushed after it, until changed.
  void setOrder(int order) { order_ = order; }
  int order() const { return order_; }
  // Nested clip rectangles intersect; pop restores the previous one.
  void pushClip(const Rect& r);
  void popClip();
  bool clipping() const { return !clips_.empty(); }
  const Rect& clip() const { return clips_.back(); }

  // A rectangle of colour, textured when `texture` is given (uv in 0..1).
  void drawRect(const Rect& r, Color color, const Texture* texture = nullptr, const Rect& uv = {0, 0, 1, 1});
  // Any four corners (clockwise from the top-left on screen) with their uvs:
  // rotated images, filled bars, radial fills made of several quads.
  void drawQuad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color,
                const Texture* texture = nullptr);
  // A sprite stretched over `r`, 9-sliced when it has borders (the borders are
  // scaled by `borderScale`, e.g. the UI's canvas scale).
  void drawSprite(const Sprite& s, const Rect& r, Color color, float borderScale = 1);
  // One glyph at pen position `pen` (on the baseline), scaled.
  void drawGlyph(Font& font, char32_t codePoint, Vec2 pen, Color color, float scale = 1);
  // A line of UTF-8 text from `pen` (left end of the baseline); '\n' starts a
  // new line below. Returns the pen's end position.
  Vec2 drawText(Font& font, std::string_view utf8, Vec2 pen, Color color, float scale = 1);

  // Painters run at the start of each frame's rendering, by ascending order
  // (the UI system paints from here). Returns an id for removePainter.
  int addPainter(std::function<void(Canvas&)> paint, int order = 0);
  void removePainter(int id);
  void runPainters();

  // Draws are ready for the back end: commands sorted by (order, push order).
  void sort();
  const std::vector<CanvasCommand>& commands() const { return commands_; }
  const std::vector<CanvasVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Forgets this frame's draws (keeps the storage: no allocation next frame).
  void clear();

  static uint32_t packColor(Color c);

 private:
  CanvasCommand& commandFor(const Texture* texture, bool scissor);
  void emit(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, Color color, const Texture* texture,
            bool scissor);

  Vec2 screenSize_{1280, 720};
  int order_ = 0;
  std::vector<Rect> clips_;
  std::vector<CanvasVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<CanvasCommand> commands_;
  uint32_t sequence_ = 0;
  struct Painter {
    int id, order;
    std::function<void(Canvas&)> paint;
  };
  void sortPainters();
  std::vector<Painter> painters_;
  int nextPainterId_ = 1;
  bool painting_ = false;
};

}  // namespace sl
