// The profile store's calls into the global object: the native screen size and
// the type of the match being raced. Calls meant for parts of the game that
// plug in later (missions, tips, audio) do nothing until those parts serve them.
#pragma once

#include "profile/profile_hooks.h"

class XGlobalProfileHooks : public SilentProfileHooks {
 public:
  // The hooks the profile store uses while the game runs.
  static XGlobalProfileHooks& instance();
  // Installs them into LocalDB (once; later calls do nothing).
  static void install();

  void recordScreenSize() override;
  MatchType currentMatchType() const override;
};
