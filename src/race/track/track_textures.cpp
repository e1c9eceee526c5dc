/*
 * Paints the track's textures pixel by pixel on the CPU and keeps each finished one for reuse. A
 * public function hands `cached` a key and a painter; on the first request the painter fills a
 * Canvas, whose make turns the pixels into a texture. The key has to name every argument that
 * changes the picture, or two variants would share one image. All variation comes from hashing
 * pixel positions with fixed seeds, so the pictures are the same on every run. The cache has no
 * lock, so calls must not overlap between threads.
 */
#include "race/track/track_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/render/texture.h"

namespace track_textures {

namespace {

struct Rgb {
  float r, g, b;
};
Rgb hex(unsigned c) { return {((c >> 16) & 255) / 255.f, ((c >> 8) & 255) / 255.f, (c & 255) / 255.f}; }
Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// An RGBA image of 8 bits per channel, stored row by row from y = 0 and starting as opaque white.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 255) {}
  void set(int x, int y, Rgb c, float a = 1) {
    // There is no bounds check, so callers must keep x and y inside the canvas.
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    p[0] = to8(c.r), p[1] = to8(c.g), p[2] = to8(c.b), p[3] = to8(a);
  }
  int w() const { return w_; }
  int h() const { return h_; }
  // Moves the pixels out, so it must be the last call on a canvas.
  std::shared_ptr<sl::Texture> make() { return sl::Texture::create(w_, h_, std::move(px_)); }

