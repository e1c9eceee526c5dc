#include "garage/garage_components.h"

#include "garage/loading/ui_loading.h"
#include "platform/core/registry.h"

void registerGarageComponents() { sl::ComponentRegistry::instance().add<UILoading>("UILoading"); }
