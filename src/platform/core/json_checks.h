// The checks every reader of designer data makes on what it reads: numbers
// finite, representable and within the field's sane range; files bounded in
// size and nesting before they are parsed. Readers turn the problem these
// return into their one-line DataError naming the file and field.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace sl {

using Json = nlohmann::json;

// Closed interval of values a field accepts.
struct Range {
  double lo, hi;
};

// A float field without a range of its own: wide enough for any position or
// tuning value in the game, narrow enough that arithmetic on it stays finite.
inline constexpr Range kAnyFloat{-1e7, 1e7};

template <class T>
constexpr Range anyValueOf() {
  if constexpr (std::is_floating_point_v<T>)
    return kAnyFloat;
  else
    return {static_cast<double>(std::numeric_limits<T>::lowest()),
            static_cast<double>(std::numeric_limits<T>::max())};
}

// Empty when `j` is a number within `range` (and whole, when `whole`); else
// what is wrong with it, e.g. "value 1e+39 is outside -5000..5000".
std::string numberProblem(const Json& j, Range range, bool whole = false);

// Reads `j` into `out` when it passes numberProblem for T's type and `range`
// (clipped to what T holds); returns the problem, leaving `out` alone, if not.
template <class T>
std::string readNumber(const Json& j, T& out, Range range = anyValueOf<T>()) {
  constexpr Range held = anyValueOf<T>();
  if (range.lo < held.lo) range.lo = held.lo;
  if (range.hi > held.hi) range.hi = held.hi;
  std::string problem = numberProblem(j, range, std::is_integral_v<T>);
  if (!problem.empty()) return problem;
  if constexpr (std::is_integral_v<T>)
    out = j.get<T>();
  else
    out = static_cast<T>(j.get<double>());
  return problem;
}

// Bounds of a designer file, checked before parsing it.
inline constexpr std::size_t kMaxJsonBytes = 32u << 20;  // the largest asset is a few hundred KB
inline constexpr int kMaxJsonDepth = 100;                // the deepest asset nests about 12 levels

// Parses `text` as JSON with comments; throws DataError "<label>: ..." in one
// line when it is not valid JSON, holds a number beyond the double range, or
// nests deeper than kMaxJsonDepth.
Json parseJsonText(const std::string& text, const std::string& label);

// Reads a whole file of at most `limit` bytes (a device or pipe is read up to
// the limit and no further); throws DataError "<label>: ..." when it cannot be
// read or is larger.
std::string readBoundedFile(const std::string& path, std::size_t limit, const std::string& label);

}  // namespace sl
