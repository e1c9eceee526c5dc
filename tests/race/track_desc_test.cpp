// Bad track data is one line naming the file and the field.
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "race/track/track_desc.h"

namespace {

// Feeds parseTrackDesc small tracks held in memory and checks what it fills in and what it
// refuses. minimal() returns a fresh four-point centre line with no other field, so everything
// else the first test reads must come from defaults. The second test lays one faulty patch at a
// time over that same track and expects an sl::DataError whose text holds both the file name and
// the field. The last test goes through loadTrackDesc instead, with a track name that has no file.
sl::Json minimal() { return sl::Json::parse(R"({"centerLine": [[0,0,0],[100,0,0],[100,0,100],[0,0,100]]})"); }

TEST(TrackDesc, ReadsAMinimalLoopWithDefaults) {
  TrackDesc d = parseTrackDesc(minimal(), "tracks/T.json");
  EXPECT_EQ(d.centre.size(), 4u);
  EXPECT_FALSE(d.antiClockwise);
  EXPECT_EQ(d.grid.slots, 6);
  EXPECT_EQ(d.environment.time, "day");
  EXPECT_FALSE(d.environment.night);
}

TEST(TrackDesc, BadDataNamesTheFileAndField) {
  struct Case {
    const char* patch;  // merged over the minimal track
    // Text the message must contain: a path of keys, with indices counted from 0. It is matched as
    // a substring, so a row that says centerLine would also pass on centerLine[3], while one that
    // says centerLine[3] needs that very point named.
    const char* field;
  } cases[] = {
      {R"({"centerLine": [[0,0,0],[1,0,0]]})", "centerLine"},
      {R"({"centerLine": [[0,0,0],[100,0,0],[100,0,100],["x",0,100]]})", "centerLine[3]"},
      {R"({"direction": "sideways"})", "direction"},
      {R"({"road": {"width": "wide"}})", "road.width"},
      {R"({"road": {"nodeSpacing": 60}})", "road.nodeSpacing"},
      {R"({"grid": {"slots": 2.5}})", "grid.slots"},
      {R"({"items": [{"type": "Banana", "at": 0.5}]})", "items[0].type"},
      {R"({"items": [{"type": "NitroBlue", "at": 1.5}]})", "items[0].at"},
      {R"({"items": [{"type": "Obstacle", "kind": "piano", "at": 0.5}]})", "items[0].kind"},
      {R"({"startCameras": [{"points": [[0,0,0],[1,1,1]]}]})", "startCameras"},
      {R"({"environment": {"time": "noon"}})", "environment.time"},
      {R"({"environment": {"fogStart": 500, "fogEnd": 100}})", "environment.fogEnd"},
      {R"({"scenery": {"palette": ["#12345"]}})", "scenery.palette[0]"},
      {R"({"jumps": [{"at": 0.5, "height": 50}]})", "jumps[0].height"},
      // Coordinates: beyond the few kilometres a track spans, beyond a float,
      // beyond an int; a loop that closes on its own first point or runs too far.
      {R"({"centerLine": [[0,0,0],[100,0,0],[100,1300000,100],[0,0,100]]})", "centerLine[2][1]"},
      {R"({"centerLine": [[0,0,0],[4294967296,0,0],[100,0,100],[0,0,100]]})", "centerLine[1][0]"},
      {R"({"centerLine": [[0,0,0],[100,0,0],[100,0,1e39],[0,0,100]]})", "centerLine[2][2]"},
      {R"({"centerLine": [[0,0,0],[100,0,0],[100,0,100],[0,0,0.5]]})", "centerLine[3]"},
      {R"({"centerLine": [[0,0,0],[10,900,0],[10,900,10],[0,0,10]]})", "centerLine[1]"},
      {R"({"centerLine": [[-4900,0,-4900],[4900,0,-4900],[4900,0,4900],[-4900,0,4900]]})", "centerLine"},
      {R"({"startCameras": [{"points": [[-1e39,0,0],[1,1,1]]}, {}, {}]})", "startCameras[0].points[0][0]"},
      {R"({"grid": {"slots": 4294967302}})", "grid.slots"},
      {R"({"scenery": {"seed": -1}})", "scenery.seed"},
      {R"({"environment": {"skyTop": "#zzzzzz"}})", "environment.skyTop"},
      {R"({"environment": {"sunDirection": [0, 1e39, 0]}})", "environment.sunDirection[1]"},
      // The wet look and the larger scenery kinds.
      {R"({"environment": {"wetness": 1.5}})", "environment.wetness"},
      {R"({"environment": {"rain": -0.1}})", "environment.rain"},
      {R"({"scenery": {"tunnels": [{"at": 0.2, "length": 5}]}})", "scenery.tunnels[0].length"},
      {R"({"scenery": {"dams": [{"at": 0.5, "height": 900}]}})", "scenery.dams[0].height"},
      {R"({"scenery": {"neonSigns": 4}})", "scenery.brands"},
      {R"({"scenery": {"neonSigns": 4, "brands": ["volta"]}})", "scenery.brands[0]"},
      {R"({"scenery": {"brands": ["THIRTEEN CHARS"]}})", "scenery.brands[0]"},
      {R"({"scenery": {"cranes": 1000}})", "scenery.cranes"},
      // The tutorial's guide steps: known names, ending with GuideEnd in race order.
      {R"({"guides": [{"type": "Teleport", "at": 0.5}]})", "guides[0].type"},
      {R"({"guides": [{"type": "Brake", "at": 0.5}]})", "guides[0].type"},
      {R"({"guides": [{"type": "GuideEnd", "at": 0.3}, {"type": "Drift", "at": 0.6}]})", "guides[1].type"},
  };
  for (const Case& c : cases) {
    // A new copy for each row, so that one row's patch cannot leak into the next.
    sl::Json j = minimal();
    // A merge patch joins objects key by key but replaces arrays whole. That is why a row about
    // the centre line spells out its points again, while the grid.slots rows keep the four valid
    // points from minimal().
    j.merge_patch(sl::Json::parse(c.patch));
    try {
      parseTrackDesc(j, "tracks/Bad.json");
      // Reached only when nothing was thrown. ADD_FAILURE records the row and carries on, so the
      // later rows still run; an exception of another type is not caught here and would end the
      // test.
      ADD_FAILURE() << "accepted " << c.patch;
    } catch (const sl::DataError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("tracks/Bad.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.field), std::string::npos) << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
  }
}

TEST(TrackDesc, MissingTrackFileIsADataError) { EXPECT_THROW(loadTrackDesc("NoSuchTrack"), sl::DataError); }

}  // namespace
