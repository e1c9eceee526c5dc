/*
 * Fills the leaderboard table from a stored JSON text or, when that gives no entries, from
 * computed racer times. build hands the text to parse, which returns usable entries or an empty
 * list with a reason; fromEntries formats the entries, and localBoard is the fallback. Both ways
 * yield a table of the same fixed size with every row filled, so the caller can index it without
 * checks.
 */
#include "dialogs/profile/rank_board.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/helpers/tools.h"
#include "dialogs/profile/player_text.h"
#include "platform/core/errors.h"
#include "platform/core/json_checks.h"
#include "platform/core/log.h"
#include "profile/local_db.h"

namespace RankBoard {
namespace {

constexpr int kRows = XReadOnly::RANK_LIST_COUNT + 1;
constexpr int kNoRecordBaseMs = 150000;  // the racers' pace when the player has no time yet

std::string playerFiller(int i) { return "Player" + std::to_string(i); }

// One element, or the reason it is refused.
std::string readEntry(const sl::Json& e, Entry& out) {
  if (!e.is_object()) return "not an object";
  const auto r = e.find("r"), n = e.find("n"), s = e.find("s");
  if (r == e.end() || n == e.end() || s == e.end()) return "needs \"r\", \"n\" and \"s\"";
  if (std::string p = sl::readNumber(*r, out.rank, sl::Range{0, double(MAX_RANK)}); !p.empty())
    return "r: " + p;
  if (std::string p = sl::readNumber(*s, out.timeMs, sl::Range{0, double(MAX_TIME_MS)}); !p.empty())
    return "s: " + p;
  if (!n->is_string()) return "n: not a string";
  out.name = n->get<std::string>();
  if (PlayerText::Problem p = PlayerText::nameProblem(out.name); p != PlayerText::Problem::None)
    return "n: " + PlayerText::message(p, true);
  return "";
}

Row row(std::string rank, std::string name, std::string time) {
  return {std::move(rank), std::move(name), std::move(time)};
}

}  // namespace

std::vector<Entry> parse(std::string_view text, std::string& why) {
  why.clear();
  // The size is tested before the text is copied and parsed, so an oversized text costs no
  // parsing.
  if (text.size() > MAX_TEXT_BYTES) {
    why = "larger than " + std::to_string(MAX_TEXT_BYTES) + " bytes";
    return {};
  }
  sl::Json doc;
  try {
    doc = sl::parseJsonText(std::string(text), "RankDt");
  } catch (const sl::DataError& e) {
    why = e.what();
    return {};
  }
  if (!doc.is_array()) {
    why = "not an array";
    return {};
  }
  std::vector<Entry> out;
  // One bad element within the table's rows discards the whole board, including the entries
  // already read; elements past the last row are not looked at and cannot spoil it.
  for (size_t i = 0; i < doc.size() && i < size_t(kRows); ++i) {
    Entry e;
    if (std::string p = readEntry(doc[i], e); !p.empty()) {
      why = "element " + std::to_string(i) + ": " + p;
      return {};
    }
    out.push_back(std::move(e));
  }
  // build and the dialog take an empty list as a refusal and log the reason, so an empty array
  // needs one too.
  if (out.empty()) why = "no entries";
  return out;
}

Table fromEntries(const std::vector<Entry>& entries) {
  Table t;
  for (int j = 0; j < kRows; ++j) {
    if (j < int(entries.size()))
      t[j] = row(std::to_string(entries[j].rank), entries[j].name,
                 Tools::convertToMinuteTime(entries[j].timeMs));
    else
      t[j] = row(std::to_string(j), playerFiller(j), "00:00:00");
  }
  return t;
}

Table localBoard(const std::string& driverName, int playerBestMs,
                 const std::vector<std::string>& racerNames) {
  std::vector<std::string> names;
  // Starting the set with the player's name keeps a racer or a filler of the same name off the
  // list.
  std::set<std::string> seen{driverName};
  for (const std::string& n : racerNames)
    if (PlayerText::nameProblem(n) == PlayerText::Problem::None && seen.insert(n).second &&
        int(names.size()) < XReadOnly::RANK_LIST_COUNT)
      names.push_back(n);
  // i goes up even when a filler name is taken: with two racers kept and a player called Player3,
  // the first filler is Player4.
  for (int i = int(names.size()) + 1; int(names.size()) < XReadOnly::RANK_LIST_COUNT; ++i)
    if (seen.insert(playerFiller(i)).second) names.push_back(playerFiller(i));

  // Zero, a negative value and the profile's default all count as no record.
  const bool hasRecord = playerBestMs > 0 && playerBestMs < LocalDB::kDefaultTotalBestScore;
  const double base = hasRecord ? playerBestMs : kNoRecordBaseMs;
  // Each racer's pace is fixed by the player's best and the racer's name, so the
  // board reads the same every time it opens and moves only when the player improves.
  struct Line {
    std::string name;
    int timeMs;
    bool player;
  };
  std::vector<Line> lines;
  for (size_t i = 0; i < names.size(); ++i) {
    // Adds 0 to 996 ms drawn from the name, so the racers' times are not evenly spaced.
    const int jitter = int(std::hash<std::string>{}(names[i]) % 997);
    // Each name is 2 percent of the base slower than the one before. With a best of 100000 ms the
    // first name gets about 82000 ms and the second about 84000 ms, each plus its jitter, so early
    // names tend to beat the player.
    lines.push_back({names[i], int(base * (0.82 + 0.02 * double(i))) + jitter, false});
  }
  if (hasRecord) lines.push_back({driverName, playerBestMs, true});
  // The sort keeps equal times in insertion order, and the player's line went in last, so a racer
  // with the same time ranks above the player.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.timeMs < b.timeMs; });

  Table t;
  t[0] = row("-", driverName, NO_TIME);
  for (int k = 0; k < int(lines.size()); ++k) {
    const std::string time = Tools::convertToMinuteTime(lines[k].timeMs);
    // Row 0 gets the player's place even when that place is past the list. With a record there is
    // one line more than the listed places, so the slowest line is left out of the list and the
    // test on k + 1 keeps the index inside the table.
    if (lines[k].player) t[0] = row(std::to_string(k + 1), driverName, time);
    if (k + 1 < kRows) t[k + 1] = row(std::to_string(k + 1), lines[k].name, time);
  }
  return t;
}

Table build(const char* storedText, const std::string& driverName, int playerBestMs,
            const std::vector<std::string>& racerNames) {
  // A null text means nothing is stored and goes to the local board without a warning.
  if (storedText) {
    std::string why;
    std::vector<Entry> entries = parse(storedText, why);
    if (!entries.empty()) return fromEntries(entries);
    sl::log::warn("leaderboard: the stored board is not used ({}); showing the local board", why);
  }
  return localBoard(driverName, playerBestMs, racerNames);
}

}  // namespace RankBoard
