/*
 * Turns a track's JSON into a TrackDesc and stops at the first value that has the wrong type, lies
 * out of range or contradicts another. Each JSON object is wrapped in a Reader, which supplies
 * defaults for absent members and throws a DataError naming the file and the member's full path.
 * parseTrackDesc runs one read function per section, and these fill the same TrackDesc in turn.
 * The order counts where a section uses earlier results, as the guides do with the direction and
 * the grid.
 */
#include "race/track/track_desc.h"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.h"
#include "platform/core/fields.h"
#include "platform/core/json_checks.h"

using sl::Json;
using sl::Vec3;

namespace {

constexpr size_t kMinCentrePoints = 4;     // fewer cannot make a closed loop
constexpr size_t kMaxCentrePoints = 4000;  // a point every 5 m of the longest track
constexpr size_t kMaxListed = 2000;        // items, traffic cars, jumps, regions, camera points
// A track fits in a square of 10 km on a side and 2 km of height: the ground,
// the road's sections and its lookup grid all grow with the extent.
constexpr sl::Range kHorizontal{-5000, 5000};    // metres, x and z
constexpr sl::Range kVertical{-1000, 1000};      // metres, y
constexpr sl::Range kCameraOffset{-2000, 2000};  // metres from the grid, a fly-by's points
constexpr size_t kMaxTunnels = 32;               // tunnels, dams
constexpr size_t kMaxBrands = 16;
constexpr float kMaxLapLength = 30000;  // metres of centre line
constexpr float kMaxGrade = 0.5f;       // rise per metre between points: a wall, not a road
constexpr sl::Range kColorChannel{0, 1};

// Reads members of one JSON object, naming "parent.member" in every error.
class Reader {
 public:
  // Keeps references to the JSON value and the file name, so both must outlive the Reader; only
  // the path is its own.
  Reader(const Json& j, const std::string& file, std::string path)
      : j_(j), file_(file), path_(std::move(path)) {
    if (!j_.is_object()) fail("", "expected an object");
  }

  // Being noreturn, it can end a function such as str that would otherwise lack a return value.
  [[noreturn]] void fail(const std::string& member, const std::string& what) const {
    throw sl::DataError::at(file_, "", name(member), what);
  }
  // Inside "items[3]" the member "at" becomes "items[3].at". At the root, where the path is empty,
  // it stays "at", and an empty member names the object itself.
  std::string name(const std::string& member) const {
    if (member.empty()) return path_;
    return path_.empty() ? member : path_ + "." + member;
  }
  bool has(const char* k) const { return j_.contains(k); }
  const Json& at(const char* k) const { return j_.at(k); }

