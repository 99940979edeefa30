// Whole-process start-up: `vrek --help` against /bin/true, run alternately
// many times, with the median and the 90th percentile of each and the ratio
// of the medians; then the medians in milliseconds as "name value" lines for
// bench/run.
//
//   bench_startup [runs] [vrek binary]
//
// Defaults: 2000 runs, and $VREK_BINARY or else the vrek of this build.
// Options of the Google Benchmark programs (--benchmark_...) are ignored.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Runs argv to its end with its output sent to /dev/null; returns the wall
// time in microseconds, or a negative value when it could not run or failed.
double TimeOnce(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const double start = NowMicros();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double elapsed = NowMicros() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double Percentile(std::vector<double> times, double p) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  if (n == 0) return 0;
  if (p == 0.5) return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  return times[std::min(n - 1, static_cast<std::size_t>(p * static_cast<double>(n)))];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--benchmark", 0) != 0) words.emplace_back(argv[i]);
  }
  const int runs = !words.empty() ? std::max(1, std::atoi(words[0].c_str())) : 2000;
  const char* from_env = std::getenv("VREK_BINARY");
  const std::string vrek = words.size() > 1 ? words[1] : from_env && *from_env ? from_env : VREK_BINARY;
  const std::vector<std::vector<std::string>> commands = {{"/bin/true"}, {vrek, "--help"}};
  const char* labels[] = {"/bin/true", "vrek --help"};

  std::vector<std::vector<double>> times(commands.size());
  // Warm the page cache first; then alternate, so that a change in the
  // machine's load falls on both alike.
  for (int i = 0; i < 20; ++i) {
    for (const auto& command : commands) TimeOnce(command);
  }
  for (int i = 0; i < runs; ++i) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const double t = TimeOnce(commands[c]);
      if (t < 0) {
        std::fprintf(stderr, "bench_startup: %s failed\n", commands[c][0].c_str());
        return 1;
      }
      times[c].push_back(t);
    }
  }

  std::printf("%-14s %6s %13s %13s\n", "command", "runs", "median (us)", "p90 (us)");
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::printf("%-14s %6d %13.0f %13.0f\n", labels[c], runs, Percentile(times[c], 0.5), Percentile(times[c], 0.9));
  }
  const double ratio = Percentile(times[1], 0.5) / Percentile(times[0], 0.5);
  std::printf("%-14s %6s %13.2f %13s\n", "ratio", "", ratio, "(goal <= 2)");
  std::printf("startup_true_ms %.4f\nstartup_vrek_ms %.4f\n", Percentile(times[0], 0.5) / 1e3,
              Percentile(times[1], 0.5) / 1e3);
  return 0;
}
