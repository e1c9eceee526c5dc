// The procedural sky: its colours in every direction, the dome and the sun
// quad built from them, and the reflection cube, all drawn or uploaded here.
#include "platform/render/gl_sky.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/gl_shaders.h"

namespace sl {

namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The sky as seen in every direction, for reflections.
// `withSun`: the bright halo close to the sun too (the dome leaves it to its sun quad).
Vec3 skyColor(const EnvironmentSettings& e, const Vec3& toSun, Vec3 d, bool withSun = true) {
  // The cube faces and the dome pass directions of different lengths, while the gradient and the
  // dot product below need unit ones.
  d = glm::normalize(d);
  // The powers make the colour change fastest at the horizon: a height of 0.25 is already 47% of
  // the way to the top colour. Below it, the ground colour is complete at d.y = -1/6, about 10
  // degrees down.
  Vec3 c = d.y > 0 ? glm::mix(rgb(e.skyHorizon), rgb(e.skyTop), std::pow(d.y, 0.55f))
                   : glm::mix(rgb(e.skyHorizon), rgb(e.skyGround), std::sqrt(std::min(-d.y * 6.f, 1.f)));
  // Without the floor at 0, the even powers below would put a second glow opposite the sun.
  float s = std::max(glm::dot(d, toSun), 0.f);
  // Straight at the sun this adds 0.25 + 0.8 = 1.05 times its colour, or 0.25 without the halo, so
  // a channel can pass 1 here.
  return c + rgb(e.sunColor) * (std::pow(s, 6.f) * 0.25f + (withSun ? std::pow(s, 80.f) * 0.8f : 0.f));
}

bool sameEnv(const EnvironmentSettings& a, const EnvironmentSettings& b) {
  return a.skyTop == b.skyTop && a.skyHorizon == b.skyHorizon && a.skyGround == b.skyGround &&
         a.sunColor == b.sunColor;
}

// A white disc with a soft glow around it (alpha), tinted by the sun's colour.
std::shared_ptr<Texture> makeSunTexture() {
  constexpr int n = 128;
  // All bytes start at 255, so the colour stays white and the loop writes only alpha.
  std::vector<uint8_t> px(n * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // Alpha is full up to r = 0.115 and gone at 0.13, a soft edge about one texel wide (2 /
      // 128).
      float disc = std::clamp((0.13f - r) / 0.015f, 0.f, 1.f);
      // The glow reaches zero at r = 1, where the quad ends, so its square outline does not show.
      float glow = std::pow(std::clamp(1 - r, 0.f, 1.f), 3.f) * 0.55f;
      px[(y * n + x) * 4 + 3] = toByte(std::max(disc, glow));
    }
  return Texture::create(n, n, std::move(px), TextureFormat::RGBA8, TextureOptions{true, false, true});
}

// The fields feed locations 0, 1 and 2 of kSkyVertex; a change here must be matched there and in
// buildDome's attribute setup.
struct DomeVertex {
  float dir[3];
  uint8_t color[4];
  float uv[2];
};

}  // namespace

bool GLSky::init() {
  dome_.id = device_.compile(shaders::kSkyVertex, shaders::kSkyFragment, "", "sky");
  sun_.id = device_.compile(shaders::kSkyVertex, shaders::kSkyFragment, "#define SUN\n", "sun");
  return dome_.id && sun_.id;
}

// Needs the GL context still current. Names are zero until first created, so a sky that was never
// built deletes nothing.
GLSky::~GLSky() {
  if (cube_) glDeleteTextures(1, &cube_);
  if (domeVao_) glDeleteVertexArrays(1, &domeVao_);
  if (domeVbo_) glDeleteBuffers(1, &domeVbo_);
  if (domeIbo_) glDeleteBuffers(1, &domeIbo_);
  for (const GLProgram* p : {&dome_, &sun_})
    if (p->id) glDeleteProgram(p->id);
}

// The sun is compared with the direction last built for, not last frame's, so slow drift adds up
// until it passes about 0.8 degrees and triggers a rebuild. `toSun` must be of unit length.
void GLSky::update(const EnvironmentSettings& env, const Vec3& toSun) {
  if (built_ && sameEnv(builtEnv_, env) && glm::dot(builtSun_, toSun) > 0.9999f) return;
  buildDome(env, toSun);
  constexpr int n = 32;
  if (!cube_) glGenTextures(1, &cube_);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
  std::vector<uint8_t> px(n * n * 4);
  for (int face = 0; face < 6; ++face) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float s = (x + 0.5f) / n * 2 - 1, t = (y + 0.5f) / n * 2 - 1;
        // Directions of the cube faces, as GL samples them.
        const Vec3 dirs[6] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
        // The halo is included here, as reflections have no sun quad to supply it.
        Vec3 c = skyColor(env, toSun, dirs[face]);
        uint8_t* p = &px[(y * n + x) * 4];
        p[0] = toByte(c.x);
        p[1] = toByte(c.y);
        p[2] = toByte(c.z);
        p[3] = 255;
      }
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 px.data());
  }
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, which would leave
  // the cube incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  builtEnv_ = env;
  builtSun_ = toSun;
  built_ = true;
}

