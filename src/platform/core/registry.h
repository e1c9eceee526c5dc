// The component registry: maps the type names used in scene and template JSON to
// factories. Each module registers its components in one function (see
// app/register_components.cpp), so the list of what data can name is explicit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace sl {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static ComponentRegistry& instance();

  template <class T>
  void add(const std::string& typeName) {
    add(
        typeName, [] { return std::make_unique<T>(); }, typeid(T));
  }
  void add(const std::string& typeName, Factory f, std::type_index type);
  bool has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
  std::unique_ptr<Component> create(const std::string& typeName) const;
  // Registered name of a component's dynamic type ("" when unregistered).
  const std::string& nameOf(const Component& c) const;

 private:
  std::unordered_map<std::string, Factory> factories_;
  std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace sl
