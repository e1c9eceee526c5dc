// The first run: a profile whose tutorial is still due (LocalDB::hasForceGuide)
// starts in the tutorial race instead of the garage. The start-up calls
// startTutorialIfDue() once the garage scene is up; the garage's own start
// (the main menu's start button, ShowGuideScene) can call it too.
#pragma once

// Starts the tutorial when it is due; false (nothing done) otherwise, or when
// the start-up scene lacks the global object or the loading screen.
bool startTutorialIfDue();
// Starts the tutorial match now, due or not (a replay runs its guide again):
// it becomes the current match, takes its car when it names one, and its
// scene loads through the loading screen. False without the global object or
// the loading screen.
bool startTutorial();
