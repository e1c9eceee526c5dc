/*
 * Places its own object once, at start, to look at the track from one of three views. It reads the
 * layout from the XTrackBuilder instance, which must already exist.
 */
#include "race/track/track_view.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "race/track/track_builder.h"

using sl::Vec3;

void XTrackView::readFields(sl::FieldReader& r) {
  r.field("view", view);
  r.field("at", at);
  r.field("eye", eye);
  // Checked here because start treats whatever is neither road nor grid as the view from above.
  if (view != "grid" && view != "above" && view != "road") r.fail("expected \"grid\", \"above\" or \"road\"");
}

void XTrackView::start() {
  XTrackBuilder* b = XTrackBuilder::instance.get();
  if (!b) {
    sl::log::warn("XTrackView: no track in the scene");
    return;
  }
  const TrackLayout& l = b->layout();
  if (view == "road") {
    TrackSection s = l.at(at * l.length);
    // Flipped by the race direction, so `eye` means metres behind, to the right and above as a
    // driver sees it.
    Vec3 fwd = s.forward * l.raceDir, right = s.right * l.raceDir;
    Vec3 p = s.centre - fwd * eye.x + right * eye.y + sl::kUp * eye.z;
    transform().setPositionAndRotation(p, sl::lookRotation(s.centre + fwd * 20.f - p));
    return;
  }
  if (view == "grid") {
    Vec3 eye = l.gridPoint({-58, -4, 0});
    // Heights come from the road under each point, so the view holds on a sloping start.
    eye.y = l.at(l.startS - 58 * l.raceDir).centre.y + 7;
    Vec3 target = l.gridPoint({10, 0, 0});
    target.y = l.at(l.startS).centre.y + 1;
    transform().setPositionAndRotation(eye, sl::lookRotation(target - eye));
    return;
  }
  // Inverted bounds, so the first section sets both.
  Vec3 lo(1e9f), hi(-1e9f);
  for (const TrackSection& s : l.sections) lo = glm::min(lo, s.centre), hi = glm::max(hi, s.centre);
  Vec3 mid = (lo + hi) * 0.5f;
  float fov = 60;
  if (auto* cam = object().getComponent<sl::Camera>()) fov = cam->fieldOfView;
  float tanHalf = std::tan(fov * 0.5f * sl::kDeg2Rad), aspect = 16.f / 9;
  // Height at which the larger extent fits, plus 60 m. At 60 degrees, 1000 by 600 m needs about
  // 520, giving 580.
  float h = std::max((hi.x - lo.x) * 0.5f / (tanHalf * aspect), (hi.z - lo.z) * 0.5f / tanHalf) + 60;
  // From this high the track's fog would hide the ground.
  if (auto* env = world().findComponent<sl::SceneEnvironment>()) {
    env->settings.fogStart = h * 1.5f;
    env->settings.fogEnd = h * 4;
  }
  // Slightly tilted so height reads in the picture.
  Vec3 eye = mid + Vec3(0, h, -h * 0.35f);
  // The gaze is nearly straight down, so forward serves as the up hint.
  transform().setPositionAndRotation(eye, sl::lookRotation(mid - eye, sl::kForward));
}