  // The default is returned without a range check, so it may lie outside lo to hi. A centre
  // point's width uses this: absent gives 0, while a written value must be 4 to 60. The has check
  // comes first because reading a missing key from a const object is not allowed.
  float num(const char* k, float def, float lo, float hi) const {
    if (!has(k)) return def;
    float f = def;
    std::string problem = sl::readNumber(j_[k], f, {lo, hi});
    if (!problem.empty()) fail(k, problem);
    return f;
  }
  int integer(const char* k, int def, int lo, int hi) const {
    if (!has(k)) return def;
    int i = def;
    std::string problem = sl::readNumber(j_[k], i, {double(lo), double(hi)});
    if (!problem.empty()) fail(k, problem);
    return i;
  }
  bool flag(const char* k, bool def) const {
    if (!has(k)) return def;
    if (!j_[k].is_boolean()) fail(k, "expected true or false");
    return j_[k].get<bool>();
  }
  // An empty allowed list accepts any string. The default is not checked against the list, so
  // callers must pass one that fits.
  std::string str(const char* k, const std::string& def,
                  std::initializer_list<const char*> allowed = {}) const {
    if (!has(k)) return def;
    if (!j_[k].is_string()) fail(k, "expected a string");
    std::string s = j_[k].get<std::string>();
    if (allowed.size() == 0) return s;
    std::string list;
    for (const char* a : allowed) {
      if (s == a) return s;
      list += list.empty() ? a : std::string(", ") + a;
    }
    fail(k, "'" + s + "' is not one of " + list);
  }
  // [x, y] or [x, y, z] (minSize 2) or [x, y, z] (minSize 3), each component
  // within its range (z takes the range of x).
  Vec3 vec(const Json& v, const std::string& member, int minSize, sl::Range xz, sl::Range y) const {
    if (!v.is_array() || v.size() < static_cast<size_t>(minSize) || v.size() > 3)
      fail(member,
           "expected an array of " + std::to_string(minSize) + (minSize < 3 ? " or 3" : "") + " numbers");
    // Starts at zero so that a two-number array comes back with z = 0.
    float f[3] = {0, 0, 0};
    for (size_t i = 0; i < v.size(); ++i) {
      std::string problem = sl::readNumber(v[i], f[i], i == 1 ? y : xz);
      if (!problem.empty()) fail(member + "[" + std::to_string(i) + "]", problem);
    }
    return {f[0], f[1], f[2]};
  }
  Vec3 vec3(const char* k, Vec3 def, sl::Range range) const {
    return has(k) ? vec(j_[k], k, 3, range, range) : def;
  }
  sl::Color color(const char* k, sl::Color def) const {
    if (!has(k)) return def;
    const Json& v = j_[k];
    if (v.is_string()) {
      auto c = sl::colorFromHex(v.get<std::string>());
      // The length test admits only the seven-character form, so a short "#fff" is refused
      // whatever colorFromHex makes of it.
      if (!c || v.get<std::string>().size() != 7) fail(k, "expected a colour \"#rrggbb\"");
      return *c;
    }
    Vec3 c = vec(v, k, 3, kColorChannel, kColorChannel);
    return {c.x, c.y, c.z, 1};
  }
  const Json& array(const char* k, size_t maxSize = kMaxListed) const {
    // A static empty array gives the function something to return by reference when the key is
    // absent, so callers can loop without a special case.
    static const Json empty = Json::array();
    if (!has(k)) return empty;
    if (!j_[k].is_array()) fail(k, "expected an array");
    if (j_[k].size() > maxSize) fail(k, "more than " + std::to_string(maxSize) + " entries");
    return j_[k];
  }
  Reader child(const Json& v, const std::string& member) const { return Reader(v, file_, name(member)); }
  const std::string& file() const { return file_; }

 private:
  const Json& j_;
  const std::string& file_;
  std::string path_;
};

std::string indexed(const char* k, size_t i) { return std::string(k) + "[" + std::to_string(i) + "]"; }

// The step from one centre-line point to the next: long enough to give the
// road a direction, gentle enough to drive. Returns its length.
float checkStep(const Reader& r, const std::string& member, const Vec3& from, const Vec3& to,
                const char* other) {
  Vec3 step = to - from;
  float length = glm::length(step);
  // Points under 1 m apart are refused here, so the later steps never get a segment without a
  // direction.
  if (length < 1.f) r.fail(member, std::string("lies on ") + other);
  float run = std::sqrt(step.x * step.x + step.z * step.z);
  // Comparing with kMaxGrade * run avoids dividing by a run of zero, and a straight vertical step
  // still fails. Over a run of 10 m a rise of 5 m passes and 5.1 m does not.
  if (std::fabs(step.y) > kMaxGrade * run)
    r.fail(member, std::string("climbs too steeply from ") + other + " (more than 1 m in 2)");
  return length;
}

void readCentre(const Reader& r, TrackDesc& d) {
  const Json& pts = r.array("centerLine", kMaxCentrePoints);
  if (pts.size() < kMinCentrePoints)
    r.fail("centerLine", "needs at least " + std::to_string(kMinCentrePoints) + " points for a closed loop");
  float lap = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    TrackPoint tp;
    std::string member = indexed("centerLine", i);
    // A plain array is a bare position; the object form can add width and bank, which otherwise
    // keep the TrackPoint's own defaults.
    if (pts[i].is_array()) {
      tp.p = r.vec(pts[i], member, 3, kHorizontal, kVertical);
    } else {
      Reader pr = r.child(pts[i], member);
      if (!pr.has("p")) pr.fail("p", "missing the point's position [x, y, z]");
      tp.p = pr.vec(pr.at("p"), "p", 3, kHorizontal, kVertical);
      tp.width = pr.num("width", 0, 4, 60);
      tp.bank = pr.num("bank", 0, -30, 30);
    }
    // Must come before push_back, while d.centre.back() is still the previous point.
    if (i > 0) lap += checkStep(r, member, d.centre.back().p, tp.p, "the point before it");
    d.centre.push_back(tp);
  }
  // The loop closes from the last point to the first, so a file must not repeat point 0 at the
  // end: that step would be 0 m long and fail. The closing step also counts towards the lap.
  lap += checkStep(r, indexed("centerLine", pts.size() - 1), d.centre.back().p, d.centre.front().p,
                   "point 0 (the loop closes by itself)");
  if (lap > kMaxLapLength)
    r.fail("centerLine", "a lap of " + std::to_string(static_cast<int>(lap)) + " m is longer than " +
                             std::to_string(static_cast<int>(kMaxLapLength)) + " m");
}

