// What a player may type as a driver name or a gift code, and the leaderboard
// text: stored boards that are sound, and every kind of damage, which falls
// back to the local board.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/profile/player_text.h"
#include "dialogs/profile/rank_board.h"
#include "profile/local_db.h"

namespace {

using PlayerText::Problem;

TEST(PlayerText, NamesAreBoundedPrintableUtf8) {
  struct Case {
    std::string typed;
    Problem problem;
  } cases[] = {
      {"Mara", Problem::None},
      {"  Mara Voss\t", Problem::None},     // blanks at the ends are trimmed
      {"Zoë Łukasz 東京", Problem::None},   // letters beyond ASCII, counted as characters
      {"0123456789abcdef", Problem::None},  // 16 characters
      {"", Problem::Empty},
      {"   ", Problem::Empty},
      {"0123456789abcdefg", Problem::TooLong},
      {"東京東京東京東京東京東京東京東京東", Problem::TooLong},  // 17 three-byte characters
      {"Ma\nra", Problem::Control},
      {"Ma\x1b[31mra", Problem::Control},
      {"Ma\x7fra", Problem::Control},
      {"evil\u202Eeman", Problem::Control},  // a right-to-left override
      {std::string("Ma\0ra", 5), Problem::Control},
      {"Ma\xC3", Problem::BadEncoding},        // cut in the middle of a character
      {"\xC0\xAF", Problem::BadEncoding},      // overlong slash
      {"\xED\xA0\x80", Problem::BadEncoding},  // a surrogate half
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerText::nameProblem(c.typed), c.problem) << c.typed;
  EXPECT_EQ(PlayerText::trimmed("  Mara Voss\t"), "Mara Voss");
}

TEST(PlayerText, GiftCodesAreAsciiLettersAndDigits) {
  EXPECT_EQ(PlayerText::codeProblem(" SUMMER2026 "), Problem::None);
  EXPECT_EQ(PlayerText::codeProblem(""), Problem::Empty);
  EXPECT_EQ(PlayerText::codeProblem("SUMMER-2026"), Problem::NotAlnum);
  EXPECT_EQ(PlayerText::codeProblem("CAFÉ"), Problem::NotAlnum);
  EXPECT_EQ(PlayerText::codeProblem(std::string(25, 'A')), Problem::TooLong);
  EXPECT_EQ(PlayerText::codeProblem("AB\x01"), Problem::Control);
  EXPECT_NE(PlayerText::message(Problem::TooLong, true).find("16"), std::string::npos);
}

TEST(RankBoard, ASoundTextFillsItsRowsAndPlayersTheRest) {
  std::string why;
  const char* text = R"([{"r": 57, "n": "Mara", "s": 83456}, {"r": 1, "n": "Kai", "s": 60000},
                         {"r": 2, "n": "Zoë", "s": 61230}])";
  auto entries = RankBoard::parse(text, why);
  ASSERT_EQ(entries.size(), 3u) << why;
  RankBoard::Table t = RankBoard::fromEntries(entries);
  EXPECT_EQ(t[0], (RankBoard::Row{"57", "Mara", "01:23:45"}));
  EXPECT_EQ(t[2], (RankBoard::Row{"2", "Zoë", "01:01:23"}));
  EXPECT_EQ(t[3], (RankBoard::Row{"3", "Player3", "00:00:00"}));
  EXPECT_EQ(t[20], (RankBoard::Row{"20", "Player20", "00:00:00"}));
}

TEST(RankBoard, DamagedOrHostileTextIsRefusedWithAReason) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  const std::string big = "[" + std::string(20000, ' ') + "]";
  const char* cases[] = {
      "",
      "[]",
      "{}",
      R"([{"r": 1, "n": "Kai", "s": 600)",            // truncated
      R"([{"r": "1", "n": "Kai", "s": 60000}])",      // rank as text
      R"([{"r": 1, "n": 7, "s": 60000}])",            // name as a number
      R"([{"r": 1, "n": "Kai", "s": 6.5}])",          // time not whole
      R"([{"r": 1, "n": "Kai", "s": -3}])",           // negative time
      R"([{"r": 1, "n": "Kai", "s": 1e300}])",        // out of range
      R"([{"r": 1, "n": "Kai"}])",                    // a member missing
      R"([{"r": 1, "n": "Kai\u0007", "s": 60000}])",  // a control character in a name
      R"([{"r": 1, "n": "a very long name for a board", "s": 60000}])",
      R"([[1, "Kai", 60000]])",  // rows as arrays
      deep.c_str(),
      big.c_str(),
  };
  for (const char* text : cases) {
    std::string why;
    EXPECT_TRUE(RankBoard::parse(text, why).empty()) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(RankBoard, TheLocalBoardPutsThePlayerAmongTheRacers) {
  std::vector<std::string> racers{"Kai Brandt", "Ode Lin", "Kai Brandt", "", "Mara"};
  // The player's own name among the racers is the player, once.
  RankBoard::Table t = RankBoard::localBoard("Mara", 100000, racers);
  const int place = std::stoi(t[0][RankBoard::RANK]);
  ASSERT_GE(place, 1);
  EXPECT_EQ(t[place], (RankBoard::Row{std::to_string(place), "Mara", "01:40:00"}));
  int maras = 0;
  for (int r = 1; r <= 20; ++r) {
    maras += t[r][RankBoard::NAME] == "Mara";
    EXPECT_EQ(t[r][RankBoard::RANK], std::to_string(r));
    if (r > 1) {
      EXPECT_LE(t[r - 1][RankBoard::SCORE], t[r][RankBoard::SCORE]);  // fastest first
    }
  }
  EXPECT_EQ(maras, 1);
  EXPECT_EQ(t[1][RankBoard::NAME], "Kai Brandt");               // the quickest racer leads
  EXPECT_EQ(RankBoard::localBoard("Mara", 100000, racers), t);  // the same every time it opens

  // Without a record the player is not ranked, and the racers still race.
  RankBoard::Table fresh = RankBoard::localBoard("NewPlayer", LocalDB::kDefaultTotalBestScore, {});
  EXPECT_EQ(fresh[0], (RankBoard::Row{"-", "NewPlayer", RankBoard::NO_TIME}));
  EXPECT_EQ(fresh[5][RankBoard::NAME], "Player5");

  // A damaged stored board shows the local one.
  EXPECT_EQ(RankBoard::build("[{\"r\":", "Mara", 100000, racers), t);
  EXPECT_EQ(RankBoard::build(nullptr, "Mara", 100000, racers), t);
}

}  // namespace
