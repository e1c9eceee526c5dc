/*
 * Reads and writes the display settings through the profile store and holds the one DisplayLink in
 * use. The link is a plain pointer that is not owned here, so whoever registers one must call
 * set(nullptr) before destroying it; current() then returns the silent default.
 */
#include "dialogs/setting/display_settings.h"

#include "platform/prefs/pref_store.h"
#include "profile/local_db.h"

namespace {
DisplayLink* installed = nullptr;
bool sane(int w, int h) {
  using D = DisplaySettings;
  return w >= D::kMinWidth && h >= D::kMinHeight && w <= D::kMaxSize && h <= D::kMaxSize;
}
}  // namespace

// save writes all four keys together, so this one stands for the whole set.
bool DisplaySettings::stored() { return LocalDB::store().hasKey(FULLSCREEN); }

DisplaySettings DisplaySettings::load() {
  sl::PrefStore& s = LocalDB::store();
  DisplaySettings d;
  d.fullscreen = s.getInt(FULLSCREEN, 0) != 0;
  const int w = s.getInt(WIDTH, d.width), h = s.getInt(HEIGHT, d.height);
  // Width and height are taken as a pair: a stored 1920 x 100 fails on its height and gives 1280 x
  // 720, not 1920 x 720.
  if (sane(w, h)) d.width = w, d.height = h;
  d.vsync = s.getInt(VSYNC, 1) != 0;
  return d;
}

void DisplaySettings::save() const {
  sl::PrefStore& s = LocalDB::store();
  s.setInt(FULLSCREEN, fullscreen ? 1 : 0);
  s.setInt(WIDTH, width);
  s.setInt(HEIGHT, height);
  s.setInt(VSYNC, vsync ? 1 : 0);
}

std::vector<std::pair<int, int>> DisplayLink::resolutions() const {
  return {{1024, 576}, {1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
}

DisplayLink& DisplayLink::current() {
  static DisplayLink silent;
  return installed ? *installed : silent;
}

void DisplayLink::set(DisplayLink* link) { installed = link; }
