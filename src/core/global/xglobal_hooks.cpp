/*
 * Carries the profile store's calls on to the rest of the game once install() has made the single
 * shared object LocalDB's hooks. Mission and screen calls go straight to XGlobal's statics. Sound
 * and tip calls go to whichever audio player and tip presenter are registered at that moment, and
 * are dropped while there is none.
 */
#include "core/global/xglobal_hooks.h"

#include "core/global/xglobal.h"
#include "platform/input/input.h"
#include "profile/local_db.h"

namespace {
// The reference screen, for a run that has no input system to ask (tests).
constexpr int kNativeWidth = 1280, kNativeHeight = 720;
}  // namespace

XGlobalProfileHooks& XGlobalProfileHooks::instance() {
  static XGlobalProfileHooks hooks;
  return hooks;
}

void XGlobalProfileHooks::install() {
  if (&LocalDB::hooks() != &instance()) LocalDB::setHooks(&instance());
}

void XGlobalProfileHooks::recordScreenSize() {
  sl::Vec2 size(kNativeWidth, kNativeHeight);
  // Without an input system the reference size stands, so screenW and screenH are always written;
  // fractions of a pixel are cut off.
  if (const sl::Input* input = sl::Input::current()) size = input->screenSize();
  XGlobal::screenW = static_cast<int>(size.x);
  XGlobal::screenH = static_cast<int>(size.y);
}

MatchType XGlobalProfileHooks::currentMatchType() const {
  // Before XGlobal has an instance there is no configured match, so Classic is reported.
  return XGlobal::instance ? XGlobal::instance->curCfgMatch.type : MatchType::Classic;
}

void XGlobalProfileHooks::advanceMission(MissionType type, int addNum) {
  XGlobal::updateTask(type, addNum);
  XGlobal::updateAchieve(type, addNum);
}

void XGlobalProfileHooks::checkMissionProgress() { XGlobal::checkMissionProgress(); }

void XGlobalProfileHooks::updateMusicState(bool on) {
  if (audio_) audio_->updateMusicState(on);
}

void XGlobalProfileHooks::updateSoundState(bool on) {
  if (audio_) audio_->updateSoundState(on);
}

void XGlobalProfileHooks::showTip(const std::string& text) {
  if (tips_) tips_->showTip(text);
}

void XGlobalProfileHooks::showCarTip(int carIdx) {
  if (tips_) tips_->showCarTip(carIdx);
}
