// The 2D draw list, UTF-8 decoding, fonts and sprites: what the UI lays out with.
#include <gtest/gtest.h>

#include "platform/render/canvas.h"

namespace {

using sl::Canvas;
using sl::Rect;

TEST(CanvasDrawList, MergesRunsAndSortsByOrderThenPushOrder) {
  Canvas c;
  // Four bytes per pixel: 2 x 2 x 4 = 16.
  auto tex = sl::Texture::create(2, 2, std::vector<uint8_t>(16, 255));
  c.setOrder(5);
  c.drawRect({0, 0, 10, 10}, {1, 0, 0, 1}, tex.get());
  c.drawRect({10, 0, 10, 10}, {0, 1, 0, 1}, tex.get());  // same texture and order: same run
  c.setOrder(-1);
  c.drawRect({0, 20, 10, 10}, {0, 0, 1, 1});
  c.setOrder(5);
  c.drawRect({0, 40, 10, 10}, {1, 1, 1, 1});  // order 5 again, pushed later
  c.sort();
  // Four rectangles give three runs: the one of order -1, the textured pair, and the untextured
  // one. The last shares order 5 with the pair but not its texture, and sorting must leave it
  // behind them.
  ASSERT_EQ(c.commands().size(), 3u);
  EXPECT_EQ(c.commands()[0].order, -1);
  EXPECT_EQ(c.commands()[1].texture, tex.get());
  // Two rectangles of two triangles each: 2 x 6 = 12 indices.
  EXPECT_EQ(c.commands()[1].indexCount, 12u);
  EXPECT_EQ(c.commands()[2].texture, nullptr);
  c.clear();
  EXPECT_TRUE(c.commands().empty());
  EXPECT_TRUE(c.vertices().empty());
}

TEST(CanvasDrawList, ClipTrimsRectanglesAndTheirUvs) {
  Canvas c;
  c.pushClip({0, 0, 50, 50});
  c.pushClip({25, 0, 100, 100});  // nested: the overlap is 25..50
  c.drawRect({0, 0, 100, 100}, {1, 1, 1, 1}, nullptr, {0, 0, 1, 1});
  c.drawRect({60, 60, 10, 10}, {1, 1, 1, 1});  // fully outside: nothing
  ASSERT_EQ(c.vertices().size(), 4u);
  // Vertex 0 is the top-left corner and vertex 2 the bottom-right. The rectangle is 100 wide with
  // u running from 0 to 1, so trimming it to 25..50 leaves u from 0.25 to 0.5.
  EXPECT_FLOAT_EQ(c.vertices()[0].pos.x, 25);
  EXPECT_FLOAT_EQ(c.vertices()[2].pos.x, 50);
  EXPECT_FLOAT_EQ(c.vertices()[2].pos.y, 50);
  EXPECT_FLOAT_EQ(c.vertices()[0].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(c.vertices()[2].uv.x, 0.5f);
  c.popClip();
  c.popClip();
  EXPECT_FALSE(c.clipping());
}

TEST(CanvasDrawList, NineSliceKeepsCornersAndStretchesTheMiddle) {
  Canvas c;
  const sl::Sprite& s = sl::Sprite::roundedRect(8);
  ASSERT_TRUE(s.sliced());
  c.drawSprite(s, {100, 100, 200, 60}, {1, 1, 1, 1});
  ASSERT_EQ(c.vertices().size(), 9u * 4);
  // First quad: the top-left corner at its own size.
  EXPECT_FLOAT_EQ(c.vertices()[0].pos.x, 100);
  EXPECT_FLOAT_EQ(c.vertices()[2].pos.x, 108);
  EXPECT_FLOAT_EQ(c.vertices()[2].pos.y, 108);
  // Last quad ends at the far corner.
  EXPECT_FLOAT_EQ(c.vertices().back().pos.y, 160);
  // Vertex 34 is the bottom-right corner of the ninth quad, at x = 100 + 200. The last vertex, 35,
  // is its bottom-left corner, so it can only confirm the y of 160.
  EXPECT_FLOAT_EQ(c.vertices()[9 * 4 - 2].pos.x, 300);
}

TEST(CanvasDrawList, PaintersRunInOrderAndCanBeRemoved) {
  Canvas c;
  std::string trace;
  // The second argument is the order, so "a" runs before "b" although it was added later. The
  // first pass adds "ab" and the second, without "b", adds "a".
  int b = c.addPainter([&](Canvas&) { trace += "b"; }, 2);
  c.addPainter([&](Canvas&) { trace += "a"; }, 1);
  c.runPainters();
  c.removePainter(b);
  c.runPainters();
  EXPECT_EQ(trace, "aba");
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    std::u32string expected;
  };
  // The "e" of the second text is a separate literal because a hex escape takes in every hex digit
  // that follows, and "\x9Fe" would be read as one number.
  const Case cases[] = {
      {"Az", U"Az"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       U"Größe"},
      {"\xE2\x82\xAC", U"€"},
      {"\xF0\x9F\x9A\x97", U"\U0001F697"},
      {"a\xC3", U"a\uFFFD"},               // cut short
      {"\x80z", U"\uFFFDz"},               // a stray continuation byte
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // a bad continuation
  };
  for (const Case& k : cases) {
    std::u32string got;
    // utf8Next moves `i` forward itself. It must consume at least one byte even on malformed
    // input, or this loop would not end.
    for (size_t i = 0; i < k.text.size();) got += sl::utf8Next(k.text, i);
    EXPECT_EQ(got, k.expected) << k.text;
  }
}

TEST(Font, MetricsFitTheFaceAndUnknownGlyphsFallBack) {
  auto f = sl::Font::get(32);
  EXPECT_EQ(sl::Font::get(32), f);  // shared per size
  EXPECT_GT(f->ascent(), 20);
  EXPECT_GT(f->descent(), 3);
  EXPECT_GE(f->lineHeight(), f->ascent() + f->descent());
  EXPECT_GT(f->glyph('W').advance, f->glyph('i').advance);
  EXPECT_GT(f->glyph(' ').advance, 0);
  EXPECT_EQ(f->glyph(' ').size.x, 0);
  // A capital sits on the baseline, rising above it (y runs down).
  EXPECT_LT(f->glyph('H').offset.y, 0);
  // The offset reaches up to the glyph's top and the size back down to its bottom, so their sum is
  // the bottom edge, near 0 on the baseline. The tolerance allows for pixel rounding.
  EXPECT_NEAR(f->glyph('H').offset.y + f->glyph('H').size.y, 0, 1.5f);
  for (char32_t cp : {U'ß', U'€', U'Ö', U'×'}) EXPECT_GT(f->glyph(cp).size.x, 0) << uint32_t(cp);
  // DejaVu Sans has no CJK: the replacement glyph stands in.
  EXPECT_EQ(f->glyph(U'速').uv, f->glyph(0xFFFD).uv);
  EXPECT_NEAR(f->measure("Hi\nignored"), f->glyph('H').advance + f->glyph('i').advance + f->kerning('H', 'i'),
              1e-3f);
  EXPECT_LT(f->kerning('A', 'V'), 0);
}

TEST(Font, AtlasGrowsAndKeepsEarlierGlyphsValid) {
  auto f = sl::Font::get(120);
  // Copied by value, so the old coordinates survive the growth of the atlas.
  sl::Rect before = f->glyph('A').uv;
  int h = f->texture()->height();
  for (char32_t cp = 0x400; cp < 0x4FF; ++cp) f->glyph(cp);  // Cyrillic: many large glyphs
  ASSERT_GT(f->texture()->height(), h);
  // Coordinates are fractions of the texture height, so the same pixels take up a smaller share
  // once it grows: from 256 to 512 rows, k is 0.5 and y and h halve. The ASSERT above matters
  // because without growth k would be 1 and prove nothing.
  float k = float(h) / float(f->texture()->height());
  EXPECT_NEAR(f->glyph('A').uv.y, before.y * k, 1e-6f);
  EXPECT_NEAR(f->glyph('A').uv.h, before.h * k, 1e-6f);
}

TEST(Canvas, DrawTextAdvancesThePenAndBreaksLines) {
  Canvas c;
  auto f = sl::Font::get(20);
  sl::Vec2 end = c.drawText(*f, "ab\ncd", {10, 30}, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(end.y, 30 + f->lineHeight());
  // A line break returns the pen to the starting x of 10, so only "cd" counts towards the end
  // position.
  EXPECT_NEAR(end.x, 10 + f->measure("cd"), 1e-3f);
  EXPECT_EQ(c.vertices().size(), 4u * 4);
  EXPECT_EQ(c.commands().size(), 1u);  // one atlas: one run
}

TEST(SpriteAtlas, CutsSpritesInTextureCoordinates) {
  auto tex = sl::Texture::create(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
  sl::SpriteAtlas atlas(tex, "test");
  atlas.add("coin", {16, 8, 16, 16}, {4, 4, 4, 4});
  const sl::Sprite* s = atlas.sprite("coin");
  ASSERT_NE(s, nullptr);
  // Pixels divided by the texture size: 16/64, 8/32, 16/64 and 16/32.
  EXPECT_EQ(s->uv, (Rect{0.25f, 0.25f, 0.25f, 0.5f}));
  EXPECT_EQ(s->size, sl::Vec2(16, 16));
  EXPECT_TRUE(s->sliced());
  EXPECT_EQ(atlas.sprite("gem"), nullptr);
  EXPECT_EQ(sl::SpriteAtlas::find("no/such/atlas"), nullptr);
}

}  // namespace
