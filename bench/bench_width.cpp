// Cost of measuring a line of text that is not plain ASCII, as the renderer
// does for every line it draws: a line of mixed scripts, emoji and marks, and
// a plain ASCII line for the fast path beside it.

#include <benchmark/benchmark.h>

#include <string>

#include "unicode/line_width.hpp"

namespace {

std::string Repeated(const std::string& piece, std::size_t bytes) {
  std::string line;
  while (line.size() < bytes) line += piece;
  return line;
}

void MeasureLine(benchmark::State& state, const std::string& line) {
  for (auto _ : state) {
    int columns = unicode::LineWidth(line);
    benchmark::DoNotOptimize(columns);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

void BM_LineWidthMixedScripts(benchmark::State& state) {
  MeasureLine(state, Repeated("caf\u00e9 \u0915\u093F \u4e2d\u6587 \U0001F44D\U0001F3FD \U0001F1EB\U0001F1F7 "
                              "\u1100\u1161\u11A8 e\u0301 ",
                              4096));
}
BENCHMARK(BM_LineWidthMixedScripts);

void BM_LineWidthAscii(benchmark::State& state) { MeasureLine(state, Repeated("profile-12 [x] ", 4096)); }
BENCHMARK(BM_LineWidthAscii);

}  // namespace

BENCHMARK_MAIN();
