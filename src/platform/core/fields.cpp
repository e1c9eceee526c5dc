/*
 * Reports field errors, queues references and decodes float arrays and colours for FieldReader.
 * The decoders rely on the name and range that FieldReader::read() holds while one field is being
 * read, and report a problem through fail(), which throws. References go into a list owned by the
 * caller, who must run it once the objects they name exist.
 */
#include "platform/core/fields.h"

namespace sl {

namespace {
constexpr Range kColorChannel{0, 16};  // above 1 only for glow
}  // namespace

FieldReader::FieldReader(const Json& data, std::string file, SceneObject& object,
                         std::vector<std::function<void()>>& resolvers,
                         std::function<SceneObject*(const std::string&)> resolvePath)
    : data_(data),
      file_(std::move(file)),
      object_(object),
      resolvers_(resolvers),
      resolvePath_(std::move(resolvePath)) {}

// Points into data_, so the result lives no longer than that document. Null means the field is
// absent; a JSON null gives a pointer to a null value.
const Json* FieldReader::raw(const char* name) const {
  auto it = data_.find(name);
  return it == data_.end() ? nullptr : &*it;
}

void FieldReader::fail(const std::string& what) const { fail(currentField(), what); }

void FieldReader::fail(const char* field, const std::string& what) const {
  // With type "Engine" and field "mass" the error names "Engine.mass"; without a string type it
  // names just "mass".
  std::string type =
      data_.contains("type") && data_["type"].is_string() ? data_["type"].get<std::string>() : "";
  throw DataError::at(file_, object_.path(), type.empty() ? field : type + "." + field, what);
}

void FieldReader::resolveLater(std::string path, std::function<bool(SceneObject*)> assign) {
  std::string field = currentField();
  std::string type =
      data_.contains("type") && data_["type"].is_string() ? data_["type"].get<std::string>() : "";
  if (!type.empty()) field = type + "." + field;
  std::string file = file_;
  Ref<SceneObject> self = object_.ref();
  auto resolve = resolvePath_;
  // Captures copies of all it needs, because it runs after read() has reset the current field and
  // after the reader itself may be gone.
  resolvers_.push_back([=]() {
    SceneObject* target = resolve(path);
    std::string where = self ? self->path() : std::string();
    if (!target) throw DataError::at(file, where, field, "reference '" + path + "' names no object");
    if (!assign(target))
      throw DataError::at(file, where, field,
                          "object '" + path + "' has no component of the referenced type");
  });
}

void readFloats(const Json& j, float* out, int n, FieldReader& r) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    r.fail("expected an array of " + std::to_string(n) + " numbers");
  Range range = r.currentRange().value_or(kAnyFloat);
  for (int i = 0; i < n; ++i) {
    std::string problem = readNumber(j[i], out[i], range);
    if (!problem.empty()) r.fail("[" + std::to_string(i) + "]: " + problem);
  }
}

void FieldCodec<Color>::read(const Json& j, Color& v, FieldReader& r) {
  if (j.is_string()) {
    auto c = colorFromHex(j.get<std::string>());
    if (!c) r.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    v = *c;
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    r.fail("expected a colour [r, g, b] or [r, g, b, a]");
  // Filled apart from v, so a bad channel leaves v unchanged; alpha stays 1 when only three
  // numbers are given.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    std::string problem = readNumber(j[i], c[i], kColorChannel);
    if (!problem.empty()) r.fail("[" + std::to_string(i) + "]: " + problem);
  }
  v = Color(c[0], c[1], c[2], c[3]);
}

std::optional<Color> colorFromHex(const std::string& s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  // Checked first because strtoul would also accept a sign, leading spaces or "0x".
  if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return std::nullopt;
  unsigned long x = std::strtoul(s.c_str() + 1, nullptr, 16);
  if (s.size() == 7) return Color::fromHex(static_cast<unsigned>(x));
  // "#ff800040" splits into rgb 0xff8000 and alpha 0x40 / 255, about 0.25.
  return Color::fromHex(static_cast<unsigned>(x >> 8), static_cast<float>(x & 0xff) / 255.f);
}

}  // namespace sl