void readPlacements(const Reader& r, const char* key, std::vector<TrackPlacement>& out,
                    std::initializer_list<const char*> types) {
  const Json& a = r.array(key);
  for (size_t i = 0; i < a.size(); ++i) {
    Reader pr = r.child(a[i], indexed(key, i));
    TrackPlacement p;
    // With an empty list, as for traffic, the type is not read at all and stays empty. Otherwise
    // it is required and must be one of the list.
    if (types.size() > 0) {
      if (!pr.has("type")) pr.fail("type", "missing");
      p.type = pr.str("type", "", types);
    }
    if (p.type == "Obstacle")
      p.kind = pr.str("kind", "crate", {"cone", "crate", "bin", "barrel", "fruitStand"});
    p.at = pr.num("at", 0, 0, 1);
    p.lateral = pr.num("lateral", 0, -30, 30);
    p.clockwise = pr.flag("clockwise", true);
    out.push_back(p);
  }
}

// The tutorial's guide volumes: the steps in the order the race meets them,
// ending with GuideEnd.
void readGuides(const Reader& r, TrackDesc& d) {
  readPlacements(r, "guides", d.guides, {"Direction", "Nitro1", "Nitro2", "Brake", "Drift", "GuideEnd"});
  if (d.guides.empty()) return;
  // Share of a lap from the grid to a guide in the driving direction. With the grid at 0.9 and a
  // guide at 0.1, clockwise gives -0.8 + 1 = 0.2 and anticlockwise 0.8. Needs d.antiClockwise and
  // d.grid to be read already.
  auto ahead = [&d](float at) {
    float f = d.antiClockwise ? d.grid.at - at : at - d.grid.at;
    return f < 0 ? f + 1 : f;
  };
  // Finds the guide farthest ahead, wherever it stands in the file. The comparison is strict, so
  // of two guides at the same place the earlier one in the list counts as last.
  size_t last = 0;
  for (size_t i = 1; i < d.guides.size(); ++i)
    if (ahead(d.guides[i].at) > ahead(d.guides[last].at)) last = i;
  if (d.guides[last].type != "GuideEnd")
    r.fail(indexed("guides", last) + ".type", "the last guide the race meets must be GuideEnd");
}

void readJumps(const Reader& r, TrackDesc& d) {
  const Json& a = r.array("jumps");
  for (size_t i = 0; i < a.size(); ++i) {
    Reader jr = r.child(a[i], indexed("jumps", i));
    // A new TrackJump supplies the defaults for ramp, height and drop, so an entry may give only
    // its place.
    TrackJump j;
    j.at = jr.num("at", 0, 0, 1);
    j.ramp = jr.num("ramp", j.ramp, 4, 200);
    j.height = jr.num("height", j.height, 0.2f, 10);
    j.drop = jr.num("drop", j.drop, 1, 100);
    d.jumps.push_back(j);
  }
}

void readGrid(const Reader& r, TrackDesc& d) {
  if (!r.has("grid")) return;
  Reader g = r.child(r.at("grid"), "grid");
  // A grid object that leaves out at or slots gets 0 and 6 from here; the other members fall back
  // on the values already in d.grid.
  d.grid.at = g.num("at", 0, 0, 1);
  d.grid.slots = g.integer("slots", 6, 1, 12);
  d.grid.firstRow = g.num("firstRow", d.grid.firstRow, 2, 50);
  d.grid.rowSpacing = g.num("rowSpacing", d.grid.rowSpacing, 5, 30);
  d.grid.stagger = g.num("stagger", d.grid.stagger, 0, 15);
  d.grid.lateral = g.num("lateral", d.grid.lateral, 1, 10);
}

