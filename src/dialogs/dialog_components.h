// Registers the popup dialogs both scenes open under the names layouts use.
#pragma once

void registerDialogComponents();
