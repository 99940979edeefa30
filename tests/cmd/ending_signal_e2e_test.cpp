// Every signal that ends the process, sent to vrek on each of its screens in a
// real terminal: the terminal comes back as it was before vrek started, the
// cursor shown last, no temporary file is left among the profiles, and the
// process dies of that very signal.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_session.hpp"
#include "support/sanitizer.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::PtySession;
using testing_support::TempHome;

struct EndingSignal {
  int number;
  std::string name;
};

std::vector<EndingSignal> EndingSignals() {
  return {{SIGHUP, "SIGHUP"},     {SIGINT, "SIGINT"},           {SIGQUIT, "SIGQUIT"},
          {SIGILL, "SIGILL"},     {SIGTRAP, "SIGTRAP"},         {SIGABRT, "SIGABRT"},
          {SIGBUS, "SIGBUS"},     {SIGFPE, "SIGFPE"},           {SIGUSR1, "SIGUSR1"},
          {SIGSEGV, "SIGSEGV"},   {SIGUSR2, "SIGUSR2"},         {SIGPIPE, "SIGPIPE"},
          {SIGALRM, "SIGALRM"},   {SIGTERM, "SIGTERM"},         {SIGSTKFLT, "SIGSTKFLT"},
          {SIGXCPU, "SIGXCPU"},   {SIGVTALRM, "SIGVTALRM"},     {SIGPROF, "SIGPROF"},
          {SIGIO, "SIGIO"},       {SIGPWR, "SIGPWR"},           {SIGSYS, "SIGSYS"},
          {SIGRTMIN, "SIGRTMIN"}, {SIGRTMIN + 1, "SIGRTMIN+1"}, {SIGRTMAX, "SIGRTMAX"}};
}

// vrek's handler gives the terminal back, then calls the sanitizer's.
bool SanitizerTakesIt(int sig) {
  return testing_support::kSanitized && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE);
}

// A screen of vrek and how to get there: what to wait for, then what to
// type, step by step; the last step's text is the screen itself.
struct Step {
  std::string wait_for;
  std::string keys;
};
struct Screen {
  std::string name;
  std::vector<std::string> args;
  std::set<std::string> profiles;  // in the hosts directory beforehand
  std::vector<Step> steps;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

constexpr const char* kChooserHelp = "enter: choose";

const Screen kScreens[] = {
    {"form", {"add"}, {}, {{"[ Submit ]", ""}}},
    // A taken name submitted from the button opens the rename dialog.
    {"rename", {"add"}, {"taken"}, {{"[ Submit ]", "taken\x1b[A\r"}, {"(esc to quit)", ""}}},
    {"chooser", {"load"}, {"alpha", "beta"}, {{kChooserHelp, ""}}},
    {"viewer", {"load"}, {"alpha", "beta"}, {{kChooserHelp, "\r"}, {"q: Quit", ""}}},
};

void WriteProfiles(const TempHome& home, const std::set<std::string>& names) {
  for (const std::string& name : names) {
    testing_support::WriteFile(home.HostsDir() + "/" + name,
                               "{\n \"secret\": \"s\",\n \"hostname\": \"db.example\",\n \"databaseName\": \"sales\",\n"
                               " \"username\": \"ann\"\n}");
  }
}

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// No core files from the crash signals: the signal is what is looked at.
void NoCoreFile() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

struct SignalledRun {
  EndingSignal sig;
  TempHome home;
  std::unique_ptr<PtySession> pty;
};

class EndingSignalE2E : public ::testing::TestWithParam<Screen> {};

TEST_P(EndingSignalE2E, GivesTheTerminalBackAndDiesOfTheSignal) {
  const Screen& screen = GetParam();
  const termios fresh = testing_support::FreshTerminalMode();
  // All the signals at once, each on its own vrek, to keep the test short.
  std::vector<std::unique_ptr<SignalledRun>> runs;
  for (const EndingSignal& sig : EndingSignals()) {
    auto run = std::make_unique<SignalledRun>();
    run->sig = sig;
    WriteProfiles(run->home, screen.profiles);
    run->pty = std::make_unique<PtySession>(testing_support::VrekArgv(screen.args),
                                            testing_support::VrekEnv(run->home.path()), 24, 80, NoCoreFile);
    runs.push_back(std::move(run));
  }
  for (const auto& run : runs) {
    for (const Step& step : screen.steps) {
      ASSERT_TRUE(run->pty->WaitFor(step.wait_for)) << run->sig.name << ": " << run->pty->Output();
      run->pty->Send(step.keys);
    }
  }
  for (const auto& run : runs) ::kill(run->pty->pid(), run->sig.number);

  for (const auto& run : runs) {
    SCOPED_TRACE(screen.name + ", " + run->sig.name);
    PtySession& pty = *run->pty;
    ASSERT_NE(pty.Wait(), -1) << "still running";
    EXPECT_TRUE(testing_support::SameTerminalMode(fresh, testing_support::TerminalMode(pty)));
    EXPECT_EQ(Names(run->home.HostsDir()), screen.profiles);
    if (SanitizerTakesIt(run->sig.number)) {
      // The sanitizer's report comes after the terminal is given back.
      EXPECT_TRUE(testing_support::TerminalGivenBack(pty));
      continue;
    }
    const int status = pty.wait_status();
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), run->sig.number);
    EXPECT_TRUE(testing_support::TerminalGivenBack(pty));
    EXPECT_THAT(pty.Output(), ::testing::EndsWith("\x1b[?25h"));
  }
}

// Whether the main flow of `pid` waits in a write now.
bool WaitsInWrite(pid_t pid) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  call >> number;
  return number == SYS_write;
}

// Nobody reads the terminal (a frozen terminal, a stalled link) and its
// buffer is full of frames, vrek's write of the next one held up: an ending
// signal still ends vrek within a second, the terminal's mode given back.
TEST(EndingSignalWithTheOutputStalledE2E, EndsVrekWithinASecond) {
  const termios fresh = testing_support::FreshTerminalMode();
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    TempHome home;
    WriteProfiles(home, {"alpha"});
    PtySession pty(testing_support::VrekArgv({"load"}), testing_support::VrekEnv(home.path()), 24, 80, NoCoreFile);
    ASSERT_TRUE(pty.WaitFor(kChooserHelp));
    pty.Send("\r");
    ASSERT_TRUE(pty.WaitFor("q: Quit"));
    // A page down, a page up, and so on, a new frame each, until a write
    // waits and stays waiting.
    bool stalled = false;
    for (int i = 0; i < 1000 && !stalled; ++i) {
      pty.Send(i % 2 == 0 ? "f" : "b");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!WaitsInWrite(pty.pid())) continue;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stalled = WaitsInWrite(pty.pid());
    }
    ASSERT_TRUE(stalled) << "the output never stalled";

    ::kill(pty.pid(), sig);
    ASSERT_NE(pty.WaitWithoutReading(std::chrono::seconds(1)), -1) << "still running a second later";
    EXPECT_TRUE(WIFSIGNALED(pty.wait_status()) && WTERMSIG(pty.wait_status()) == sig) << pty.wait_status();
    EXPECT_TRUE(testing_support::SameTerminalMode(fresh, testing_support::TerminalMode(pty)));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndingSignalE2E, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });

}  // namespace
