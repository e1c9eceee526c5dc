/*
 * One recursive reader turns the JSON document into configuration records. For each member,
 * field() picks the read() overload that fits the C++ type; record overloads open a nested In, and
 * vectors recurse for each element. The path is extended on the way down, so a fault deep inside
 * names its exact place. Each record must call finish() after its last field(), or members not yet
 * asked for would be reported as unknown. The first fault throws and leaves the output partly
 * filled, and index ranges are left to validateGameConfig.
 */
#include "core/config/config_loader.h"

#include <set>

#include "core/config/game_configs.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"

namespace config {
namespace {

using sl::Json;

// One JSON object being read: remembers its path for messages and which
// members were read, so that a misspelt member is reported, not ignored.
class In {
 public:
  // The JSON value and the file name are held by reference, so both must outlive the reader.
  // Checking for an object here lets field() and finish() look members up by key without testing
  // again.
  In(const Json& j, std::string path, const std::string& file) : j_(j), path_(std::move(path)), file_(file) {
    if (!j_.is_object()) fail(path_, "expected an object");
  }

  // An absent member is not an error: v keeps the value it had, which for a record is normally the
  // default from its declaration.
  template <class T>
  void field(const char* name, T& v) {
    // The name is noted before the lookup, so the set holds what the code knows and not what the
    // document contains.
    seen_.insert(name);
    auto it = j_.find(name);
    if (it != j_.end()) read(*it, at(name), v);
  }

  // Reports members that no field() asked for.
  void finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!seen_.count(it.key())) fail(at(it.key()), "unknown member");
  }

  // The top-level reader has an empty path and adds no leading dot, giving "cars"; inside a car
  // the same call gives "cars[2].unlockPrice".
  std::string at(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    throw sl::DataError::at(file_, "", field, what);
  }

  void read(const Json& j, const std::string& p, float& v) const { number(j, p, v); }
  void read(const Json& j, const std::string& p, int& v) const { number(j, p, v); }
  template <class T>
  void number(const Json& j, const std::string& p, T& v) const {
    // readNumber reports a problem as text and success as an empty string; the text becomes the
    // message for this path.
    std::string problem = sl::readNumber(j, v);
    if (!problem.empty()) fail(p, problem);
  }
  void read(const Json& j, const std::string& p, bool& v) const {
    if (!j.is_boolean()) fail(p, "expected true or false");
    v = j.get<bool>();
  }
  void read(const Json& j, const std::string& p, std::string& v) const {
    if (!j.is_string()) fail(p, "expected a string");
    v = j.get<std::string>();
  }
  void read(const Json& j, const std::string& p, sl::Color& v) const;
  // The enable_if limits this overload to enumerations, so strings, vectors and records cannot be
  // taken by it.
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  void read(const Json& j, const std::string& p, E& v) const {
    if (j.is_number_integer()) {
      int i = 0;
      number(j, p, i);
      // The integer is cast without a range check, so v may hold a value with no enumerator, such
      // as 2 for a PriceType. The validation step has to reject those.
      v = static_cast<E>(i);
    } else if (j.is_string()) {
      // The null pointer is never read; its type alone selects the parseEnum overload for E, since
      // overloads cannot differ by return type only.
      auto e = parseEnum(j.get<std::string>(), static_cast<E*>(nullptr));
      if (!e) fail(p, "\"" + j.get<std::string>() + "\" is not a known name");
      v = *e;
    } else {
      fail(p, "expected a name or a number");
    }
  }
  template <class T>
  void read(const Json& j, const std::string& p, std::vector<T>& v) const {
    if (!j.is_array()) fail(p, "expected an array");
    // The array replaces the old contents and does not merge with them. Match::timeStar starts
    // with three zeros, but a document giving two numbers leaves two elements. Starting from T{}
    // also gives each record its declared defaults for the members it omits.
    v.assign(j.size(), T{});
    // The index is added to the path, so a bad third element of "cars" is reported under
    // "cars[2]".
    for (size_t i = 0; i < j.size(); ++i) read(j[i], p + "[" + std::to_string(i) + "]", v[i]);
  }
  // Records.
  void read(const Json& j, const std::string& p, CarPrice& v) const;
  void read(const Json& j, const std::string& p, Price& v) const;
  void read(const Json& j, const std::string& p, Car& v) const;
  void read(const Json& j, const std::string& p, Racer& v) const;
  void read(const Json& j, const std::string& p, ObstacleAiCarSet& v) const;
  void read(const Json& j, const std::string& p, Match& v) const;
  void read(const Json& j, const std::string& p, MatchLevel& v) const;
  void read(const Json& j, const std::string& p, MissionSet& v) const;
  void read(const Json& j, const std::string& p, VipSet& v) const;
  void read(const Json& j, const std::string& p, GlobalDesignerData& v) const;

