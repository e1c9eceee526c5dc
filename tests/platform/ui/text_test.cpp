/*
 * Checks how text with colour tags is parsed into runs, how those runs become coloured glyph
 * quads, and how glyphs are placed in a rectangle. Parsing is tested on bare strings. The rest
 * goes through a Text component on the fixture's canvas, either painted into a draw list and read
 * back by vertex colour, or laid out and judged by pen positions.
 */
#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace sl;
using uitest::UIFixture;

namespace {
// Colours of the glyph quads in a draw list (four vertices each).
std::vector<uint32_t> quadColors(const Canvas& c) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 3 < c.vertices().size(); i += 4) out.push_back(c.vertices()[i].color);
  return out;
}
}  // namespace

TEST(RichText, ParsesColorTagsAndLeavesOtherTextAlone) {
  std::vector<RichRun> runs;
  parseRichText("<color=#ffaf00>1</color>/3", runs);
  ASSERT_EQ(runs.size(), 2u);
  // Offsets count from the start of the source string, tags included: the opening tag is 15
  // characters long, so the "1" runs from 15 to 16.
  EXPECT_EQ(runs[0].begin, 15u);
  EXPECT_EQ(runs[0].end, 16u);
  EXPECT_TRUE(runs[0].tagged);
  EXPECT_EQ(runs[0].color, Color::fromHex(0xffaf00));
  EXPECT_FALSE(runs[1].tagged);
  // The vector is reused, and going from two runs to one shows that the parser replaces its
  // contents rather than appending.
  parseRichText("a <b>x</b> <color=#12>y</color> </color>", runs);  // no valid tag in here
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].tagged);
  parseRichText("<color=#ff000080>half</color>", runs);
  EXPECT_NEAR(runs[0].color.a, 0.5f, 0.01f);
}

TEST_F(UIFixture, TaggedTextDrawsVisibleGlyphsWithTheTagColour) {
  SceneObject* o = element("Lap", nullptr, {0, 0}, {300, 60});
  auto* text = o->addComponent<Text>();
  text->text = "<color=#ffaf00>1</color>/3";
  text->fontSize = 32;
  text->color = Color(1, 1, 1, 1);
  EXPECT_EQ(text->visibleText(), "1/3");
  Canvas canvas;
  canvas.setScreenSize({1280, 720});
  ui.paint(canvas);
  auto colors = quadColors(canvas);
  ASSERT_EQ(colors.size(), 3u);  // "1", "/", "3": the tags draw nothing
  EXPECT_EQ(colors[0], Canvas::packColor(Color::fromHex(0xffaf00)));
  EXPECT_EQ(colors[1], Canvas::packColor(Color(1, 1, 1, 1)));
  EXPECT_EQ(colors[2], Canvas::packColor(Color(1, 1, 1, 1)));
  // Left to right, on one baseline.
  const auto& g = text->layoutGlyphs(canvas.screenSize().x / 1280);
  ASSERT_EQ(g.size(), 3u);
  EXPECT_LT(g[0].pen.x, g[1].pen.x);
  EXPECT_FLOAT_EQ(g[0].pen.y, g[2].pen.y);
}

TEST_F(UIFixture, TextWrapsAlignsAndTruncates) {
  SceneObject* o = element("Body", nullptr, {0, 0}, {200, 100});
  auto* text = o->addComponent<Text>();
  text->fontSize = 20;
  text->text = "one two three four five six seven eight nine ten eleven twelve";
  text->alignment = TextAnchor::UpperCenter;
  ui.layoutNow();
  const auto& g = text->layoutGlyphs(1);
  ASSERT_FALSE(g.empty());
  float top = g.front().pen.y, bottom = g.back().pen.y;
  EXPECT_LT(bottom, top);    // several lines
  // The rectangle is 200 x 100 about its centre with y running up, so its lower edge is at -50 and
  // its sides at -100 and 100.
  EXPECT_GT(bottom, -50.f);  // cut to the rectangle's 100 units
  for (const TextGlyph& t : g) {
    EXPECT_GE(t.pen.x, -100.5f);
    EXPECT_LE(t.pen.x, 100.5f);
  }
  text->horizontalOverflow = HorizontalOverflow::Overflow;
  text->text = "one two three four five six";
  const auto& one = text->layoutGlyphs(1);
  EXPECT_FLOAT_EQ(one.front().pen.y, one.back().pen.y);
  // Centred: the line overhangs both sides equally.
  EXPECT_NEAR(one.front().pen.x + text->preferredWidth(1) / 2, 0, 1);
}
