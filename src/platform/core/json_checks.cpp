#include "platform/core/json_checks.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/errors.h"

namespace sl {
namespace {

std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The parser calls this at every value. Refusing the deep ones here keeps the
// parsed tree shallow enough for every recursive walk over it (copies,
// destruction, dumps, the readers); the last member name read lets an error
// the parser finds inside a value (1e400) name its field.
struct TooDeep {};

struct ParseWatch {
  std::string lastKey;
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && parsed.is_string()) lastKey = parsed.get<std::string>();
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  }
};

// nlohmann's messages start "[json.exception.parse_error.101] parse error at ...":
// keep what follows the bracketed tag.
std::string withoutTag(const std::string& what) {
  auto close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

std::string numberProblem(const Json& j, Range range, bool whole) {
  if (!j.is_number()) return whole ? "expected a whole number" : "expected a number";
  if (whole && !j.is_number_integer()) return "expected a whole number";
  double v = j.get<double>();
  if (!std::isfinite(v) || v < range.lo || v > range.hi)
    return "value " + j.dump() + " is outside " + shortNumber(range.lo) + ".." + shortNumber(range.hi);
  return {};
}

Json parseJsonText(const std::string& text, const std::string& label) {
  if (text.size() > kMaxJsonBytes)
    throw DataError(label + ": larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB");
  ParseWatch watch;
  auto field = [&] { return watch.lastKey.empty() ? std::string() : watch.lastKey + ": "; };
  try {
    return Json::parse(
        text, [&watch](int depth, Json::parse_event_t e, Json& j) { return watch(depth, e, j); },
        /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    throw DataError(label + ": not valid JSON: " + withoutTag(e.what()));
  } catch (const Json::exception& e) {
    // out_of_range: a number beyond the double range, such as 1e400.
    throw DataError(label + ": " + field() + withoutTag(e.what()));
  } catch (const TooDeep&) {
    throw DataError(label + ": " + field() + "nested deeper than " + std::to_string(kMaxJsonDepth) +
                    " levels");
  }
}

std::string readBoundedFile(const std::string& path, std::size_t limit, const std::string& label) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(label + ": cannot open the file");
  std::string out;
  char buf[1 << 16];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    out.append(buf, static_cast<std::size_t>(in.gcount()));
    if (out.size() > limit)
      throw DataError(label + ": larger than " + std::to_string(limit) + " bytes (is it the right file?)");
  }
  if (in.bad()) throw DataError(label + ": read error");
  return out;
}

}  // namespace sl
