// Registers every component type that scenes and templates may name.
#pragma once

void registerAllComponents();
