// The 2D draw list: quads batched into runs of one texture, clip and order.
#include "platform/render/canvas.h"

#include <algorithm>

namespace sl {

// Takes the inner edges of the two rectangles. The size is held at zero or more, so rectangles
// that do not meet give an empty result rather than a negative width. For example, spans 0..10 and
// 20..30 give x0 = 20, x1 = 10 and a width of 0.
Rect Rect::intersect(const Rect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Clamping first keeps a channel above 1 from spilling into its neighbour; adding 0.5 rounds to
// nearest. Color{1, 0.5, 0, 1} becomes bytes 255, 128, 0, 255, packed as 0xFF0080FF.
uint32_t Canvas::packColor(Color c) {
  auto b = [](float v) { return static_cast<uint32_t>(clamp01(v) * 255.f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

Canvas::Canvas() {
  // Room for a busy HUD; grows once if a screen needs more, then stays.
  vertices_.reserve(16384);
  // Six indices per quad against four vertices: both reserves hold 4096 quads.
  indices_.reserve(24576);
  commands_.reserve(512);
  clips_.reserve(16);
}

// Storing the intersection means the top entry alone is the effective clip. If it comes out empty
// it still counts as clipping, so draws are dropped until the matching pop.
void Canvas::pushClip(const Rect& r) { clips_.push_back(clips_.empty() ? r : clips_.back().intersect(r)); }

void Canvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

// Returns the run to append to, opening a new one when the state differs. With scissor set the
// clip stack must not be empty. The index check requires the last command to end where the next
// indices go, which also stops a run being extended wrongly after sort() has moved commands.
CanvasCommand& Canvas::commandFor(const Texture* texture, bool scissor) {
  if (!commands_.empty()) {
    CanvasCommand& last = commands_.back();
    // Runs extend while nothing that the back end would switch changes.
    if (last.texture == texture && last.order == order_ && last.clipped == scissor &&
        (!scissor || last.clip == clips_.back()) && last.firstIndex + last.indexCount == indices_.size())
      return last;
  }
  CanvasCommand c;
  c.texture = texture;
  c.clipped = scissor;
  if (scissor) c.clip = clips_.back();
  c.order = order_;
  c.sequence = sequence_++;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  commands_.push_back(c);
  return commands_.back();
}

void Canvas::emit(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, Color color,
                  const Texture* texture, bool scissor) {
  // Must come before the indices are pushed, since a new command takes its firstIndex from the
  // current index count. The reference stays valid because nothing is added to commands_ before
  // indexCount is updated.
  CanvasCommand& cmd = commandFor(texture, scissor);
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  uint32_t c = packColor(color);
  for (int i = 0; i < 4; ++i) vertices_.push_back({p[i], uv[i], c});
  // Two triangles sharing the diagonal from corner 0 to corner 2. A second quad has base 4 and
  // gets 4, 5, 6, 4, 6, 7.
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
  cmd.indexCount += 6;
}

void Canvas::drawQuad(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, Color color,
                      const Texture* texture) {
  if (color.a <= 0) return;
  // Free corners cannot be trimmed as a rectangle can, so a clipped quad goes out with a scissor
  // and starts a new run when the clip differs.
  if (clipping() && clip().empty()) return;
  emit(p, uv, color, texture, clipping());
}

void Canvas::drawRect(const Rect& r, Color color, const Texture* texture, const Rect& uv) {
  if (r.empty() || color.a <= 0) return;
  // Axis-aligned rectangles are clipped here rather than by the back end's
  // scissor, so clipped and unclipped quads share one run.
  Rect q = r;
  Rect t = uv;
  if (clipping()) {
    q = r.intersect(clip());
    if (q.empty()) return;
    // Texture units per pixel; the empty check above rules out division by zero. A 100 pixel wide
    // rectangle with its left half clipped away has sx = 0.01, so its u range becomes 0.5..1. A
    // negative uv height, as used to flip a picture, works the same way.
    float sx = uv.w / r.w, sy = uv.h / r.h;
    t = {uv.x + (q.x - r.x) * sx, uv.y + (q.y - r.y) * sy, q.w * sx, q.h * sy};
  }
  emit({Vec2{q.x, q.y}, {q.right(), q.y}, {q.right(), q.bottom()}, {q.x, q.bottom()}},
       {Vec2{t.x, t.y}, {t.right(), t.y}, {t.right(), t.bottom()}, {t.x, t.bottom()}}, color, texture, false);
}

void Canvas::drawSprite(const Sprite& s, const Rect& r, Color color, float borderScale) {
  const Texture* tex = s.texture.get();
  // A sprite of unknown pixel size cannot be sliced, because the border uvs below are divided by
  // that size.
  if (!s.sliced() || s.size.x <= 0 || s.size.y <= 0) {
    drawRect(r, color, tex, s.uv);
    return;
  }
  // Margins on screen, shrunk evenly when the rectangle is smaller than both.
  float l = s.border.x * borderScale, t = s.border.y * borderScale;
  float rr = s.border.z * borderScale, b = s.border.w * borderScale;
  // Example: margins of 20 and 20 in a width of 30 give k = 0.75 and become 15 and 15. The middle
  // column then has no width, and drawRect skips it.
  if (l + rr > r.w && l + rr > 0) {
    float k = r.w / (l + rr);
    l *= k;
    rr *= k;
  }
  if (t + b > r.h && t + b > 0) {
    float k = r.h / (t + b);
    t *= k;
    b *= k;
  }
  // Screen edges use the scaled margins while the uv edges use the sprite's own border pixels, so
  // a corner shows its full artwork even when it is drawn smaller.
  const float xs[4] = {r.x, r.x + l, r.right() - rr, r.right()};
  const float ys[4] = {r.y, r.y + t, r.bottom() - b, r.bottom()};
  float du = s.uv.w / s.size.x, dv = s.uv.h / s.size.y;
  const float us[4] = {s.uv.x, s.uv.x + s.border.x * du, s.uv.right() - s.border.z * du, s.uv.right()};
  const float vs[4] = {s.uv.y, s.uv.y + s.border.y * dv, s.uv.bottom() - s.border.w * dv, s.uv.bottom()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      drawRect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, color, tex,
               {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
}

void Canvas::drawGlyph(Font& font, char32_t cp, Vec2 pen, Color color, float scale) {
  const Glyph& g = font.glyph(cp);
  // Glyphs without a quad, such as spaces, draw nothing; drawText still moves the pen by their
  // advance.
  if (g.size.x <= 0) return;
  drawRect({pen.x + g.offset.x * scale, pen.y + g.offset.y * scale, g.size.x * scale, g.size.y * scale},
           color, font.texture().get(), g.uv);
}

Vec2 Canvas::drawText(Font& font, std::string_view s, Vec2 pen, Color color, float scale) {
  float left = pen.x;
  char32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t cp = utf8Next(s, i);
    if (cp == '\n') {
      pen = {left, pen.y + font.lineHeight() * scale};
      // Prevents kerning between the last glyph of one line and the first of the next.
      prev = 0;
      continue;
    }
    if (prev) pen.x += font.kerning(prev, cp) * scale;
    drawGlyph(font, cp, pen, color, scale);
    pen.x += font.glyph(cp).advance * scale;
    prev = cp;
  }
  return pen;
}

int Canvas::addPainter(std::function<void(Canvas&)> paint, int order) {
  int id = nextPainterId_++;
  painters_.push_back({id, order, std::move(paint)});
  // Sorting during runPainters would move entries under its loop index, so it is put off until the
  // loop ends.
  if (!painting_) sortPainters();
  return id;
}

void Canvas::removePainter(int id) {
  for (Painter& p : painters_)
    if (p.id == id) p.paint = nullptr;  // erased after painting; a painter may remove itself
  if (!painting_) std::erase_if(painters_, [](const Painter& p) { return !p.paint; });
}

void Canvas::sortPainters() {
  // A stable sort keeps painters of equal order in the order they were added.
  std::stable_sort(painters_.begin(), painters_.end(),
                   [](const Painter& a, const Painter& b) { return a.order < b.order; });
}

void Canvas::runPainters() {
  // Painters added meanwhile run from the next frame (the count is taken first).
  painting_ = true;
  size_t n = painters_.size();
  for (size_t i = 0; i < n; ++i)
    if (painters_[i].paint) painters_[i].paint(*this);
  painting_ = false;
  std::erase_if(painters_, [](const Painter& p) { return !p.paint; });
  if (painters_.size() != n) sortPainters();
}

void Canvas::sort() {
  std::sort(commands_.begin(), commands_.end(), [](const CanvasCommand& a, const CanvasCommand& b) {
    // Sequence numbers are unique within a frame, so the result is fully determined although
    // std::sort is not stable.
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
}

// Also drops clips left without a pop and resets the order, so state does not leak into the next
// frame. Painters stay registered.
void Canvas::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
  order_ = 0;
  sequence_ = 0;
}

// The caller must ensure i < s.size(). Every path moves i forward, so a decoding loop ends even on
// malformed text.
char32_t utf8Next(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte's high bits give the number of continuation bytes. A stray continuation byte
  // matches no pattern and is treated as malformed.
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 0;
  if (extra == 0 || i + extra >= s.size()) {  // a lead byte with too few bytes after it
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. Bytes C3 A9
  // give 3, then (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3f >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = static_cast<unsigned char>(s[i + k]);
    // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh on the next
    // call.
    if ((n & 0xc0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3f);
  }
  i += extra + 1;
  return cp;
}

}  // namespace sl
