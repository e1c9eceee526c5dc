// Reading a designer number that must be finite and within a range: anything
// else is one line naming the file, the object and the field.
#pragma once

#include <cmath>
#include <string>

#include "platform/core/fields.h"

inline void checkedField(sl::FieldReader& r, const char* name, float& value, float lo, float hi) {
  r.field(name, value);
  if (!std::isfinite(value) || value < lo || value > hi)
    r.fail("value " + std::to_string(value) + " is outside " + std::to_string(lo) + ".." +
           std::to_string(hi));
}
