// The seven-day login gifts (assets/config/login_rewards.json): read and
// checked as the garage does, then today's payout worked out for every day.
#include "career/login_reward.h"
#include "fuzz_support.h"
#include "platform/core/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::writeAsset(LoginReward::kFile, data, size);
  fuzz::expectLoad([] {
    const LoginReward::Sets sets =
        LoginReward::parse(sl::Assets::loadJson(LoginReward::kFile), LoginReward::kFile);
    for (const LoginRewardSet& s : sets) (void)LoginReward::describe(LoginReward::payoutOf(s));
  });
  return 0;
}
