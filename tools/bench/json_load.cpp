// Parsing the largest designer file (the sandbox scene, 78 KB): the checked parse every
// loader goes through (depth watch, overflow naming) beside the library's plain
// parse, so the cost of the checks is a printed figure.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/assets.h"
#include "platform/core/json_checks.h"

namespace {

const std::string& sandboxText() {
  static const std::string text = sl::readBoundedFile(sl::Assets::path("scenes/Sandbox.json").string(),
                                                      sl::kMaxJsonBytes, "scenes/Sandbox.json");
  return text;
}

void BM_CheckedParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sl::parseJsonText(sandboxText(), "scenes/Sandbox.json"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sandboxText().size()));
}
BENCHMARK(BM_CheckedParse)->Unit(benchmark::kMillisecond);

void BM_PlainParse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sl::Json::parse(sandboxText(), nullptr, true, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sandboxText().size()));
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