 private:
  // These overloads tie each enumeration to its parser; an enumeration used in a record needs one
  // here before field() can read it by name.
  static std::optional<PriceType> parseEnum(const std::string& s, PriceType*) { return parsePriceType(s); }
  static std::optional<MatchType> parseEnum(const std::string& s, MatchType*) { return parseMatchType(s); }
  static std::optional<CarRange> parseEnum(const std::string& s, CarRange*) { return parseCarRange(s); }
  static std::optional<MissionType> parseEnum(const std::string& s, MissionType*) {
    return parseMissionType(s);
  }

  const Json& j_;
  std::string path_;
  const std::string& file_;
  // Names asked for through field() so far; finish() compares the document's members with this
  // set.
  std::set<std::string> seen_;
};

// Gives 0 to 15 for a digit of either case and -1 for anything else, which the colour reader uses
// as its error sign.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Colours: "#rrggbb", "#rrggbbaa", or [r, g, b(, a)] in 0..1.
void In::read(const Json& j, const std::string& p, sl::Color& v) const {
  // All channels start at 1, so a colour given without alpha is opaque.
  float c[4] = {1, 1, 1, 1};
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) fail(p, "expected \"#rrggbb\" or \"#rrggbbaa\"");
    // Seven characters give three passes and nine give four; pass k reads the two digits at 1 + 2k
    // and 2 + 2k, which the length check above keeps inside the string.
    for (size_t k = 0; k < (s.size() - 1) / 2; ++k) {
      int hi = hexDigit(s[1 + 2 * k]), lo = hexDigit(s[2 + 2 * k]);
      if (s[0] != '#' || hi < 0 || lo < 0) fail(p, "\"" + s + "\" is not a colour");
      // "#ff8000" gives 255/255 = 1, 128/255 = about 0.502 and 0.
      c[k] = (hi * 16 + lo) / 255.f;
    }
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Elements are read as plain numbers and are not clamped to 0..1.
    for (size_t k = 0; k < j.size(); ++k) read(j[k], p + "[" + std::to_string(k) + "]", c[k]);
  } else {
    fail(p, "expected a colour");
  }
  // The target is assigned only here, after every channel has been read, so a bad colour leaves it
  // unchanged.
  v = sl::Color(c[0], c[1], c[2], c[3]);
}

void In::read(const Json& j, const std::string& p, CarPrice& v) const {
  // The nested reader has its own set of seen names, so a member allowed in one record is still
  // unknown in another. It starts from the path p, which keeps messages complete.
  In in(j, p, file_);
  in.field("priceType", v.priceType);
  in.field("price", v.price);
  in.finish();
}

void In::read(const Json& j, const std::string& p, Price& v) const {
  In in(j, p, file_);
  in.field("priceType", v.priceType);
  in.field("topSpeed", v.topSpeed);
  in.field("acc", v.acc);
  in.field("nosSpeed", v.nosSpeed);
  in.field("handle", v.handle);
  in.finish();
}

void In::read(const Json& j, const std::string& p, Car& v) const {
  In in(j, p, file_);
  in.field("name", v.name);
  in.field("title", v.title);
  in.field("topSpeed", v.topSpeed);
  in.field("acc", v.acc);
  in.field("nosSpeed", v.nosSpeed);
  in.field("handle", v.handle);
  // A nested record goes through the same field() call: the CarPrice overload opens its own reader
  // on this object and checks its members there.
  in.field("unlockPrice", v.unlockPrice);
  in.field("upgradePrices", v.upgradePrices);
  in.field("fullUpgradePrice", v.fullUpgradePrice);
  in.field("color", v.color);
  in.field("standard", v.standard);
  in.field("lowpoly", v.lowpoly);
  in.field("carRange", v.carRange);
  in.field("carRangeId", v.carRangeId);
  in.field("decalSprite", v.decalSprite);
  in.field("decalColor", v.decalColor);
  in.field("bodyNormalTex", v.bodyNormalTex);
  in.field("bodyDecalTex", v.bodyDecalTex);
  in.finish();
}

