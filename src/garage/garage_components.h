// Registers the garage layer's components (the loading screen) under the names
// scenes use.
#pragma once

void registerGarageComponents();
