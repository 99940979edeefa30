// Speed of the Markdown renderer: the viewer's sample document, and a
// generated document of about 1 MB of headings, paragraphs, lists and tables.
//
// Besides the benchmarks, the program serves bench/markdown.sh, which times it
// as a whole process beside lowdown on the same files:
//   bench_markdown --sample            prints the sample document
//   bench_markdown --generate BYTES    prints a generated document
//   bench_markdown --render FILE       renders FILE to standard output

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "markdown/renderer.hpp"
#include "sys/read_file.hpp"
#include "ui/sample.hpp"
#include "ui/ui.hpp"

namespace {

constexpr std::size_t kLargeBytes = 1 << 20;

const char* const kWords[] = {"lorem", "ipsum",  "dolor",     "amet",       "consectetur",  "adipiscing",
                              "elit",  "sed",    "do",        "tempor",     "incididunt",   "labore",
                              "magna", "aliqua", "caf\u00e9", "na\u00efve", "\u4e2d\u6587", "x"};

// A small deterministic generator, so that every run measures the same text.
struct Words {
  std::uint32_t state = 12345;
  const char* Next() {
    state = state * 1103515245u + 12345u;
    return kWords[(state >> 16) % (sizeof kWords / sizeof *kWords)];
  }
  std::string Phrase(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + std::string(Next());
    return out;
  }
};

std::string Generate(std::size_t bytes) {
  Words words;
  std::string doc;
  for (int section = 1; doc.size() < bytes; ++section) {
    doc += "## Section " + std::to_string(section) + " " + words.Phrase(3) + "\n\n";
    for (int line = 0; line < 6; ++line)
      doc += words.Phrase(12) + (line == 2 ? " *" + words.Phrase(2) + "*" : "") + "\n";
    doc += "\n";
    for (int item = 0; item < 5; ++item) {
      doc += std::string(item % 2 ? "* [x] " : "* ") + words.Phrase(6) + "\n";
      if (item == 2) doc += "  1. " + words.Phrase(4) + "\n  2. " + words.Phrase(5) + "\n";
    }
    doc += "\n| Name | Price | Notes |\n| --- | ---: | --- |\n";
    for (int row = 0; row < 6; ++row) {
      doc += "| " + words.Phrase(2) + " | $" + std::to_string(row * 7 + 3) + " | " + words.Phrase(row + 2) + " |\n";
    }
    doc += "\n> " + words.Phrase(10) + "\n\n";
  }
  return doc;
}

const markdown::Renderer& Plain() {
  static const markdown::Renderer renderer{markdown::Style{}};
  return renderer;
}

void BM_RenderSample(benchmark::State& state) {
  for (auto _ : state) {
    sys::Result<std::string> out = Plain().Render(ui::kSampleDocument);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_RenderSample)->Unit(benchmark::kMicrosecond);

// The whole of building the viewer screen: style lookup, rendering, content.
void BM_NewExample(benchmark::State& state) {
  for (auto _ : state) {
    sys::Result<ui::example> made = ui::newExample(colour::Profile::None);
    benchmark::DoNotOptimize(made);
  }
}
BENCHMARK(BM_NewExample)->Unit(benchmark::kMicrosecond);

void BM_Render1MB(benchmark::State& state) {
  std::string doc = Generate(kLargeBytes);
  for (auto _ : state) {
    sys::Result<std::string> out = Plain().Render(doc);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Render1MB)->Unit(benchmark::kMillisecond);

int RenderFile(const char* path) {
  sys::Result<std::string> text = sys::ReadWholeFile(path);
  if (!text) {
    std::fprintf(stderr, "%s\n", text.error().c_str());
    return 1;
  }
  sys::Result<std::string> out = Plain().Render(*text);
  if (!out) {
    std::fprintf(stderr, "%s\n", out.error().c_str());
    return 1;
  }
  std::fwrite(out->data(), 1, out->size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--sample") == 0) {
    std::cout << ui::kSampleDocument;
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
    std::cout << Generate(std::stoul(argv[2]));
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--render") == 0) return RenderFile(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
