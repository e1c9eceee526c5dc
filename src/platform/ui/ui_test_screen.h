// The widget test screen (scene "UITest", layout assets/ui/UITest.json): wires
// every widget of the layout to labels so a person, a script or a screenshot
// can see them respond. Not used by the game.
#pragma once

#include <string>

#include "platform/anim/tween.h"
#include "platform/core/component.h"

namespace sl {

class SceneObject;
class Text;

class UITestScreen : public Component {
 public:
  int clicks = 0;
  int entrances = 0;

 protected:
  void start() override;

 private:
  Text* label(const char* path) const;
  // The component the element at `path` must carry: null when the layout has
  // no such element, a DataError naming the element when it lacks the part.
  template <class C>
  C* part(SceneObject* element, const char* type) const;
  template <class C>
  C* part(const char* path, const char* type) const;
  void say(const std::string& s) const;
  void wireButtons();
  void wireInputs();
  void wirePopup();
};

}  // namespace sl
