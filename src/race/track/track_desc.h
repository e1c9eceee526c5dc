// The compact description of a track (assets/tracks/<scene>.json) as typed
// data: centre line, road widths, jumps, grid, items, traffic, regions,
// start-camera fly-bys, environment and scenery. Parsing reports bad data in
// one line naming the file and the field. docs/tracks.md describes the format.
#pragma once

#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/math.h"

// One control point of the centre line. Width and bank are interpolated along
// the road; bank in degrees, positive lowers the right-hand edge.
struct TrackPoint {
  sl::Vec3 p{0};
  float width = 0;  // 0: the road's default width
  float bank = 0;
};

// A kicker on the road: the surface rises over `ramp` metres to `height`, then
// drops back over `drop` metres. `at` is a fraction of the lap from point 0.
struct TrackJump {
  float at = 0, ramp = 24, height = 2, drop = 6;
};

struct TrackGrid {
  float at = 0;  // the start/finish line, fraction of the lap
  int slots = 6;
  float firstRow = 8;    // metres behind the line to the first row
  float rowSpacing = 9;  // metres between rows of two
  float stagger = 4.5f;  // the second column sits this much further back
  float lateral = 3.2f;  // metres either side of the centre line
};

// Something placed on the road at a fraction of the lap and a lateral offset
// (metres, + right of the spline's direction).
struct TrackPlacement {
  std::string type;  // items: "NitroBlue", "NitroYellow", "Obstacle"
  std::string kind;  // obstacles: "cone", "crate", "bin", "barrel", "fruitStand"
  float at = 0;
  float lateral = 0;
  bool clockwise = true;  // traffic: drives in increasing node index
};

struct TrackBrakeRegion {
  float at = 0, length = 30, maxSpeedKPH = 80;
};

// One count-down fly-by: points in the grid's frame (metres ahead of the line,
// metres to the right, metres above the road) and the tween look mode
// (0 keep rotation, 1 look ahead, 2 look at the grid).
struct TrackCamPath {
  std::vector<sl::Vec3> points;
  int lookAt = 2;
};

struct TrackEnvironment {
  std::string time = "day";  // "day", "dusk" or "night"
  bool night = false;
  sl::Color skyTop, skyHorizon, skyGround, fogColor, sunColor, ambientSky, ambientGround;
  float fogStart = 80, fogEnd = 600;
  sl::Vec3 sunDirection{0.4f, 0.6f, -0.5f};  // toward the sun
  float sunIntensity = 1;
  float wetness = 0;  // 0 dry .. 1 soaked: a darker road that mirrors the sky and the sun
  float rain = 0;     // 0 none .. 1 a downpour of falling streaks around the camera
};

// A stretch of road under a roof (tunnel), as fractions of the lap.
struct TrackSpan {
  float at = 0, length = 100;  // start fraction; metres along the road
};

// A dam wall beside the road with its reservoir behind it.
struct TrackDam {
  float at = 0;         // fraction of the lap at the wall's middle
  float side = 1;       // +1 right of the centre line's direction, -1 left
  float distance = 40;  // metres from the road's edge to the wall's foot
  float length = 160;   // along the road
  float height = 40;    // above the road
};

struct TrackScenery {
  std::string ground = "grass";  // "grass", "sand", "concrete", "rock"
  std::string shoulder = "grass";
  int buildings = 0;  // how many, placed along the road
  sl::Vec2 buildingHeight{12, 40};
  int trees = 0;
  int rocks = 0;
  float lampSpacing = 0;  // metres; 0 = no street lamps
  bool water = false;     // the sea on the left of the road's direction
  float waterLevel = -6;
  float waterGloss = 0.6f;         // the sea's sun highlight, 0..1 (0 also spares its per-pixel shading)
  bool cliffs = false;             // rock walls behind the barriers (canyon)
  int signs = 0;                   // chevron boards on the outside of the sharpest bends
  std::vector<sl::Color> palette;  // building and prop colours
  int cranes = 0;                  // harbour gantry cranes by the water
  int containers = 0;              // stacks of shipping containers
  std::vector<TrackSpan> tunnels;
  std::vector<TrackDam> dams;
  int neonSigns = 0;                // glowing brand boards on the buildings nearest the road
  std::vector<std::string> brands;  // the words on them and on the billboards (A-Z, 0-9, space)
  // "mixed" (pines and broadleaf as the ground suits), "broadleaf", "pine", "palm" or "cactus".
  std::string treeKind = "mixed";
  int crowd = 0;               // low-poly spectators at the start
  int grandstands = 0;         // covered stands beside the grid, filled first
  int billboards = 0;          // printed brand boards on posts beside the road
  std::vector<float> bridges;  // footbridges over the road, fractions of the lap
  uint32_t seed = 1;
};

struct TrackDesc {
  std::string file;  // for messages
  std::string scene;
  bool antiClockwise = false;
  std::vector<TrackPoint> centre;
  float width = 14;  // road width, metres, kerb to kerb
  float kerbWidth = 1.2f;
  float shoulderWidth = 5;
  float barrierHeight = 1.1f;
  float nodeSpacing = 20;  // metres between path nodes
  int lanes = 3;
  std::vector<TrackJump> jumps;
  TrackGrid grid;
  std::vector<TrackPlacement> items;
  std::vector<TrackPlacement> traffic;
  std::vector<TrackBrakeRegion> brakeRegions;
  std::vector<TrackPlacement> guides;  // the tutorial's steps (type: the guide step's name)
  std::vector<TrackCamPath> startCams;
  TrackEnvironment environment;
  TrackScenery scenery;
};

// Parses a description; throws sl::DataError "file: field: what is wrong".
TrackDesc parseTrackDesc(const sl::Json& j, const std::string& file);
// assets/tracks/<name>.json.
TrackDesc loadTrackDesc(const std::string& name);