 private:
  // Clamping first lets painters overshoot 0..1 without wrapping; the added half rounds to
  // nearest, so 0.5 becomes 128.
  static uint8_t to8(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
  int w_, h_;
  std::vector<uint8_t> px_;
};

float hash(int x, int y, int seed) {
  // Unsigned arithmetic, so overflow wraps by definition. The shifts carry high bits down into the
  // low 16, which become a value from 0 to 1 with both ends possible.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

// Value noise that repeats every `period` cells, so textures tile.
float tileNoise(float x, float y, int period, int seed) {
  // floor rather than a plain cast, which would round negative positions towards zero and merge
  // two cells.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = x - ix, fy = y - iy;
  // Smoothstep: the slope is zero at cell borders, so no creases show along the grid.
  fx = fx * fx * (3 - 2 * fx), fy = fy * fy * (3 - 2 * fy);
  auto h = [&](int a, int b) {
    // The second remainder handles negatives: with a period of 8, cell -1 becomes 7 and cell 8
    // becomes 0, so opposite edges read the same corners.
    return hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
  };
  float top = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * fx;
  float bottom = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

// Octaves of tileable noise over a w-pixel texture, 0..1.
float fbm(int x, int y, int w, int baseCells, int seed, int octaves = 4) {
  float sum = 0, amp = 0.5f, norm = 0;
  // Cells and period double together in each octave, so every octave still closes at x = w. `y` is
  // divided by `w` too, which keeps cells square; a texture twice as tall holds two full periods.
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    sum += amp *
           tileNoise(static_cast<float>(x) * cells / w, static_cast<float>(y) * cells / w, cells, seed + o);
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  // Four octaves weigh 0.9375 in total; dividing by that restores the full range.
  return sum / norm;
}

using Cache = std::map<std::string, std::shared_ptr<sl::Texture>>;
Cache& cache() {
  // Created on first use. The map holds its own reference, so a texture stays alive after its last
  // user lets go.
  static Cache c;
  return c;
}
// `make` runs only on a miss and before the function returns, so a painter may capture its
// caller's arguments by reference.
template <class F>
std::shared_ptr<sl::Texture> cached(const std::string& key, F&& make) {
  auto& c = cache();
  auto it = c.find(key);
  if (it != c.end()) return it->second;
  return c[key] = make();
}

// 5 x 7 block letters for sign boards.
const char* glyph(char ch) {
  // A letter is one string read as seven rows of five, with '#' for ink: 'T' opens with a full
  // row, then repeats a single mark in the middle.
  switch (ch) {
    case 'A':
      return " ### #   ##   #######   ##   ##   #";
    case 'F':
      return "######    #### #    #    #    #    ";
    case 'H':
      return "#   ##   ##   #######   ##   ##   #";
    case 'I':
      return "#####  #    #    #    #    #  #####";
    case 'L':
      return "#    #    #    #    #    #    #####";
    case 'N':
      return "#   ###  ## # ##  ###   ##   ##   #";
    case 'P':
      return "#### #   ##   ##### #    #    #    ";
    case 'S':
      return " ####    #     ###     #    #####  ";
    case 'T':
      return "#####  #    #    #    #    #    #  ";
    case 'R':
      return "#### #   ##   ##### # #  #  # #   #";
    case 'E':
      return "######    #### #    #    #    #####";
    case 'U':
      return "#   ##   ##   ##   ##   ##   # ### ";
    case 'O':
      return " ### #   ##   ##   ##   ##   # ### ";
    case 'C':
      return " ####    #    #    #    #     #### ";
    case '2':
      return " ### #   #    #   #   #   #   #####";
    case '4':
      return "   #   ##  # # #  #######   #    # ";
    case 'B':
      return "#### #   ##   ##### #   ##   ##### ";
    case 'D':
      return "#### #   ##   ##   ##   ##   ##### ";
    case 'G':
      return " #####    #    #  ###   ##   # ### ";
    case 'K':
      return "#   ##  # # #  ##   # #  #  # #   #";
    case 'M':
      return "#   ### ### # ##   ##   ##   ##   #";
    case 'V':
      return "#   ##   ##   ##   ##   # # #   #  ";
    case 'X':
      return "#   # # #   #    #    #   # # #   #";
    case 'Y':
      return "#   # # #   #    #    #    #    #  ";
    case 'Z':
      return "#####    #   #   #   #   #    #####";
    default:
      // Characters without a case, lower case and spaces among them, come out as a blank cell of
      // normal width.
      return nullptr;
  }
}

}  // namespace

std::shared_ptr<sl::Texture> asphalt(int lanes) {
  return cached("asphalt" + std::to_string(lanes), [lanes] {
    constexpr int W = 256, H = 512;  // H spans kRoadTile metres along the road
    Canvas c(W, H);
    Rgb base = hex(0x3b3d42), light = hex(0x55575c), line = hex(0xe8e6de), worn = hex(0x2e3034);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float n = fbm(x, y, W, 8, 11), grain = hash(x, y, 5);
        Rgb col = mix(base, light, n * 0.6f + grain * 0.25f);
        // Sampled at pixel centres, which keeps the markings symmetric across the road.
        float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
        // Darker tyre lines in the middle of each lane.
        for (int l = 0; l < lanes; ++l) {
          // `off` is measured in lane widths, so the two tyre lines, 0.22 either side of the
          // lane's middle, narrow along with the lanes.
          float mid = (l + 0.5f) / lanes, off = std::abs(u - mid) * lanes;
          if (std::abs(off - 0.22f) < 0.07f) col = mix(col, worn, 0.35f);
        }
        // Solid edge lines and dashed lane lines (3 m dash in each 16 m tile, twice).
        if (std::abs(u - 0.035f) < 0.012f || std::abs(u - 0.965f) < 0.012f) col = mix(col, line, 0.9f);
        // Starts at 1 because only borders between lanes are dashed; a single lane has none. Each
        // half of the tile paints its first 97 of 256 rows.
        for (int l = 1; l < lanes; ++l)
          if (std::abs(u - static_cast<float>(l) / lanes) < 0.008f && std::fmod(v * 2, 1.f) < 0.38f)
            col = mix(col, line, 0.85f);
        // The same grain also varies the brightness by 8 percent either way, paint included.
        c.set(x, y, scale(col, 0.92f + 0.16f * grain));
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> kerb() {
  return cached("kerb", [] {
    Canvas c(32, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 32; ++x) {
        // Equal halves of red and white, so the stripes keep their rhythm when the texture
        // repeats.
        Rgb col = y < 64 ? hex(0xd42a22) : hex(0xf2f0ea);
        float edge = x < 3 || x > 28 ? 0.8f : 1.f;
        c.set(x, y, scale(col, edge * (0.93f + 0.07f * hash(x, y, 3))));
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> ground(const std::string& kind) {
  return cached("ground:" + kind, [kind] {
    constexpr int W = 256;
    Canvas c(W, W);
    Rgb a, b;
    // Noise cells across the tile; fewer cells make larger patches. A kind not named below falls
    // through to the grass colours.
    int cells = 6;
    if (kind == "sand")
      a = hex(0xcdb58a), b = hex(0xe6d3a8);
    else if (kind == "concrete")
      a = hex(0x8d8c88), b = hex(0xa9a8a2), cells = 10;
    else if (kind == "rock")
      a = hex(0x7a5a46), b = hex(0xa8826a), cells = 5;
    else if (kind == "granite")
      a = hex(0x6c6f72), b = hex(0x9ea3a6), cells = 5;
    else
      a = hex(0x4c7a32), b = hex(0x78a448);
    for (int y = 0; y < W; ++y)
      for (int x = 0; x < W; ++x) {
        float n = fbm(x, y, W, cells, 21), grain = hash(x, y, 9);
        Rgb col = mix(a, b, n * 0.8f + grain * 0.2f);
        // Joints at 0 and 128 divide the tile into four slabs, and the one at the edge also closes
        // the slab of the neighbouring tile.
        if (kind == "concrete" && (x % 128 < 2 || y % 128 < 2)) col = scale(col, 0.75f);  // slab joints
        // Cells 16 pixels wide and 4 high give flat bands. That is 16 cells across and 64 down,
        // whole multiples of the period, so the layers still tile.
        if (kind == "rock" || kind == "granite")
          col = scale(col, 0.8f + 0.4f * tileNoise(x / 16.f, y / 4.f, 16, 4));  // strata
        c.set(x, y, col);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> barrier() {
  return cached("barrier", [] {
    Canvas c(128, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) {
        float v = y / 64.f;  // 0 at the top row
        // Later steps paint over earlier ones: plain metal, then rail, band and posts.
        Rgb col = mix(hex(0xb9bcc0), hex(0xdfe2e6), hash(x, y, 7) * 0.3f);
        // The blend is 1 at the rail's middle and falls to 0.1 at its edges, which makes it look
        // rounded.
        if (v > 0.25f && v < 0.55f)
          col = mix(hex(0x9aa0a8), hex(0xe8ecf0), 1 - std::abs(v - 0.4f) * 6);  // rail
        if (v < 0.12f) col = ((x / 16) % 2) ? hex(0xd8332b) : hex(0xf4f4f0);    // reflective band
        // Two posts per tile, drawn over the rail but kept below the band.
        if (x % 64 < 5 && v > 0.12f) col = hex(0x6a6e74);                       // posts
        c.set(x, y, col);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> facade(bool night) {
  return cached(night ? "facade:night" : "facade:day", [night] {
    constexpr int W = 256;
    Canvas c(W, W);
    constexpr int cell = 32;  // one floor and one window bay
    for (int y = 0; y < W; ++y)
      for (int x = 0; x < W; ++x) {
        // bx and by number the window, lx and ly the pixel inside its cell; the tile holds 8 by 8
        // windows.
        int bx = x / cell, by = y / cell, lx = x % cell, ly = y % cell;
        bool window = lx > 5 && lx < 27 && ly > 7 && ly < 26;
        Rgb wall = scale(hex(night ? 0x3a3c46 : 0xe4e0d8), 0.9f + 0.1f * hash(x, y, 2));
        Rgb col = wall;
        if (window) {
          // Hashed by window rather than by pixel, so a whole pane shares one value. At night
          // those below 0.55 are lit.
          float r = hash(bx, by, 17);
          if (night)
            col = r < 0.55f ? mix(hex(0xffd27a), hex(0xfff1c4), hash(bx, by, 4)) : hex(0x1c2230);
          else
            col = mix(hex(0x4d6f8f), hex(0x9fc3df), (ly - 8) / 18.f * 0.6f + r * 0.3f);
          if (lx == 16) col = scale(col, 0.6f);  // mullion
        }
        c.set(x, y, col);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> checker() {
  return cached("checker", [] {
    // Eight squares by two, even both ways, so the pattern continues across repeats.
    Canvas c(64, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) c.set(x, y, ((x / 8 + y / 8) % 2) ? hex(0x111111) : hex(0xf5f5f5));
    return c.make();
  });
}

std::shared_ptr<sl::Texture> sign(const std::string& word, unsigned background, unsigned ink) {
  // Keyed on the colours too: a brand may glow as neon and be printed on a billboard.
  return cached("sign:" + word + ":" + std::to_string(background) + ":" + std::to_string(ink), [&] {
    constexpr int kScale = 6, kGap = 1;
    int letters = static_cast<int>(word.size());
    // The height is 7 rows of letter with 2 units above and below. One letter would need only 54
    // pixels, so the minimum widens it to 64. addNeonBoard repeats this formula for its
    // proportions.
    int W = std::max(64, (letters * (5 + kGap) + 3) * kScale), H = 11 * kScale;
    Canvas c(W, H);
    int textW = (letters * (5 + kGap) - kGap) * kScale, x0 = (W - textW) / 2, y0 = 2 * kScale;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool border = x < 4 || y < 4 || x >= W - 4 || y >= H - 4;
        Rgb col = border ? hex(ink) : hex(background);
        int gx = (x - x0) / kScale, gy = (y - y0) / kScale;
        // Integer division rounds towards zero, so pixels just left of or above the text would
        // also land in cell 0; hence the explicit checks on x and y.
        if (x >= x0 && y >= y0 && gy < 7) {
          // Column 5 of each cell is the gap between letters.
          int li = gx / (5 + kGap), lx = gx % (5 + kGap);
          if (li < letters && lx < 5)
            if (const char* g = glyph(word[li]); g && g[gy * 5 + lx] == '#') col = hex(ink);
        }
        c.set(x, y, col);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> chevron() {
  return cached("chevron", [] {
    Canvas c(128, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) {
        // The shift grows away from the middle row, bending 42-pixel stripes (18 white, 24 red)
        // into arrows that point towards larger x.
        float u = std::fmod(x + std::abs(y - 32) * 1.2f, 42.f);
        Rgb col = u < 18 ? hex(0xf4f4f0) : hex(0xd8332b);
        if (y < 3 || y > 60) col = hex(0x222222);
        c.set(x, y, col);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> rainStreak() {
  return cached("rain", [] {
    // A thin line down the middle, brightest in its lower half, on clear.
    constexpr int W = 32, H = 64;
    Canvas c(W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float along = y / float(H - 1), across = std::abs(x - (W - 1) * 0.5f);
        // The middle falls between columns 15 and 16, so those two are full, 14 and 17 faint and
        // the rest clear.
        float a = across < 0.8f ? 1.f : across < 1.6f ? 0.35f : 0.f;
        // Opacity climbs over the first 62.5 percent of the length and drops off within the last
        // fifth.
        a *= std::clamp(along * 1.6f, 0.f, 1.f) * std::clamp((1 - along) * 5.f, 0.f, 1.f);
        // Clear pixels stay white, so filtering at the streak's edge brings in no dark fringe.
        c.set(x, y, hex(0xffffff), a);
      }
    return c.make();
  });
}

std::shared_ptr<sl::Texture> water() {
  return cached("water", [] {
    constexpr int W = 256;
    Canvas c(W, W);
    for (int y = 0; y < W; ++y)
      for (int x = 0; x < W; ++x) {
        // The ripple's cells are 8 pixels by 32, drawn out along y, unlike the even noise beneath
        // them.
        float n = fbm(x, y, W, 8, 31), ripple = tileNoise(x / 8.f, y / 32.f, 32, 8);
        c.set(x, y, mix(hex(0x1f5f86), hex(0x4fa3c7), n * 0.6f + ripple * 0.4f), 0.9f);
      }
    return c.make();
  });
}

}  // namespace track_textures