void readRegions(const Reader& r, TrackDesc& d) {
  const Json& a = r.array("brakeRegions");
  for (size_t i = 0; i < a.size(); ++i) {
    Reader br = r.child(a[i], indexed("brakeRegions", i));
    TrackBrakeRegion b;
    b.at = br.num("at", 0, 0, 1);
    b.length = br.num("length", b.length, 2, 300);
    b.maxSpeedKPH = br.num("maxSpeedKPH", b.maxSpeedKPH, 10, 400);
    d.brakeRegions.push_back(b);
  }
}

void readCams(const Reader& r, TrackDesc& d) {
  const Json& a = r.array("startCameras");
  // Leaving the member out is fine and gives no fly-bys, but once present it needs three or more,
  // so an empty array fails too.
  if (r.has("startCameras") && a.size() < 3)
    r.fail("startCameras", "needs three fly-bys (count-down 3, 2, 1)");
  for (size_t i = 0; i < a.size(); ++i) {
    Reader cr = r.child(a[i], indexed("startCameras", i));
    TrackCamPath c;
    c.lookAt = cr.integer("lookAt", 2, 0, 2);
    const Json& pts = cr.array("points");
    // A missing points member reads as an empty array and is caught here as well.
    if (pts.size() < 2) cr.fail("points", "needs at least two points");
    for (size_t k = 0; k < pts.size(); ++k)
      c.points.push_back(cr.vec(pts[k], indexed("points", k), 3, kCameraOffset, kCameraOffset));
    d.startCams.push_back(c);
  }
}

// Colours of the three times of day; a track may override any of them.
void timePreset(TrackEnvironment& e) {
  using C = sl::Color;
  if (e.time == "night") {
    // No member of the file sets this flag directly. Only the time "night" does, so dark colours
    // alone do not make a night track.
    e.night = true;
    e.skyTop = C::fromHex(0x050a1c), e.skyHorizon = C::fromHex(0x1c2b4e), e.skyGround = C::fromHex(0x0b0e16);
    e.fogColor = C::fromHex(0x141d33), e.sunColor = C::fromHex(0x9fb4ff);
    e.ambientSky = C::fromHex(0x3a4a78), e.ambientGround = C::fromHex(0x1a1a24);
    e.sunDirection = {-0.3f, 0.7f, 0.4f}, e.sunIntensity = 0.35f;
    e.fogStart = 40, e.fogEnd = 380;
  } else if (e.time == "dusk") {
    e.skyTop = C::fromHex(0x2b3a7a), e.skyHorizon = C::fromHex(0xf59a5b), e.skyGround = C::fromHex(0x3a2e36);
    e.fogColor = C::fromHex(0xc98a6a), e.sunColor = C::fromHex(0xffb070);
    e.ambientSky = C::fromHex(0x8a7fa8), e.ambientGround = C::fromHex(0x4a3a36);
    e.sunDirection = {-0.8f, 0.18f, 0.55f}, e.sunIntensity = 0.9f;
    e.fogStart = 60, e.fogEnd = 520;
  } else {
    e.skyTop = C::fromHex(0x2f6fd0), e.skyHorizon = C::fromHex(0xbcd8f0), e.skyGround = C::fromHex(0x6b7060);
    e.fogColor = C::fromHex(0xbcd8f0), e.sunColor = C::fromHex(0xfff1d6);
    e.ambientSky = C::fromHex(0x8fa8c8), e.ambientGround = C::fromHex(0x5a5240);
    e.sunDirection = {0.45f, 0.65f, -0.4f}, e.sunIntensity = 1.05f;
    e.fogStart = 90, e.fogEnd = 700;
  }
}

