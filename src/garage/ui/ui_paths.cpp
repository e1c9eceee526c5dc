/*
 * Finds a screen's layout root and turns floats into text.
 */
#include "garage/ui/ui_paths.h"

#include <cstdio>

#include "platform/ui/ui_layout.h"

namespace ui_paths {

sl::SceneObject* layoutRoot(sl::SceneObject& o) {
  auto* layout = o.getComponent<sl::UILayout>();
  return layout && layout->root() ? layout->root() : &o;
}

std::string floatText(float v) {
  char buf[32];
  // Trailing zeros are dropped, and values from 10000000 up switch to exponent form, "1e+07".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

std::string fixedText(float v, int decimals) {
  char buf[32];
  // snprintf cuts text longer than 31 characters to fit.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

}  // namespace ui_paths
