// How the garage writes numbers: amounts as a float's default formatting (no
// digit grouping, no trailing zeros), and fixed decimals for stats.
#pragma once

#include <cstdio>
#include <string>

inline std::string floatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

inline std::string fixedText(float v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}
