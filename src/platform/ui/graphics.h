// What UI elements draw: images (a sprite or plain colour, 9-sliced panels,
// horizontal fills) and texts (size, alignment, colour, overflow, and
// <color=#rrggbb>...</color> tags). Both are raycast targets for touches unless
// told not to be. CanvasGroup fades a whole subtree and can make it ignore
// touches; RectMask clips its children to its rectangle (scroll views).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/anim_target.h"
#include "platform/core/component.h"
#include "platform/render/canvas.h"
#include "platform/ui/rect_transform.h"

namespace sl {

struct UIPaint;  // drawing context of one canvas (ui_system.h)

class Graphic : public Component, public AnimPropertyTarget {
 public:
  void readFields(FieldReader& r) override;

  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  // Multipliers set by widgets, not designer data: a button's state tint, a
  // toggle's check mark fade.
  Color tint{1, 1, 1, 1};
  float fade = 1;

  void setAlpha(float a) { color.a = a; }
  RectTransform* rect() const;  // the element's rectangle (null if it has none)

  virtual void paint(UIPaint& p) = 0;

  bool animates(AnimProperty p) const override {
    return p == AnimProperty::Alpha || p == AnimProperty::Color;
  }
  Vec4 animValue(AnimProperty p) const override;
  void setAnimValue(AnimProperty p, const Vec4& v) override;

 protected:
  // Colour as drawn: colour x tint, alpha x fade x the groups above.
  Color drawColor(const UIPaint& p) const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillOrigin { Left, Right };

class Image : public Graphic {
 public:
  // Fields: "color", "raycastTarget", "sprite" ("atlas/sprite", "rounded:R" for
  // a white rounded rectangle of radius R, "disc"; empty for plain colour),
  // "imageType" ("simple", "sliced", "filled"), "fillAmount" (0..1), "fillOrigin"
  // ("left", "right"), "preserveAspect".
  void readFields(FieldReader& r) override;

  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  float fillAmount = 1;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool preserveAspect = false;

  // Same names as the "sprite" field; false (and no sprite) when unknown.
  bool setSprite(const std::string& name);
  void paint(UIPaint& p) override;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalOverflow { Wrap, Overflow };
enum class VerticalOverflow { Truncate, Overflow };

// One laid-out glyph: pen position in the element's space (baseline, canvas
// units, y up) and its colour from the rich-text tags (or the text's colour).
struct TextGlyph {
  char32_t codePoint;
  Vec2 pen;
  Color color;
  bool tagged;  // coloured by a tag: keeps its colour when the text's colour changes
  size_t byte;  // offset of the code point in the text
};

class Text : public Graphic {
 public:
  // Fields: "text", "fontSize" (canvas units), "color", "alignment"
  // ("UpperLeft".."LowerRight"), "horizontalOverflow" ("wrap", "overflow"),
  // "verticalOverflow" ("truncate", "overflow"), "richText", "lineSpacing",
  // "font" (a TrueType file under assets/; default DejaVu Sans), "raycastTarget".
  void readFields(FieldReader& r) override;
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 24;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  bool richText = true;
  float lineSpacing = 1;
  std::string fontFile;

  void setText(std::string_view s) {
    if (text != s) text = s;
  }
  // The glyphs as laid out for `canvasScale` screen pixels per canvas unit
  // (cached until the text, size or rectangle changes).
  const std::vector<TextGlyph>& layoutGlyphs(float canvasScale);
  // The text without its tags.
  std::string visibleText() const;
  // Width of the laid-out text's widest line, canvas units.
  float preferredWidth(float canvasScale);
  // Pen position (element space) before the code point at byte offset `byte`.
  Vec2 caretPosition(size_t byte, float canvasScale);
  void paint(UIPaint& p) override;

 private:
  void relayout(float canvasScale);
  Font& font(float canvasScale);

  std::vector<TextGlyph> glyphs_;
  std::shared_ptr<Font> font_;
  int fontPx_ = 0;
  // Inputs of the cached layout.
  std::string laidText_;
  float laidScale_ = 0;
  Vec2 laidSize_{-1};
  Color laidColor_;
  int laidFontSize_ = 0;
  TextAnchor laidAlign_ = TextAnchor::UpperLeft;
  float widest_ = 0;
  Vec2 caretEnd_{0};  // pen after the last glyph
};

// Fades its subtree (alpha multiplies down the tree) and can switch touches
// off for it. Clips animate its alpha before a graphic's on the same object.
class CanvasGroup : public Component, public AnimPropertyTarget {
 public:
  void readFields(FieldReader& r) override;
  float alpha = 1;
  bool interactable = true;    // false: selectables below act as disabled
  bool blocksRaycasts = true;  // false: touches pass through the subtree

  bool animates(AnimProperty p) const override { return p == AnimProperty::Alpha; }
  Vec4 animValue(AnimProperty) const override { return Vec4(alpha); }
  void setAnimValue(AnimProperty, const Vec4& v) override { alpha = v.x; }
  int animPriority() const override { return 1; }
};

// Children draw and take touches only inside this element's rectangle.
class RectMask : public Component {};

// One parsed piece of rich text: the bytes [begin, end) of the source drawn in
// `color` (or the text's own colour when `tagged` is false).
struct RichRun {
  size_t begin, end;
  Color color;
  bool tagged;
};
// Splits `text` at <color=#rrggbb> / <color=#rrggbbaa> ... </color> tags
// (nested tags stack). Anything that is not a well-formed tag stays text.
void parseRichText(std::string_view text, std::vector<RichRun>& out);

}  // namespace sl
