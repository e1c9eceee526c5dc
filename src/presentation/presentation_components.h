// Registers the scene effect components (shadow projector, effect clean-up)
// under the names templates and scenes use.
#pragma once

void registerPresentationComponents();
