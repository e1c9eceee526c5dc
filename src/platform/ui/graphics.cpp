/*
 * Draws the UI's images and texts and reads their settings from scene data. paint() takes an
 * element's local rectangle, works out colour and geometry in canvas units, and converts to screen
 * positions only when it hands quads or glyphs to the canvas. Text goes through a cached step
 * first: markup is split into runs, the runs become glyphs with pen positions, and these are
 * rebuilt when a compared input changes. The font is loaded at the pixel size it will appear at,
 * so layout scales its measures back to canvas units.
 */
#include "platform/ui/graphics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_system.h"

namespace sl {

// ---- Graphic ----------------------------------------------------------------

void Graphic::readFields(FieldReader& r) {
  r.field("color", color);
  r.field("raycastTarget", raycastTarget);
}

// Looked up on each call and null when the object has no RectTransform, so the painting and layout
// code checks it.
RectTransform* Graphic::rect() const { return object().getComponent<RectTransform>(); }

// An alpha animation travels in x, where setAnimValue() picks it up again; other properties use
// all four components.
Vec4 Graphic::animValue(AnimProperty p) const {
  if (p == AnimProperty::Alpha) return Vec4(color.a);
  return {color.r, color.g, color.b, color.a};
}

void Graphic::setAnimValue(AnimProperty p, const Vec4& v) {
  if (p == AnimProperty::Alpha)
    color.a = v.x;
  else
    color = Color(v.x, v.y, v.z, v.w);
}

// Everything multiplies, so any factor of 0 hides the graphic: alpha 1 with fade 0.5 in a group of
// alpha 0.5 draws at 0.25.
Color Graphic::drawColor(const UIPaint& p) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * fade * p.alpha};
}

// ---- Image ------------------------------------------------------------------

namespace {

template <class E, size_t N>
E enumFromName(const Json& j, const std::pair<const char*, E> (&names)[N], FieldReader& r, const char* what) {
  // A number is taken as the enum's value, limited to 0..N-1, which relies on the enum counting up
  // from 0 with N values.
  if (j.is_number()) {
    int v = 0;
    if (!readNumber(j, v, {0, double(N - 1)}).empty()) r.fail(what, std::string("no such ") + what);
    return static_cast<E>(v);
  }
  if (!j.is_string()) r.fail(what, std::string("expected a ") + what + " name");
  std::string s = j.get<std::string>();
  for (auto& [n, e] : names)
    if (s == n) return e;
  // fail() must not return: no value follows it here.
  r.fail(what, std::string("unknown ") + what + " '" + s + "'");
}

template <class E, size_t N>
void enumField(FieldReader& r, const char* field, E& out, const std::pair<const char*, E> (&names)[N]) {
  // A field that is absent leaves `out` at its default.
  if (const Json* j = r.raw(field)) out = enumFromName(*j, names, r, field);
}

constexpr std::pair<const char*, ImageType> kImageTypes[] = {
    {"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}};
constexpr std::pair<const char*, FillOrigin> kFillOrigins[] = {{"left", FillOrigin::Left},
                                                               {"right", FillOrigin::Right}};
constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight}};
constexpr std::pair<const char*, HorizontalOverflow> kHOverflow[] = {
    {"wrap", HorizontalOverflow::Wrap}, {"overflow", HorizontalOverflow::Overflow}};
constexpr std::pair<const char*, VerticalOverflow> kVOverflow[] = {{"truncate", VerticalOverflow::Truncate},
                                                                   {"overflow", VerticalOverflow::Overflow}};

// The four corners on screen, clockwise from the top-left, of a local rectangle.
std::array<Vec2, 4> screenCorners(const UIPaint& p, const RectTransform& rt, const UIRect& r) {
  // Local y points up, so max.y is the top edge. The order matters to paint(), which reads sizes
  // and texture corners from it.
  return {p.toScreen(rt.canvasPoint({r.min.x, r.max.y})), p.toScreen(rt.canvasPoint(r.max)),
          p.toScreen(rt.canvasPoint({r.max.x, r.min.y})), p.toScreen(rt.canvasPoint(r.min))};
}

}  // namespace

