// Speed of the profile store: listing a hosts directory of 100,000 profiles,
// reading and writing one profile document, and a whole atomic profile write.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cmd/to_file.hpp"
#include "data/data.hpp"
#include "data/profile.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kProfiles = 100000;
const data::HostDetails kProfile{"hunter2 & <friends>", "db1.internal.example", "sales_2024", "reporting_user"};

std::string home;  // a temporary HOME with .vrek/hosts and .vrek/logs

void MakeHome() {
  std::string pattern = (fs::temp_directory_path() / "vrek-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  home = pattern;
  fs::create_directories(home + "/.vrek/hosts");
  fs::create_directories(home + "/.vrek/logs");
  fs::create_directories(home + "/.vrek/many");
  const std::string document = data::EncodeProfile(kProfile);
  for (int i = 0; i < kProfiles; ++i) {
    std::ofstream(home + "/.vrek/many/profile-" + std::to_string(i)) << document;
  }
  ::setenv("HOME", home.c_str(), 1);
}

void BM_ReadHosts100k(benchmark::State& state) {
  // The listing always reads <home>/.vrek/hosts; point it at the full folder.
  fs::remove(home + "/.vrek/hosts");
  fs::create_directory_symlink(home + "/.vrek/many", home + "/.vrek/hosts");
  for (auto _ : state) {
    auto names = data::ReadHosts();
    if (names.size() != kProfiles) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(names);
  }
  state.SetItemsProcessed(state.iterations() * kProfiles);
  fs::remove(home + "/.vrek/hosts");
  fs::create_directory(home + "/.vrek/hosts");
}

void BM_DecodeProfile(benchmark::State& state) {
  const std::string document = data::EncodeProfile(kProfile);
  for (auto _ : state) {
    data::HostDetails p;
    data::DecodeProfile(document, &p);
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}

void BM_EncodeProfile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(data::EncodeProfile(kProfile));
}

// Includes the log line, the temporary file, fsync and the link. The writer
// never replaces a profile, so each round saves a new one; they are removed
// after the timing.
void BM_ToFile(benchmark::State& state) {
  const std::string base = home + "/.vrek/hosts/bench-";
  std::size_t saved = 0;
  for (auto _ : state) cmd::toFile(base + std::to_string(saved++), kProfile);
  for (std::size_t i = 0; i < saved; ++i) std::remove((base + std::to_string(i)).c_str());
}

BENCHMARK(BM_ReadHosts100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProfile);
BENCHMARK(BM_EncodeProfile);
BENCHMARK(BM_ToFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MakeHome();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(home);
  return 0;
}