void GLSky::buildDome(const EnvironmentSettings& env, const Vec3& toSun) {
  // Rings close together near the horizon, where the gradient changes fastest.
  static constexpr float kRings[] = {-90, -12, -4, -1, 0, 1.5f, 4, 8, 13, 20, 29, 40, 54, 70, 90};
  constexpr int kSegments = 48;
  constexpr int kRingCount = sizeof(kRings) / sizeof(kRings[0]);
  std::vector<DomeVertex> verts;
  std::vector<uint32_t> idx;
  verts.reserve(kRingCount * (kSegments + 1) + 4);
  // The broad glow toward the sun is in the vertex colours; the disc is the quad.
  for (int j = 0; j < kRingCount; ++j)
    for (int i = 0; i <= kSegments; ++i) {
      // The last column repeats the first at a full turn, closing the dome: 49 vertices a ring, 15
      // rings, 735 in all.
      float el = kRings[j] * kDeg2Rad, az = 2 * kPi * i / kSegments;
      Vec3 d{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
      Vec3 c = skyColor(env, toSun, d, false);
      verts.push_back({{d.x, d.y, d.z}, {toByte(c.x), toByte(c.y), toByte(c.z), 255}, {0.5f, 0.5f}});
    }
  for (int j = 0; j + 1 < kRingCount; ++j)
    for (int i = 0; i < kSegments; ++i) {
      uint32_t a = j * (kSegments + 1) + i, b = a + kSegments + 1;
      idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  // Everything before this index is dome (14 * 48 * 6 = 4032), everything after it is sun; draw
  // splits the buffer here.
  sunFirstIndex_ = static_cast<GLsizei>(idx.size());
  // The sun: a quad facing the camera's centre along the sun direction.
  Vec3 s = toSun;
  // With the sun almost overhead, its cross product with up nearly vanishes and gives no usable
  // side, so forward stands in.
  Vec3 side = glm::normalize(std::abs(s.y) > 0.99f ? glm::cross(s, kForward) : glm::cross(kUp, s));
  Vec3 up = glm::cross(s, side);
  // At size 1 the quad reaches 10 degrees from its centre and the disc about 1.3. The 0.05 floor
  // keeps the quad from collapsing.
  float r = std::tan(10.f * kDeg2Rad * std::max(0.05f, env.sunSize));  // the texture's disc is 0.13 of it
  uint32_t base = static_cast<uint32_t>(verts.size());
  const Color& sc = env.sunColor;
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (auto& k : corners) {
    // Corners are longer than unit length, which is harmless: the shader uses w = 0, so only the
    // direction counts.
    Vec3 d = s + (side * k[0] + up * k[1]) * r;
    verts.push_back({{d.x, d.y, d.z},
                     {toByte(sc.r), toByte(sc.g), toByte(sc.b), 255},
                     {k[0] * 0.5f + 0.5f, k[1] * 0.5f + 0.5f}});
  }
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  domeIndices_ = static_cast<GLsizei>(idx.size());
  // The objects and the vertex layout are made once; later rebuilds only replace the buffers'
  // contents.
  if (!domeVao_) {
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &domeIbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), (void*)offsetof(DomeVertex, dir));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DomeVertex),
                          (void*)offsetof(DomeVertex, color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DomeVertex), (void*)offsetof(DomeVertex, uv));
  }
  // The index buffer binding belongs to the vertex array, so this must be bound before the indices
  // are uploaded.
  glBindVertexArray(domeVao_);
  glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
  glBufferData(GL_ARRAY_BUFFER, verts.size() * sizeof(DomeVertex), verts.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  if (!sunTexture_) sunTexture_ = makeSunTexture();
}

void GLSky::draw(const CameraView& v, RenderStats& stats) {
  device_.setDepth(true, false);
  device_.setBlend(BlendMode::Opaque);
  device_.setCull(false);
  // Cutting the view to 3x3 drops the camera's position, so the sky never comes closer.
  Mat4 rot = v.projection * Mat4(Mat3(v.view));
  glUseProgram(dome_.id);
  glUniformMatrix4fv(dome_.loc("uViewProjRot"), 1, GL_FALSE, &rot[0][0]);
  glBindVertexArray(domeVao_);
  glDrawElements(GL_TRIANGLES, sunFirstIndex_, GL_UNSIGNED_INT, nullptr);
  // The sun adds its light where the dome shows (depth equal: only uncovered sky).
  device_.setBlend(BlendMode::Additive);
  glUseProgram(sun_.id);
  glUniformMatrix4fv(sun_.loc("uViewProjRot"), 1, GL_FALSE, &rot[0][0]);
  glUniform1i(sun_.loc("uTex"), 0);
  device_.bindTexture(sunTexture_.get(), 0);
  // The last argument is an offset in bytes: 4032 indices of 4 bytes start the sun at 16128.
  glDrawElements(GL_TRIANGLES, domeIndices_ - sunFirstIndex_, GL_UNSIGNED_INT,
                 (void*)(uintptr_t)(sunFirstIndex_ * sizeof(uint32_t)));
  stats.drawCalls += 2;
}

}  // namespace sl