void readEnvironment(const Reader& r, TrackDesc& d) {
  TrackEnvironment& e = d.environment;
  // Without an environment object the preset for the TrackEnvironment's own default time still has
  // to be applied, or the colours would stay unset.
  if (!r.has("environment")) {
    timePreset(e);
    return;
  }
  Reader er = r.child(r.at("environment"), "environment");
  e.time = er.str("time", "day", {"day", "dusk", "night"});
  // Must run before the colours, fog and sun are read: its values are their defaults, and run
  // later it would overwrite the file's choices.
  timePreset(e);
  e.skyTop = er.color("skyTop", e.skyTop);
  e.skyHorizon = er.color("skyHorizon", e.skyHorizon);
  e.skyGround = er.color("skyGround", e.skyGround);
  e.fogColor = er.color("fogColor", e.fogColor);
  e.sunColor = er.color("sunColor", e.sunColor);
  e.ambientSky = er.color("ambientSky", e.ambientSky);
  e.ambientGround = er.color("ambientGround", e.ambientGround);
  e.fogStart = er.num("fogStart", e.fogStart, 0, 5000);
  e.fogEnd = er.num("fogEnd", e.fogEnd, 1, 10000);
  // Checked on the final pair, so overriding one member can clash with the preset: at night fogEnd
  // is 380, and a fogStart of 400 alone fails.
  if (e.fogEnd <= e.fogStart) er.fail("fogEnd", "must lie beyond fogStart");
  e.sunDirection = er.vec3("sunDirection", e.sunDirection, {-1e3, 1e3});
  // The builder normalizes this vector, which a zero length would turn into invalid numbers. Any
  // other length is fine.
  if (glm::length(e.sunDirection) < 1e-3f) er.fail("sunDirection", "must not be zero");
  e.sunIntensity = er.num("sunIntensity", e.sunIntensity, 0, 4);
  e.wetness = er.num("wetness", 0, 0, 1);
  e.rain = er.num("rain", 0, 0, 1);
}

void readStructures(const Reader& sr, TrackScenery& s) {
  const Json& t = sr.array("tunnels", kMaxTunnels);
  for (size_t i = 0; i < t.size(); ++i) {
    Reader tr = sr.child(t[i], indexed("tunnels", i));
    s.tunnels.push_back({tr.num("at", 0, 0, 1), tr.num("length", 100, 20, 1500)});
  }
  const Json& d = sr.array("dams", kMaxTunnels);
  for (size_t i = 0; i < d.size(); ++i) {
    Reader dr = sr.child(d[i], indexed("dams", i));
    TrackDam dam;
    dam.at = dr.num("at", 0, 0, 1);
    // Only the sign counts: -0.2 becomes -1, while 0 and 0.2 become 1.
    dam.side = dr.num("side", 1, -1, 1) < 0 ? -1.f : 1.f;
    dam.distance = dr.num("distance", dam.distance, 5, 500);
    dam.length = dr.num("length", dam.length, 20, 800);
    dam.height = dr.num("height", dam.height, 5, 200);
    s.dams.push_back(dam);
  }
  const Json& br = sr.array("bridges", kMaxTunnels);
  for (size_t i = 0; i < br.size(); ++i)
    s.bridges.push_back(sr.child(br[i], indexed("bridges", i)).num("at", 0, 0, 1));
  const Json& b = sr.array("brands", kMaxBrands);
  for (size_t i = 0; i < b.size(); ++i) {
    // Brands are plain strings, but a Reader reads members of an object, so each is wrapped as
    // {"w": value} to reuse the type check in str.
    Json wrap = {{"w", b[i]}};
    std::string w = sr.child(wrap, indexed("brands", i)).str("w", "");
    // all_of is true for an empty string, so emptiness is tested separately. "TURBO 24" passes;
    // "Turbo" fails on its small letters.
    bool plain = !w.empty() && w.size() <= 12 && std::all_of(w.begin(), w.end(), [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == ' ';
    });
    if (!plain) sr.fail(indexed("brands", i), "expected 1 to 12 of A-Z, 0-9 and space");
    s.brands.push_back(w);
  }
}

