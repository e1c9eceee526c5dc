// The leaderboard text kept in the profile ("RankDt"): whatever it holds, the
// board is either its entries, checked, or the local board; never a crash.
#include <string>

#include "dialogs/profile/rank_board.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto entries = RankBoard::parse(text, why);
  if (entries.empty() == why.empty()) __builtin_trap();  // refused exactly when there is a reason
  if (entries.size() > RankBoard::Table().size()) __builtin_trap();
  RankBoard::build(text.c_str(), "Driver", 95000, {"Kai", "Ode"});
  return 0;
}
