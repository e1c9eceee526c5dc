// Reading a component's designer fields from JSON by name. A component lists its
// fields in readFields(); each call reads the member if the data has it and
// leaves the default otherwise. A value of the wrong type, or a reference that
// names no object, is a DataError naming the file, the object path and the field.
//
//   void readFields(FieldReader& r) override {
//     r.field("speed", speed);          // float, int, bool, string, Vec2/3/4, Color, vectors
//     r.field("mass", mass, {1, 1e5});  // a number (or each of a vector's) within a range
//     r.field("target", target);        // Ref<SceneObject> or Ref<SomeComponent>: a path
//   }
//
// Every number is checked finite and within what its type holds (floats within
// kAnyFloat), so no reader passes a NaN or an overflow on; a field whose sane
// values are narrower names its range.
//
// References are paths from the top of the file being loaded: the first name is
// a top-level object of the scene or the template's root ("Car/Wheels/FL"). An
// empty string or null leaves the reference empty. They resolve after the whole
// tree is built, so in a template copy they point at the copy's own objects.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace sl {

class SceneObject;
class FieldReader;

// Decoders for field types. Modules specialise this for their own types
// (curves, sprites, clips): `static void read(const Json&, T&, FieldReader&)`,
// calling r.fail(...) on bad data.
template <class T, class Enable = void>
struct FieldCodec;

class FieldReader {
 public:
  FieldReader(const Json& data, std::string file, SceneObject& object,
              std::vector<std::function<void()>>& resolvers,
              std::function<SceneObject*(const std::string&)> resolvePath);

  template <class T>
  void field(const char* name, T& value) {
    read(name, value, std::nullopt);
  }
  // A number, or a Vec2/3/4 or vector whose every component, within `range`.
  template <class T>
  void field(const char* name, T& value, Range range) {
    read(name, value, range);
  }
  bool has(const char* name) const { return data_.contains(name); }
  const Json* raw(const char* name) const;
  const Json& data() const { return data_; }

  [[noreturn]] void fail(const std::string& what) const;
  // For a field read through raw(): names `field` in place of the current one.
  [[noreturn]] void fail(const char* field, const std::string& what) const;
  const std::string& file() const { return file_; }
  SceneObject& object() const { return object_; }
  const char* currentField() const { return current_ ? current_ : ""; }
  // The range the field being read asked for, if any.
  const std::optional<Range>& currentRange() const { return range_; }

  // Queues a path to resolve once the tree is built; `assign` returns false when
  // the object lacks the component the field wants.
  void resolveLater(std::string path, std::function<bool(SceneObject*)> assign);

 private:
  const Json& data_;
  std::string file_;
  SceneObject& object_;
  std::vector<std::function<void()>>& resolvers_;
  std::function<SceneObject*(const std::string&)> resolvePath_;
  template <class T>
  void read(const char* name, T& value, std::optional<Range> range) {
    auto it = data_.find(name);
    if (it == data_.end()) return;
    current_ = name;
    range_ = range;
    FieldCodec<T>::read(*it, value, *this);
    range_.reset();
    current_ = nullptr;
  }

  const char* current_ = nullptr;
  std::optional<Range> range_;
};

// ---- built-in codecs --------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static void read(const Json& j, bool& v, FieldReader& r) {
    if (!j.is_boolean()) r.fail("expected true or false");
    v = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void read(const Json& j, T& v, FieldReader& r) {
    std::string problem = readNumber(j, v, r.currentRange().value_or(anyValueOf<T>()));
    if (!problem.empty()) r.fail(problem);
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void read(const Json& j, T& v, FieldReader& r) {
    int i = 0;
    if (!readNumber(j, i).empty()) r.fail("expected an enumeration value (a whole number)");
    v = static_cast<T>(i);
  }
};

template <>
struct FieldCodec<std::string> {
  static void read(const Json& j, std::string& v, FieldReader& r) {
    if (!j.is_string()) r.fail("expected a string");
    v = j.get<std::string>();
  }
};

void readFloats(const Json& j, float* out, int n, FieldReader& r);

template <>
struct FieldCodec<Vec2> {
  static void read(const Json& j, Vec2& v, FieldReader& r) { readFloats(j, &v.x, 2, r); }
};
template <>
struct FieldCodec<Vec3> {
  static void read(const Json& j, Vec3& v, FieldReader& r) { readFloats(j, &v.x, 3, r); }
};
template <>
struct FieldCodec<Vec4> {
  static void read(const Json& j, Vec4& v, FieldReader& r) { readFloats(j, &v.x, 4, r); }
};
// "#rrggbb" or "#rrggbbaa"; nothing for any other text.
std::optional<Color> colorFromHex(const std::string& s);

// Colours: [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void read(const Json& j, Color& v, FieldReader& r);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(const Json& j, std::vector<T>& v, FieldReader& r) {
    if (!j.is_array()) r.fail("expected an array");
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], r);
  }
};

template <class T>
struct FieldCodec<Ref<T>> {
  static void read(const Json& j, Ref<T>& v, FieldReader& r) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) r.fail("expected a path to an object");
    Ref<T>* slot = &v;
    r.resolveLater(j.get<std::string>(), [slot](SceneObject* o) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        *slot = o->ref();
        return true;
      } else {
        T* c = o->template getComponent<T>();
        if (c) *slot = c->template ref<T>();
        return c != nullptr;
      }
    });
  }
};

}  // namespace sl