void readScenery(const Reader& r, TrackDesc& d) {
  if (!r.has("scenery")) return;
  Reader sr = r.child(r.at("scenery"), "scenery");
  TrackScenery& s = d.scenery;
  s.ground = sr.str("ground", s.ground, {"grass", "sand", "concrete", "rock", "granite"});
  // Read after ground, whose value is its default: sand ground gets sand shoulders unless the file
  // says otherwise.
  s.shoulder = sr.str("shoulder", s.ground, {"grass", "sand", "concrete", "rock", "granite"});
  s.buildings = sr.integer("buildings", 0, 0, 2000);
  if (sr.has("buildingHeight")) {
    // Two numbers come back as x and y, so [8, 40] means lowest 8 and highest 40.
    Vec3 h = sr.vec(sr.at("buildingHeight"), "buildingHeight", 2, {0, 500}, {0, 500});
    if (h.x < 3 || h.y < h.x)
      sr.fail("buildingHeight", "expected [lowest, highest] with 3 <= lowest <= highest");
    s.buildingHeight = {h.x, h.y};
  }
  s.trees = sr.integer("trees", 0, 0, 5000);
  s.rocks = sr.integer("rocks", 0, 0, 5000);
  s.signs = sr.integer("signs", 0, 0, 200);
  s.lampSpacing = sr.num("lampSpacing", 0, 0, 500);
  // 0 is allowed, as are 10 and above; a spacing of 5 is refused.
  if (s.lampSpacing > 0 && s.lampSpacing < 10)
    sr.fail("lampSpacing", "street lamps need at least 10 m between them");
  s.water = sr.flag("water", false);
  s.waterLevel = sr.num("waterLevel", s.waterLevel, -200, 100);
  s.waterGloss = sr.num("waterGloss", s.waterGloss, 0, 1);
  s.cliffs = sr.flag("cliffs", false);
  s.cranes = sr.integer("cranes", 0, 0, 100);
  s.containers = sr.integer("containers", 0, 0, 2000);
  s.neonSigns = sr.integer("neonSigns", 0, 0, 500);
  s.treeKind = sr.str("treeKind", s.treeKind, {"mixed", "broadleaf", "pine", "palm", "cactus"});
  s.crowd = sr.integer("crowd", 0, 0, 2000);
  s.grandstands = sr.integer("grandstands", 0, 0, 8);
  s.billboards = sr.integer("billboards", 0, 0, 200);
  // Fills s.brands, so it must come before the two brand checks below, which would otherwise fail
  // for any track with neon signs or billboards.
  readStructures(sr, s);
  if (s.neonSigns > 0 && s.brands.empty()) sr.fail("brands", "neon signs need at least one brand");
  if (s.billboards > 0 && s.brands.empty()) sr.fail("brands", "billboards need at least one brand");
  s.seed = static_cast<uint32_t>(sr.integer("seed", 1, 0, 1 << 30));
  const Json& pal = sr.array("palette", 256);
  for (size_t i = 0; i < pal.size(); ++i) {
    // Wrapped like the brands, so a palette entry takes both colour forms: "#rrggbb" or three
    // numbers from 0 to 1.
    Json wrap = {{"c", pal[i]}};
    s.palette.push_back(sr.child(wrap, indexed("palette", i)).color("c", {}));
  }
}

}  // namespace

TrackDesc parseTrackDesc(const Json& j, const std::string& file) {
  TrackDesc d;
  // Kept in the result so that later stages can name the file; the builder passes it on with the
  // fields of the items it places.
  d.file = file;
  Reader r(j, d.file, "");
  d.scene = r.str("scene", "");
  std::string dir = r.str("direction", "clockwise", {"clockwise", "antiClockwise"});
  d.antiClockwise = dir == "antiClockwise";
  if (r.has("road")) {
    Reader rr = r.child(r.at("road"), "road");
    d.width = rr.num("width", d.width, 6, 40);
    d.kerbWidth = rr.num("kerbWidth", d.kerbWidth, 0, 4);
    d.shoulderWidth = rr.num("shoulderWidth", d.shoulderWidth, 0, 40);
    d.barrierHeight = rr.num("barrierHeight", d.barrierHeight, 0.4f, 6);
    d.nodeSpacing = rr.num("nodeSpacing", d.nodeSpacing, 5, 30);
    d.lanes = rr.integer("lanes", d.lanes, 1, 6);
  }
  // The centre line is the one section that must be present; an absent one reads as empty and
  // fails the minimum of points. The others fall back on defaults. readGuides has to stay after
  // readGrid and after the direction above.
  readCentre(r, d);
  readJumps(r, d);
  readGrid(r, d);
  readPlacements(r, "items", d.items, {"NitroBlue", "NitroYellow", "Obstacle"});
  readPlacements(r, "traffic", d.traffic, {});
  readRegions(r, d);
  readGuides(r, d);
  readCams(r, d);
  readEnvironment(r, d);
  readScenery(r, d);
  return d;
}

// The name has neither folder nor extension: "harbour" loads tracks/harbour.json, and that path is
// what error messages show.
TrackDesc loadTrackDesc(const std::string& name) {
  std::string file = "tracks/" + name + ".json";
  return parseTrackDesc(sl::Assets::loadJson(file), file);
}
