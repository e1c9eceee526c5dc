/*
 * Keeps two maps filled together by add(): type name to factory for building components from data,
 * and C++ type to name for the way back.
 */
#include "platform/core/registry.h"

#include "platform/core/component.h"

namespace sl {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry r;
  return r;
}

void ComponentRegistry::add(const std::string& typeName, Factory f, std::type_index type) {
  // Adding a name again replaces its factory.
  factories_[typeName] = std::move(f);
  names_[type] = typeName;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

const std::string& ComponentRegistry::nameOf(const Component& c) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  auto it = names_.find(typeid(c));
  return it == names_.end() ? none : it->second;
}

}  // namespace sl
