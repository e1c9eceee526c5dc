// Reading a designer number that must lie in a range: out of it, loading
// stops with one line naming the file, the object and the field.
#pragma once

#include <sstream>
#include <string>

#include "platform/core/fields.h"

template <class T>
void readBounded(sl::FieldReader& r, const char* name, T& value, T lo, T hi) {
  r.field(name, value);
  if (value >= lo && value <= hi) return;
  std::ostringstream range;
  range << "must be between " << lo << " and " << hi;
  r.fail(name, range.str());
}
