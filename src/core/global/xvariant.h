// XGlobal::XVariant: a loose value a screen pins to a control (a paint swatch's
// colour index, a list entry's match). Four independent fields, all zero when made.
#pragma once

#include <string>

struct XVariant {
  bool boolValue = false;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};