void Image::readFields(FieldReader& r) {
  Graphic::readFields(r);
  if (const Json* s = r.raw("sprite")) {
    if (!s->is_string()) r.fail("sprite", "expected a sprite name");
    if (!setSprite(s->get<std::string>())) r.fail("sprite", "unknown sprite '" + s->get<std::string>() + "'");
  }
  enumField(r, "imageType", type, kImageTypes);
  enumField(r, "fillOrigin", fillOrigin, kFillOrigins);
  r.field("fillAmount", fillAmount);
  r.field("preserveAspect", preserveAspect);
}

// An empty name clears the sprite and counts as success. On failure the sprite is left null, not
// at its former value.
bool Image::setSprite(const std::string& name) {
  sprite = nullptr;
  if (name.empty()) return true;
  if (name.rfind("rounded:", 0) == 0) {
    // "rounded:R": corners of R pixels, 1..128.
    int radius = 0;
    const char* end = name.data() + name.size();
    // The number starts after the 8 characters of "rounded:". Testing `p != end` refuses trailing
    // text, so "rounded:12px" fails instead of passing as 12.
    auto [p, ec] = std::from_chars(name.data() + 8, end, radius);
    if (ec != std::errc() || p != end || radius < 1 || radius > 128) return false;
    sprite = &Sprite::roundedRect(radius);
    return true;
  }
  if (name == "disc") {
    sprite = &Sprite::softDisc();
    return true;
  }
  sprite = SpriteAtlas::find(name);
  return sprite != nullptr;
}

void Image::paint(UIPaint& p) {
  RectTransform* rt = rect();
  if (!rt) return;
  Color c = drawColor(p);
  if (c.a <= 0) return;
  UIRect r = rt->localRect();
  // Without a sprite the texture area is the whole unit square, and `tex` below stays null.
  Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
  if (type == ImageType::Filled) {
    // Cuts the rectangle and the texture area by the same share, so the picture is cropped and not
    // squeezed. At 0.25 of a 200-unit width 50 units remain.
    float f = std::clamp(fillAmount, 0.f, 1.f);
    if (f <= 0) return;
    float w = r.size().x * f;
    if (fillOrigin == FillOrigin::Left) {
      r.max.x = r.min.x + w;
      uv.w *= f;
    } else {
      r.min.x = r.max.x - w;
      // Uses the full uv.w, so it has to come before the line that shrinks it. At 0.25 from the
      // right, the texture starts three quarters of the way across.
      uv.x += uv.w * (1 - f);
      uv.w *= f;
    }
  } else if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
    // Shrinks the box around its centre to the sprite's proportions. A square sprite in a 200 x
    // 100 box: 2 > 1, so the height decides and it draws at 100 x 100.
    Vec2 s = r.size();
    float aspect = sprite->size.x / sprite->size.y;
    Vec2 fit = s.x / s.y > aspect ? Vec2(s.y * aspect, s.y) : Vec2(s.x, s.x / aspect);
    Vec2 mid = r.center();
    r = {mid - fit * 0.5f, mid + fit * 0.5f};
  }
  const Texture* tex = sprite ? sprite->texture.get() : nullptr;
  auto corners = screenCorners(p, *rt, r);
  const Affine2& m = rt->toCanvas();
  // Upright, unflipped elements can be drawn as plain rectangles; rotated or mirrored ones need
  // the general quad below.
  if (m.axisAligned() && m.a > 0 && m.d > 0) {
    // Screen y grows downwards, so bottom-right minus top-right gives a positive height.
    Rect sr{corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[2].y - corners[1].y};
    if (type == ImageType::Sliced && sprite && sprite->sliced())
      p.canvas.drawSprite(*sprite, sr, c, p.scale() * m.a);
    else
      p.canvas.drawRect(sr, c, tex, uv);
    return;
  }
  // Same clockwise order from the top-left as `corners`; a different order would twist or mirror
  // the texture.
  std::array<Vec2, 4> uvs = {Vec2(uv.x, uv.y), Vec2(uv.x + uv.w, uv.y), Vec2(uv.x + uv.w, uv.y + uv.h),
                             Vec2(uv.x, uv.y + uv.h)};
  p.canvas.drawQuad(corners, uvs, c, tex);
}

