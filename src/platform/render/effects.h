// Small visual components: light sprites (lamps, head lights), blob shadows,
// full-screen colour overlays (flashes), the radial-blur post effect, and
// screen text and images drawn on the 2D canvas.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/canvas.h"
#include "platform/render/texture.h"

namespace sl {

// A glowing billboard at the object's position, drawn additively over the
// scene (street lamps, head and brake lights).
class LightSprite : public Component {
 public:
  ~LightSprite() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;
  Color color{1, 0.9f, 0.7f, 1};
  float size = 1.5f;  // metres across
  float intensity = 1;
  // Seen only from in front of the object's +z (head lights), fading sideways.
  bool directional = false;
  float fadeDistance = 0;  // metres beyond which it fades out; 0 = never

 protected:
  void onEnable() override;
  void onDisable() override;
};

// A soft dark patch on the ground under an object: a quad in the object's
// local x-z plane at `offset`, so it tilts with the car on a banked road.
class BlobShadow : public Component {
 public:
  ~BlobShadow() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;
  Vec2 size{2, 4};  // metres: width (x) and length (z)
  Vec3 offset{0, 0.03f, 0};
  float opacity = 0.6f;

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Full-screen colour over the picture (the white flash at "GO", the black
// fade at the finish). Alpha 0 draws nothing.
class ScreenOverlay : public Component {
 public:
  ~ScreenOverlay() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;
  Color color{1, 1, 1, 0};
  bool aboveUI = false;  // over the 2D canvas too
  int order = 0;         // among overlays

 protected:
  void onEnable() override;
  void onDisable() override;
};

// Blurs the picture of the camera on the same object outward from `center`
// (nitro). Strength 0 costs nothing.
class RadialBlur : public Component {
 public:
  ~RadialBlur() override;  // leaves the render lists even if never disabled
  void readFields(FieldReader& r) override;
  float strength = 0;       // 0..1: share of the radius smeared
  Vec2 center{0.5f, 0.5f};  // viewport fractions from the top-left
  int samples = 8;

 protected:
  void onEnable() override;
  void onDisable() override;
};

// A line of text on the canvas at a position in pixels of a 1280 x 720 screen
// scaled to the window (debug labels, test scenes; the game's UI has its own).
class ScreenText : public Component {
 public:
  void readFields(FieldReader& r) override;
  std::string text;
  Vec2 position{20, 40};  // baseline start, reference pixels
  int fontSize = 24;      // reference pixels
  Color color{1, 1, 1, 1};
  bool shadow = true;

 protected:
  void lateUpdate() override;
};

// A picture on the canvas: a texture or a named render target (the mini-map
// inset), in reference pixels like ScreenText.
class ScreenImage : public Component {
 public:
  void readFields(FieldReader& r) override;
  std::shared_ptr<Texture> texture;
  Rect rect{20, 20, 256, 256};
  Color color{1, 1, 1, 1};
  int cornerRadius = 0;  // frame with rounded corners behind the picture
  Color frameColor{0, 0, 0, 0.6f};
  int order = 0;

 protected:
  void lateUpdate() override;
};

}  // namespace sl
