// UICommentBoard: a callout. A 2D board on the garage UI points at a spot of
// the 3D showroom (a car's wheel, its engine) with a line from the board to
// that spot's place on the screen, kept there every frame as the car turns.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace sl {
class Camera;
class Image;
class RectTransform;
class SceneObject;
class UICanvas;
}  // namespace sl

class UICommentBoard : public sl::Component {
 public:
  // Fields: "lineStart", "lineEnd" (UI elements sharing one parent; lineEnd
  // anchored at that parent's pivot), "worldEndpoint" (scene object path),
  // "lineRenderer" (an Image under the same parent, stretched between them).
  void readFields(sl::FieldReader& r) override;

  sl::Ref<sl::RectTransform> lineStart, lineEnd;
  sl::Ref<sl::SceneObject> worldEndpoint;
  sl::Ref<sl::Camera> mainCamera;
  sl::Ref<sl::UICanvas> canvas;
  sl::Ref<sl::Image> lineRenderer;

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void placeLine();
};

// Marks the car name banner of the garage (its "Name" text and entrance
// animation); no behaviour of its own.
class UICarTitle : public sl::Component {};

class UIProgressBar;
// The car's stat panel: its four stat bars.
class UICarArgumentPanel : public sl::Component {
 public:
  // Fields: "topSpd", "acc", "nosSpd", "handle" (paths of UIProgressBar elements).
  void readFields(sl::FieldReader& r) override;
  sl::Ref<UIProgressBar> topSpd, acc, nosSpd, handle;
};
