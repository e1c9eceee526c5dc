// A fixed-capacity ring buffer that overwrites its oldest entry when full, for
// short histories (recent speeds, recent positions). Storage is allocated once.
#pragma once

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace circle_queue_detail {

template <class T>
std::string typeText() {
  if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, double>)
    return "double";
  else if constexpr (std::is_same_v<T, int>)
    return "int";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, sl::Ref<sl::SceneObject>>)
    return "SceneObject";
  else
    return typeid(T).name();
}

template <class T>
void writeValue(std::ostream& out, const T& v) {
  if constexpr (std::is_same_v<T, sl::Ref<sl::SceneObject>>) {
    out << (v ? v->name() : std::string("null"));
  } else if constexpr (requires { out << v; }) {
    out << v;
  } else {
    out << '?';
  }
}

}  // namespace circle_queue_detail

template <class T>
class CircleQueue {
 public:
  explicit CircleQueue(int cap) : data(cap > 0 ? cap : 1) {}

  int Count() const { return size; }
  int Capacity() const { return static_cast<int>(data.size()); }

  // Writes at the tail; when full the head moves on too, dropping the oldest.
  void Push(const T& val) {
    data[tail] = val;
    tail = NextIndex(tail);
    if (size == Capacity())
      head = NextIndex(head);
    else
      ++size;
  }

  bool Pop(T& val) {
    if (size == 0) {
      val = T{};
      return false;
    }
    val = data[head];
    data[head] = T{};
    head = NextIndex(head);
    --size;
    return true;
  }
  T Pop() {
    T v{};
    Pop(v);
    return v;
  }

  // Counts from the oldest element; not checked against Count().
  T& operator[](int idx) { return data[(head + idx) % Capacity()]; }
  const T& operator[](int idx) const { return data[(head + idx) % Capacity()]; }

  int NextIndex(int idx) const { return idx + 1 >= Capacity() ? 0 : idx + 1; }
  int PrevIndex(int idx) const { return idx - 1 < 0 ? Capacity() - 1 : idx - 1; }

  T FrontValue() const { return size == 0 ? T{} : data[head]; }
  T TailValue() const { return size == 0 ? T{} : data[PrevIndex(tail)]; }

  // "CircleQueue<float>{ 2, 3, 4 }": every storage slot, empty ones included.
  std::string ToString() const {
    std::ostringstream out;
    out << "CircleQueue<" << circle_queue_detail::typeText<T>() << ">{ ";
    for (size_t i = 0; i < data.size(); ++i) {
      if (i) out << ", ";
      circle_queue_detail::writeValue(out, data[i]);
    }
    out << " }";
    return out.str();
  }

 private:
  std::vector<T> data;
  int head = 0;  // the oldest element
  int tail = 0;  // where the next element goes
  int size = 0;
};
