// Cost of drawing a frame in place: a one-line change in a 40-line frame (a
// selection move in a list) against drawing all 40 lines.

#include <benchmark/benchmark.h>

#include <string>

#include "term/renderer.hpp"

namespace {

constexpr term::Size kSize{120, 50};

std::string Frame(int selected, char fill) {
  std::string frame;
  for (int i = 0; i < 40; ++i) {
    frame += (i == selected ? "[x] " : "[ ] ");
    frame += "profile-" + std::to_string(i) + " " + std::string(40, fill) + "\n";
  }
  return frame;
}

// Redraws between frames `a` and `b` in turn, and records the bytes that one
// redraw writes.
void MeasureRedraws(benchmark::State& state, const std::string& a, const std::string& b) {
  term::Renderer renderer;
  renderer.Render(a, kSize);
  size_t bytes = 0;
  bool flip = false;
  for (auto _ : state) {
    std::string out = renderer.Render(flip ? a : b, kSize);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
    flip = !flip;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_OneLineChange(benchmark::State& state) {
  // Only the last line changes, as with a countdown under a list.
  MeasureRedraws(state, Frame(3, 'a') + "menu exits in 10 seconds", Frame(3, 'a') + "menu exits in 9 seconds");
}
BENCHMARK(BM_OneLineChange);

void BM_SelectionMove(benchmark::State& state) {
  // Two rows change: the one losing and the one gaining the selection.
  MeasureRedraws(state, Frame(10, 'a'), Frame(11, 'a'));
}
BENCHMARK(BM_SelectionMove);

void BM_FullRedraw(benchmark::State& state) {
  const std::string a = Frame(10, 'a');
  MeasureRedraws(state, a, Frame(10, 'b'));
  state.counters["frame_bytes"] = static_cast<double>(a.size());
}
BENCHMARK(BM_FullRedraw);

}  // namespace

BENCHMARK_MAIN();
