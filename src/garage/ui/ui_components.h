// Registers the panel framework's components under the names layouts use.
#pragma once

void registerUIPanelComponents();
