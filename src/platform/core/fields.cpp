#include "platform/core/fields.h"

namespace sl {

FieldReader::FieldReader(const Json& data, std::string file, SceneObject& object,
                         std::vector<std::function<void()>>& resolvers,
                         std::function<SceneObject*(const std::string&)> resolvePath)
    : data_(data),
      file_(std::move(file)),
      object_(object),
      resolvers_(resolvers),
      resolvePath_(std::move(resolvePath)) {}

const Json* FieldReader::raw(const char* name) const {
  auto it = data_.find(name);
  return it == data_.end() ? nullptr : &*it;
}

void FieldReader::fail(const std::string& what) const {
  std::string type =
      data_.contains("type") && data_["type"].is_string() ? data_["type"].get<std::string>() : "";
  std::string field = type.empty() ? currentField() : type + "." + currentField();
  throw DataError::at(file_, object_.path(), field, what);
}

void FieldReader::resolveLater(std::string path, std::function<bool(SceneObject*)> assign) {
  std::string field = currentField();
  std::string type =
      data_.contains("type") && data_["type"].is_string() ? data_["type"].get<std::string>() : "";
  if (!type.empty()) field = type + "." + field;
  std::string file = file_;
  Ref<SceneObject> self = object_.ref();
  auto resolve = resolvePath_;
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
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) r.fail("expected an array of " + std::to_string(n) + " numbers");
    out[i] = j[i].get<float>();
  }
}

void FieldCodec<Color>::read(const Json& j, Color& v, FieldReader& r) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      r.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    unsigned long x = std::strtoul(s.c_str() + 1, nullptr, 16);
    if (s.size() == 7)
      v = Color::fromHex(static_cast<unsigned>(x));
    else
      v = Color::fromHex(static_cast<unsigned>(x >> 8), (x & 0xff) / 255.f);
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    r.fail("expected a colour [r, g, b] or [r, g, b, a]");
  float c[4] = {1, 1, 1, 1};
  readFloats(j, c, static_cast<int>(j.size()), r);
  v = Color(c[0], c[1], c[2], c[3]);
}

}  // namespace sl
