// Turns a track description (assets/tracks/<name>.json) into the race scene's
// track: the road network (XRoadSystem with its spline, path nodes, starting
// points and brake regions), the road mesh and its collider on "Road", barrier
// colliders tagged "RoadSide", kerbs, terrain, scenery, the finish gantry with
// its flag, items, traffic spawn points, the count-down fly-bys, sky, fog and
// sun. A race scene carries one XTrackBuilder naming its track file.
//
// Objects built under the builder's object (paths for designer references):
//   RoadSystem (XRoadSystem, SplinePath) / Path, StartingPoint, Region
//   Road, Kerbs, Shoulders, Barriers/<side> <i>, Structure, Terrain, Water
//   Scenery/Buildings, Props, Signs, Lamps/<i>
//   Finish/EndFlag/display/LAP2, FINISH
//   Items/<type> <i>, Guides/Guide <i> <step> (the tutorial's), TrafficPoints/Point <i>,
//   StartCams/Cam<k>/P<i>, StartCams/Focus Environment (SceneEnvironment), Sun (Light)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "race/track/track_desc.h"
#include "race/track/track_layout.h"

class XRoadSystem;

class XTrackBuilder : public sl::Component {
 public:
  // The running scene's track (set when built).
  static sl::Ref<XTrackBuilder> instance;

  // "track": the track file's name. Builds at once, so the scene's other
  // objects can name the built objects in their fields.
  void readFields(sl::FieldReader& r) override;
  // Builds from assets/tracks/<name>.json (code and tests). Throws
  // sl::DataError on bad data.
  void build(const std::string& name);
  void build(const TrackDesc& desc);

  std::string track;
  const TrackDesc& desc() const { return desc_; }
  const TrackLayout& layout() const { return layout_; }
  XRoadSystem* roadSystem() const;
  bool isNight() const { return desc_.environment.night; }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void activateContent();
  // A new child of the builder, held inactive until the builder's creation call.
  sl::SceneObject* part(const char* name);

  TrackDesc desc_;
  TrackLayout layout_;
  std::vector<sl::Ref<sl::SceneObject>> parts_;
  sl::Ref<XRoadSystem> road_;
  bool awoken_ = false;
};

// Registers the builder and the road network's components.
void registerTrackComponents();