// ---- rich text ----------------------------------------------------------------

namespace {
// Takes exactly 6 digits, or 8 with alpha last, and leaves `out` alone on failure. "ff800080"
// splits into colour ff8000 and alpha 0x80 / 255, about 0.5.
bool parseHexColor(std::string_view s, Color& out) {
  if (s.size() != 6 && s.size() != 8) return false;
  unsigned v = 0;
  for (char ch : s) {
    int d = ch >= '0' && ch <= '9'   ? ch - '0'
            : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
            : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                     : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = s.size() == 6 ? Color::fromHex(v) : Color::fromHex(v >> 8, (v & 0xff) / 255.f);
  return true;
}
}  // namespace

// The runs are byte ranges of `text` with the tags left out. "a<color=#ff0000>b</color>c" gives
// [0,1), [16,17) and [25,26), the middle one tagged. Offsets keep pointing into the original
// string, which is what lets carets be found by byte.
void parseRichText(std::string_view text, std::vector<RichRun>& out) {
  out.clear();
  Color stack[8];
  int depth = 0;
  size_t runStart = 0;
  auto flush = [&](size_t end) {
    // Empty runs are dropped, as between two adjacent tags.
    if (end > runStart) out.push_back({runStart, end, depth ? stack[depth - 1] : Color(), depth > 0});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (rest.rfind("<color=#", 0) == 0) {
      size_t close = rest.find('>');
      Color c;
      // A tag that is unclosed or has a bad colour is not consumed; its characters remain visible
      // text. The same holds for a closing tag with no colour open.
      if (close != std::string_view::npos && parseHexColor(rest.substr(8, close - 8), c)) {
        flush(i);
        if (depth < 8) stack[depth++] = c;
        i += close + 1;
        runStart = i;
        continue;
      }
    } else if (rest.rfind("</color>", 0) == 0 && depth > 0) {
      flush(i);
      --depth;
      i += 8;
      runStart = i;
      continue;
    }
    ++i;
  }
  flush(text.size());
}

// ---- Text ---------------------------------------------------------------------

void Text::readFields(FieldReader& r) {
  Graphic::readFields(r);
  r.field("text", text);
  r.field("fontSize", fontSize, {1, 512});  // a glyph atlas is drawn at this size
  enumField(r, "alignment", alignment, kAnchors);
  enumField(r, "horizontalOverflow", horizontalOverflow, kHOverflow);
  enumField(r, "verticalOverflow", verticalOverflow, kVOverflow);
  r.field("richText", richText);
  r.field("lineSpacing", lineSpacing);
  r.field("font", fontFile);
}

// Rounds to whole pixels, at least 1, and fetches a font again only when that size changes:
// fontSize 28 at scale 1.5 needs the 42-pixel font.
Font& Text::font(float canvasScale) {
  int px = std::max(1, static_cast<int>(std::lround(fontSize * canvasScale)));
  if (!font_ || px != fontPx_) {
    font_ = fontFile.empty() ? Font::get(px) : Font::get(fontFile, px);
    fontPx_ = px;
  }
  return *font_;
}

std::string Text::visibleText() const {
  if (!richText) return text;
  std::vector<RichRun> runs;
  parseRichText(text, runs);
  std::string out;
  for (const RichRun& r : runs) out.append(text, r.begin, r.end - r.begin);
  return out;
}

// The returned reference is to the member that relayout() refills, so it should not be held across
// a later change of the text.
const std::vector<TextGlyph>& Text::layoutGlyphs(float canvasScale) {
  RectTransform* rt = rect();
  Vec2 size = rt ? rt->localRect().size() : Vec2(0);
  if (laidText_ != text || laidScale_ != canvasScale || laidSize_ != size || laidFontSize_ != fontSize ||
      laidAlign_ != alignment)
    relayout(canvasScale);
  return glyphs_;
}

// Breaks the text into lines (at spaces when wrapping, or inside a word that
// alone is too wide), then places each line by the alignment.
void Text::relayout(float canvasScale) {
  laidText_ = text;
  laidScale_ = canvasScale;
  laidFontSize_ = fontSize;
  laidAlign_ = alignment;
  RectTransform* rt = rect();
  UIRect box = rt ? rt->localRect() : UIRect{};
  laidSize_ = box.size();
  glyphs_.clear();
  widest_ = 0;

  Font& f = font(canvasScale);
  // Undoes the rounding in font(). Size 28 at scale 1.1 wants 30.8 pixels and gets 31, so k is 28
  // / 31 and the layout keeps its nominal size.
  const float k = static_cast<float>(fontSize) / static_cast<float>(fontPx_);  // canvas units per font pixel
  // Static so the buffer's memory is reused between layouts, and per thread so that threads do not
  // share it.
  static thread_local std::vector<RichRun> runs;
  if (richText)
    parseRichText(text, runs);
  else
    runs.assign(1, RichRun{0, text.size(), Color(), false});

  // Pass 1: glyphs with x along one endless line; record line starts.
  struct Line {
    // Glyph indices, `end` exclusive. The width leaves out the space a line was broken at.
    size_t first, end;
    float width;
  };
  static thread_local std::vector<Line> lines;
  lines.clear();
  const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap && box.size().x > 0;
  size_t lineStart = 0, lastSpace = SIZE_MAX;
  float x = 0;
  char32_t prev = 0;
  auto endLine = [&](size_t end, float width) {
    lines.push_back({lineStart, end, width});
    widest_ = std::max(widest_, width);
  };
  for (const RichRun& run : runs) {
    for (size_t i = run.begin; i < run.end;) {
      size_t at = i;
      // The view is cut at the run's end so that decoding cannot read into the tag behind it, yet
      // starts at 0 so that `i` stays an offset into the whole text.
      char32_t cp = utf8Next(std::string_view(text).substr(0, run.end), i);
      if (cp == '\n') {
        endLine(glyphs_.size(), x);
        lineStart = glyphs_.size();
        x = 0;
        prev = 0;
        lastSpace = SIZE_MAX;
        continue;
      }
      const Glyph& g = f.glyph(cp);
      float adv = (g.advance + (prev ? f.kerning(prev, cp) : 0)) * k;
      // With glyphs 10 wide in a box of 55, "ab cde" overflows at e (50 + 10). The break falls
      // after the space: the old line is 20 wide, c and d move left by 30 to 0 and 10, and e lands
      // at 20. The last condition puts at least one glyph on a line, however narrow the box.
      if (wrap && x + g.advance * k > box.size().x && glyphs_.size() > lineStart) {
        // Break at the last space of this line, or before this glyph.
        size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : glyphs_.size();
        float width = lastSpace != SIZE_MAX ? glyphs_[lastSpace].pen.x : x;
        endLine(breakAt, width);
        lineStart = breakAt;
        // When no glyph is carried over, the shift is x itself, so the new line starts at 0.
        float shift = breakAt < glyphs_.size() ? glyphs_[breakAt].pen.x : x;
        for (size_t j = breakAt; j < glyphs_.size(); ++j) glyphs_[j].pen.x -= shift;
        x -= shift;
        lastSpace = SIZE_MAX;
        adv = g.advance * k;
      }
      if (cp == ' ') lastSpace = glyphs_.size();
      glyphs_.push_back({cp, Vec2(x, 0), run.color, run.tagged, at});
      x += adv;
      prev = cp;
    }
  }
  // Closes the last line, which is also why `lines` is never empty after this, even for an empty
  // text.
  endLine(glyphs_.size(), x);

  // Pass 2: baselines and alignment.
  const float lineH = f.lineHeight() * k * lineSpacing;
  const float ascent = f.ascent() * k, descent = f.descent() * k;
  size_t shown = lines.size();
  if (verticalOverflow == VerticalOverflow::Truncate && box.size().y > 0) {
    // The first line needs ascent + descent, each further one lineH. A box 100 high with 20 + 5
    // and lineH 30 gives 75 / 30 = 2.5, cut to 2, plus 1: three lines. A box too low for even one
    // still shows one.
    size_t fit = static_cast<size_t>(std::max(0.f, (box.size().y - ascent - descent) / lineH)) + 1;
    shown = std::max<size_t>(1, std::min(shown, fit));
  }
  const float blockH = ascent + descent + lineH * static_cast<float>(shown - 1);
  // Relies on the anchors being numbered row by row from UpperLeft = 0: MiddleRight is 5, so row 1
  // and column 2.
  const int row = static_cast<int>(alignment) / 3, col = static_cast<int>(alignment) % 3;
  // The top edge of the text block, with y pointing up; baselines are counted down from it.
  float top = row == 0 ? box.max.y : row == 1 ? box.center().y + blockH / 2 : box.min.y + blockH;
  for (size_t li = 0; li < shown; ++li) {
    const Line& ln = lines[li];
    float x0 = col == 0 ? box.min.x : col == 1 ? box.center().x - ln.width / 2 : box.max.x - ln.width;
    float baseline = top - ascent - lineH * static_cast<float>(li);
    // Added, not assigned: pen.x already holds the position within the line from pass 1.
    for (size_t j = ln.first; j < ln.end; ++j) glyphs_[j].pen += Vec2(x0, baseline);
  }
  // Glyphs of the lines cut off were not moved to their place above, so they must not reach
  // paint().
  if (shown < lines.size()) glyphs_.resize(lines[shown].first);
  caretEnd_ = Vec2(lines.empty() ? box.min.x : 0, top - ascent);
  if (!lines.empty()) {
    const Line& last = lines[shown - 1];
    float x0 = col == 0 ? box.min.x : col == 1 ? box.center().x - last.width / 2 : box.max.x - last.width;
    caretEnd_ = Vec2(x0 + last.width, top - ascent - lineH * static_cast<float>(shown - 1));
  }
}

// Counts all lines, including those hidden by truncation; with wrapping on, it is the widest line
// after breaking.
float Text::preferredWidth(float canvasScale) {
  layoutGlyphs(canvasScale);
  return widest_;
}

// The first glyph at or after the byte wins, so an offset inside a tag lands on the next visible
// glyph. Past the last glyph it is the end of the last shown line.
Vec2 Text::caretPosition(size_t byte, float canvasScale) {
  const auto& g = layoutGlyphs(canvasScale);
  for (const TextGlyph& t : g)
    if (t.byte >= byte) return t.pen;
  return caretEnd_;
}

void Text::paint(UIPaint& p) {
  RectTransform* rt = rect();
  if (!rt || text.empty()) return;
  Color base = drawColor(p);
  if (base.a <= 0) return;
  const auto& glyphs = layoutGlyphs(p.scale());
  // Valid only after layoutGlyphs(), whose first layout loads the font.
  Font& f = *font_;
  const float k = static_cast<float>(fontSize) / static_cast<float>(fontPx_);
  // Scale from font pixels to screen pixels. With no scaling of its own, an element of size 28 at
  // scale 1.1 gets 30.8 / 31, just under 1.
  const float glyphScale = p.scale() * rt->toCanvas().scale().x * k;
  const float groupAlpha = fade * p.alpha;
  for (const TextGlyph& g : glyphs) {
    if (g.codePoint == ' ') continue;
    Color c = base;
    // A markup colour replaces the text's own red, green and blue, but still follows its alpha,
    // tint and fade, so tagged words fade along with the rest.
    if (g.tagged)
      c = Color(g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b,
                g.color.a * color.a * tint.a * groupAlpha);
    p.canvas.drawGlyph(f, g.codePoint, p.toScreen(rt->canvasPoint(g.pen)), c, glyphScale);
  }
}

// ---- CanvasGroup ----------------------------------------------------------------

void CanvasGroup::readFields(FieldReader& r) {
  r.field("alpha", alpha);
  r.field("interactable", interactable);
  r.field("blocksRaycasts", blocksRaycasts);
}

}  // namespace sl
