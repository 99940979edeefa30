// Cost of one typed character in the entry form, at the end (and in the
// middle) of a long text in the host-name input, step by step: decoding its
// byte, the form's Update (as the event loop calls it, through the screen
// adapter) and the frame's View. Each must cost the same however long the
// text is, and Update at most 0.3 µs: the counter budget_ms carries that goal
// for bench/run.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "cmd/form.hpp"
#include "term/decoder.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "term/program.hpp"

namespace {

constexpr int kWidth = 80;

// The form with `length` characters typed into the host-name input, which
// has the focus, on a terminal 80 columns wide; the cursor at the end, or in
// the middle of the text.
cmd::model FormHolding(int length, bool middle = false) {
  cmd::model form = cmd::initialModel(colour::Profile::Ansi256);
  form = std::move(form).Update(term::WindowSizeMsg{kWidth, 24}).first;
  form = std::move(form).Update(term::KeyMsg{term::Key{term::KeyType::Tab, "", false}}).first;
  form.hostName.SetValue(std::string(static_cast<std::size_t>(length), 'a'));
  if (middle) form.hostName.SetPosition(length / 2);
  return form;
}

term::Msg Letter() { return term::KeyMsg{term::Key{term::KeyType::Runes, "b", false}}; }

// One key through the adapter that the event loop holds the screen in.
void TypeInto(benchmark::State& state, cmd::model form) {
  term::ScreenAdapter<cmd::model> screen(form);
  const term::Msg letter = Letter();
  for (auto _ : state) {
    term::Cmd cmd = screen.Update(letter);
    benchmark::DoNotOptimize(cmd);
  }
  state.counters["budget_ms"] = 0.0003;
}

void BM_FormUpdate(benchmark::State& state) { TypeInto(state, FormHolding(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_FormUpdate)->Arg(1000)->Arg(1000000);

// Typing in the middle moves nothing of the text after the cursor.
void BM_FormUpdateInTheMiddle(benchmark::State& state) {
  TypeInto(state, FormHolding(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_FormUpdateInTheMiddle)->Arg(1000)->Arg(1000000);

void BM_FormView(benchmark::State& state) {
  const cmd::model form = FormHolding(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string frame = form.View();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_FormView)->Arg(1000)->Arg(1000000);

void BM_DecodeTyping(benchmark::State& state) {
  const std::string bytes(4096, 'a');
  term::KeyDecoder decoder;
  for (auto _ : state) {
    std::vector<term::Key> keys = decoder.Feed(bytes);
    benchmark::DoNotOptimize(keys);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeTyping);

// A bracketed paste as the terminal sends it, in reads of 4 KiB: one key.
void BM_DecodePaste(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
  const std::string bytes = "\x1b[200~" + text + "\x1b[201~";
  for (auto _ : state) {
    term::KeyDecoder decoder;
    std::vector<term::Key> keys;
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      for (term::Key& key : decoder.Feed(std::string_view(bytes).substr(at, 4096))) keys.push_back(std::move(key));
    }
    benchmark::DoNotOptimize(keys);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodePaste)->Arg(60000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
