// Registers the dialogs both scenes hold under the names scenes use.
#pragma once

void registerDialogComponents();