void In::read(const Json& j, const std::string& p, Racer& v) const {
  In in(j, p, file_);
  in.field("name", v.name);
  in.field("carIndex", v.carIndex);
  in.field("carColor", v.carColor);
  in.field("performance", v.performance);
  in.field("topSpdLevel", v.topSpdLevel);
  in.field("accLevel", v.accLevel);
  in.field("nosSpdLevel", v.nosSpdLevel);
  in.field("handleLevel", v.handleLevel);
  in.finish();
}

void In::read(const Json& j, const std::string& p, ObstacleAiCarSet& v) const {
  In in(j, p, file_);
  in.field("clockwise", v.clockwise);
  in.field("detectable", v.detectable);
  in.finish();
}

void In::read(const Json& j, const std::string& p, Match& v) const {
  In in(j, p, file_);
  in.field("type", v.type);
  in.field("scene", v.scene);
  in.field("showSceneName", v.showSceneName);
  in.field("playerStartIdx", v.playerStartIdx);
  in.field("unlockStarNum", v.unlockStarNum);
  in.field("lap", v.lap);
  in.field("needCarIdx", v.needCarIdx);
  in.field("needCarRange", v.needCarRange);
  in.field("racers", v.racers);
  in.field("obstacleAiCars", v.obstacleAiCars);
  // Only the element types are checked here; the number and order of the times are tested later,
  // and only for time trials.
  in.field("timeStar", v.timeStar);
  in.field("disStar", v.disStar);
  in.finish();
}

void In::read(const Json& j, const std::string& p, MatchLevel& v) const {
  In in(j, p, file_);
  in.field("name", v.name);
  in.field("unlockStarNum", v.unlockStarNum);
  in.field("saleCarIdx", v.saleCarIdx);
  in.field("saleCarLevelIdx", v.saleCarLevelIdx);
  in.field("saleCarOldPrice", v.saleCarOldPrice);
  in.field("saleCarNewPrice", v.saleCarNewPrice);
  in.field("unlockPrice", v.unlockPrice);
  in.field("matches", v.matches);
  in.finish();
}

void In::read(const Json& j, const std::string& p, MissionSet& v) const {
  In in(j, p, file_);
  in.field("type", v.type);
  in.field("completeNum", v.completeNum);
  in.field("describe", v.describe);
  in.field("missionName", v.missionName);
  in.field("reward", v.reward);
  in.finish();
}

void In::read(const Json& j, const std::string& p, VipSet& v) const {
  In in(j, p, file_);
  in.field("levelReward", v.levelReward);
  in.field("upgradeFeeOff", v.upgradeFeeOff);
  in.field("carBuyOff", v.carBuyOff);
  in.field("carDamageOff", v.carDamageOff);
  in.field("taskReward", v.taskReward);
  in.field("paintForFree", v.paintForFree);
  in.field("achievementReward", v.achievementReward);
  in.field("price", v.price);
  in.field("extraGetDiamond", v.extraGetDiamond);
  in.finish();
}

void In::read(const Json& j, const std::string& p, GlobalDesignerData& v) const {
  In in(j, p, file_);
  in.field("vipSet", v.vipSet);
  in.field("matchModeInfo", v.matchModeInfo);
  in.field("carColors", v.carColors);
  in.field("carRangeImg", v.carRangeImg);
  in.field("guideMatch", v.guideMatch);
  in.finish();
}

}  // namespace

void readGameConfig(const Json& doc, const std::string& file, XGameConfigs& out) {
  // The empty path makes top-level members appear under their bare names.
  In in(doc, "", file);
  in.field("maxTopSpeed", out.maxTopSpeed);
  in.field("maxAcc", out.maxAcc);
  in.field("maxNosSpeed", out.maxNosSpeed);
  in.field("maxHandle", out.maxHandle);
  in.field("topSpeedPerLevel", out.topSpeedPerLevel);
  in.field("accPerLevel", out.accPerLevel);
  in.field("nosSpeedPerLevel", out.nosSpeedPerLevel);
  in.field("handlePerLevel", out.handlePerLevel);
  in.field("cars", out.cars);
  in.field("matchLevels", out.matchLevels);
  in.field("dailyTasks", out.dailyTasks);
  in.field("achievements", out.achievements);
  // The document calls this member "global" although the field is globalData, so messages use the
  // document's name.
  in.field("global", out.globalData);
  // Free text for designers' notes; never read by the game.
  std::string comment;
  // The text must still be asked for, or finish() would reject the document for an unknown member;
  // it is dropped with the local variable.
  in.field("comment", comment);
  in.finish();
}

}  // namespace config
