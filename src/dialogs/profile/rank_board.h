// The leaderboard's table: row 0 the player, rows 1..RANK_LIST_COUNT the list,
// each a rank, a name and a time text. It comes from the "RankDt" text kept in
// the profile when that text is sound, and otherwise from the local board: the
// player among the game's racers, timed against the player's own best time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/read_only.h"

namespace RankBoard {

inline constexpr int RANK = 0, NAME = 1, SCORE = 2;
inline constexpr size_t MAX_TEXT_BYTES = 16 * 1024;  // a stored board is about 1 KB
inline constexpr int MAX_TIME_MS = 100 * 3600 * 1000;
inline constexpr int MAX_RANK = 10000000;
inline constexpr const char* NO_TIME = "--:--:--";

using Row = std::array<std::string, 3>;
using Table = std::array<Row, XReadOnly::RANK_LIST_COUNT + 1>;

struct Entry {
  int rank = 0;
  std::string name;
  int timeMs = 0;
};

// The entries of a "RankDt" text, or empty with the reason in `why` when the
// text is not an array of {"r": rank, "n": name, "s": time in ms} objects
// within bounds (too large, not JSON, too deep, wrong types, a name a player
// could not have typed). Elements past the table's rows are ignored.
std::vector<Entry> parse(std::string_view text, std::string& why);
// The table filled from entries: row j from entry j while they last, the rest
// j, "Player" + j, "00:00:00".
Table fromEntries(const std::vector<Entry>& entries);

// The local board. racerNames: the game's racers in designer order (blank and
// repeated names skipped; "Player" + i fills up when there are too few).
// playerBestMs: the player's best race time, or the profile's no-record value
// (LocalDB::kDefaultTotalBestScore), which leaves the player unranked.
Table localBoard(const std::string& driverName, int playerBestMs, const std::vector<std::string>& racerNames);

// What the dialog shows: the stored text when it parses, else the local board
// (one log line saying why the stored text was not used).
Table build(const char* storedText, const std::string& driverName, int playerBestMs,
            const std::vector<std::string>& racerNames);

}  // namespace RankBoard
