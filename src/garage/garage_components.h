// Registers the garage layer's components (the loading screen, the garage
// controller, the main menu and the showroom helpers) under the names
// scenes use.
#pragma once

void registerGarageComponents();
