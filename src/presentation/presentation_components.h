// Registers the scene effect components (shadow projector, effect clean-up)
// and the audio components (player, UI sounds, scene loops) under the names
// templates and scenes use.
#pragma once

void registerPresentationComponents();
