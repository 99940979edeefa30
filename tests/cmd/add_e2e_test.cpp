// `vrek add` from end to end, in a real terminal.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "support/counters.hpp"
#include "support/ordinary_user.hpp"
#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/sanitizer.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace {

using testing_support::Entries;
using testing_support::Exists;
using testing_support::kLogHeading;
using testing_support::ModeOf;
using testing_support::PtySession;
using testing_support::ReadFile;
using testing_support::TempHome;
using testing_support::TerminalGivenBack;
using testing_support::TmuxSession;
using testing_support::VrekArgv;
using testing_support::VrekEnv;

// The bytes a terminal sends for the Up arrow. From the form's first input that key wraps round to
// the button, so a test can submit without passing through the other inputs.
constexpr const char* kUp = "\x1b[A";

TEST(AddE2E, FillAndSubmitWritesTheProfile) {
  TempHome home;
  // The program inherits this mask, which would leave a file readable by group and others. The
  // 0600 found below must therefore come from the mode the program asks for, not from the mask of
  // whoever runs the tests.
  umask(022);
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  // Four tabs pass through the five inputs: file name, hostname, database, user and secret. The
  // Enter at the end only moves from the secret to the button; the next one submits.
  session.Send("prod\tdb.example\tsales\tann\ts3<r&t>\r");
  session.Send("\r");
  EXPECT_EQ(session.Wait(), 0);
  std::string path = home.HostsDir() + "/prod";
  EXPECT_EQ(ReadFile(path),
            "{\n \"secret\": \"s3\\u003cr\\u0026t\\u003e\",\n \"hostname\": \"db.example\",\n"
            " \"databaseName\": \"sales\",\n \"username\": \"ann\"\n}");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_NE(home.Log().find("[WROTE] configuration file:sales::db.example\n"), std::string::npos);
  EXPECT_EQ(home.Log().find("s3<r"), std::string::npos) << "the secret is never logged";
  EXPECT_EQ(session.Output().find("s3<r"), std::string::npos) << "the secret is never echoed";
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST(AddE2E, OnAShortTerminalEvenTheFirstFrameShowsTheFocusedInput) {
  // Were the first frame the whole form, the terminal would show its end (the
  // button) until the window's size came.
  TempHome home;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()), 6, 80);
  ASSERT_TRUE(session.WaitFor("secret"));
  session.Send("\x03");
  EXPECT_EQ(session.Wait(), 0);
  // The first letter is left out on purpose: the cursor stands on it, and its reverse-video
  // sequences separate it from the rest of the placeholder in the raw output.
  EXPECT_NE(session.Output().find("atabase file name"), std::string::npos) << session.Output();
  // This looks through the session's output and not just a final screen, so a first frame that
  // drew the button would fail here even if a later frame replaced it.
  EXPECT_EQ(session.Output().find("Submit"), std::string::npos) << session.Output();
}

TEST(AddE2E, CtrlCWritesNothing) {
  TempHome home;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  // The byte 0x03 is Ctrl+C. It comes with two inputs already filled, so there is something that
  // could have been written, and leaving this way still counts as success.
  session.Send("name\thost\x03");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(Entries(home.HostsDir()), 0u);
  EXPECT_EQ(home.Log().find("[WROTE]"), std::string::npos);
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST(AddE2E, ABytePressedThatIsNotUtf8IsKeptAsAReplacementCharacter) {
  // A terminal set to another encoding, or an 8-bit Meta key, sends such bytes.
  TempHome home;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  // The five Enters start on the second input: four move through the database, user and secret
  // inputs to the button, and the fifth submits. The bytes 0xff and 0x80 are each invalid alone in
  // UTF-8, so each becomes one U+FFFD, in the file's name as well as in its content.
  session.Send("ab\xff\tdb\x80\r\r\r\r\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/ab\xef\xbf\xbd"),
            "{\n \"secret\": \"\",\n \"hostname\": \"db\xef\xbf\xbd\",\n"
            " \"databaseName\": \"\",\n \"username\": \"\"\n}");
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST(AddE2E, SequencesTheDecoderDoesNotKnowAreNeverTypedIntoTheName) {
  // A long CSI, an OSC, a DCS and an APC, as terminals answer queries.
  TempHome home;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  std::string long_csi = "\x1b[";
  for (int i = 0; i < 20; ++i) long_csi += "1;";
  session.Send("a" + long_csi + "1H\x1b]2;title\x07\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\b\r\r\r\r\r\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_EQ(testing_support::EntryNames(home.HostsDir()), std::set<std::string>{"ab"});
  EXPECT_TRUE(TerminalGivenBack(session));
}

// Types `name` into the form's first input and submits it from the button.
void SubmitName(TmuxSession& tmux, const std::string& name) {
  // A failed ASSERT returns from this helper only; the test that called it goes on.
  ASSERT_TRUE(tmux.WaitForScreen("[ Submit ]"));
  tmux.Type(name);
  tmux.SendKeys({"Up"});
  tmux.SendKeys({"Enter"});
}

TEST(AddE2E, APasteOfSeveralLinesStaysInTheFirstInputAndSavesNothing) {
  TempHome home;
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(tmux.WaitForScreen("[ Submit ]"));
  tmux.Paste("pasted-name\nhost\ndb\nuser\nsecret\nx\ny\n");
  // Each line break would have been Enter: five inputs filled and submitted.
  EXPECT_TRUE(tmux.WaitForScreen("> pasted-namehostdbusersecretxy\n")) << tmux.Screen();
  tmux.Type("!");
  EXPECT_TRUE(tmux.WaitForScreen("> pasted-namehostdbusersecretxy!\n")) << "the form is still running\n"
                                                                        << tmux.Screen();
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(Entries(home.HostsDir()), 0u);
}

TEST(AddE2E, ALongNameOnANarrowTerminalShowsItsEndBesideTheCursor) {
  // 30 columns: the prompt and the last 27 characters, then the cursor cell.
  TempHome home;
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()), 24, 30);
  ASSERT_TRUE(tmux.WaitForScreen("Submit"));
  const std::string name = std::string(40, 'a') + "0123456789end";
  tmux.Type(name);
  // The name has 53 characters, so the 27 shown are 14 times `a` and the 13 that follow them. The
  // line break in the pattern makes sure that nothing else is drawn after them.
  const std::string row = "> " + name.substr(name.size() - 27) + "\n";
  EXPECT_TRUE(tmux.WaitForScreen(row)) << tmux.Screen();
  tmux.SendKeys({"Home"});
  // At Home the cursor lies on the first character instead of in a cell after the last, so all 28
  // columns beside the prompt hold text.
  EXPECT_TRUE(tmux.WaitForScreen("> " + std::string(28, 'a') + "\n")) << tmux.Screen();
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitExit(), 0);
}

TEST(AddE2E, OnASixRowTerminalTheFocusedInputStaysInView) {
  // The form takes nine rows; in six, each input shows while it is typed in.
  TempHome home;
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()), 6, 80);
  ASSERT_TRUE(tmux.WaitForScreen("> database file name (no spaces)\n")) << tmux.Screen();
  tmux.Type("prod");
  EXPECT_TRUE(tmux.WaitForScreen("> prod\n")) << tmux.Screen();
  tmux.SendKeys({"Tab"});
  tmux.Type("db.example");
  EXPECT_TRUE(tmux.WaitForScreen("> db.example\n")) << tmux.Screen();
  // From the hostname, three tabs lead past the database and user inputs to the secret, which is
  // why the next text shows as stars.
  tmux.SendKeys({"Tab", "Tab", "Tab"});
  tmux.Type("pw");
  EXPECT_TRUE(tmux.WaitForScreen("> **\n")) << tmux.Screen();
  tmux.SendKeys({"Tab"});
  EXPECT_TRUE(tmux.WaitForScreen("[ Submit ]")) << tmux.Screen();
  // Back on the first input, which is above the last six rows.
  tmux.SendKeys({"Tab"});
  // Tab wraps from the button to the first input. The screen must begin with that input's row,
  // which shows that the view has moved back up and that the typed name was kept.
  EXPECT_TRUE(tmux.WaitUntil([](const std::string& screen) { return screen.starts_with("> prod\n"); }))
      << tmux.Screen();
  tmux.SendKeys({"Up", "Enter"});
  EXPECT_EQ(tmux.WaitExit(), 0) << tmux.Screen();
  EXPECT_NE(ReadFile(home.HostsDir() + "/prod").find("\"hostname\": \"db.example\""), std::string::npos);
}

TEST(AddE2E, TakenNameThenANewOne) {
  TempHome home;
  testing_support::WriteFile(home.HostsDir() + "/old", "keep");
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()));
  SubmitName(tmux, "old");
  ASSERT_TRUE(tmux.WaitForScreen("rename your file please"));
  tmux.Type("new");
  // Waiting for the typed name to be drawn makes sure the dialog has taken it before Enter
  // confirms it.
  ASSERT_TRUE(tmux.WaitForScreen("> new"));
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/old"), "keep");
  EXPECT_TRUE(Exists(home.HostsDir() + "/new"));
  std::string screen = tmux.Screen();
  // The dialog is drawn below the form, which stays on the screen: first the reason, then the
  // request, an empty row and the input.
  EXPECT_NE(screen.find("[ Submit ]\nduplicate config name\nrename your file please\n\n> new"), std::string::npos)
      << screen;
}

TEST(AddE2E, EmptyNameNamesTheHostsDirectoryAndOpensTheDialog) {
  TempHome home;
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(tmux.WaitForScreen("[ Submit ]"));
  tmux.SendKeys({"Up"});
  tmux.SendKeys({"Enter"});
  // An empty name leaves just the path of the hosts directory, which exists, so it is answered
  // like a name already taken.
  ASSERT_TRUE(tmux.WaitForScreen("[ Submit ]\nduplicate config name\nrename your file please"));
  tmux.Type("fresh");
  ASSERT_TRUE(tmux.WaitForScreen("> fresh"));
  // Escape does not discard the name typed in the dialog: the profile is written under it, as the
  // checks below expect.
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/fresh"),
            "{\n \"secret\": \"\",\n \"hostname\": \"\",\n \"databaseName\": \"\",\n \"username\": \"\"\n}");
  EXPECT_EQ(Entries(home.HostsDir()), 1u);
}

TEST(AddE2E, TakenAgainInTheDialogIsRefusedThenAFreeNameIsWritten) {
  TempHome home;
  testing_support::WriteFile(home.HostsDir() + "/old", "keep");
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()));
  SubmitName(tmux, "old");
  ASSERT_TRUE(tmux.WaitForScreen("rename your file please"));
  tmux.Type("old");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForScreen("a profile of this name already exists"));
  EXPECT_EQ(ReadFile(home.HostsDir() + "/old"), "keep");
  // The refused name stays in the input, so one more character turns `old` into the free name
  // `old2`.
  tmux.Type("2");
  ASSERT_TRUE(tmux.WaitForScreen("> old2"));
  EXPECT_EQ(tmux.Screen().find("already exists"), std::string::npos) << "the reason goes at the next key";
  // Alt+Enter confirms the dialog too.
  tmux.SendKeys({"M-Enter"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_EQ(ReadFile(home.HostsDir() + "/old"), "keep");
  EXPECT_TRUE(Exists(home.HostsDir() + "/old2"));
}

TEST(AddE2E, NameLeavingTheHostsDirectoryIsNeverWritten) {
  TempHome home;
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path()));
  SubmitName(tmux, "../x");
  ASSERT_TRUE(tmux.WaitForScreen("\"../x\" cannot be used as a file name\nrename your file please"));
  tmux.Type("../y");
  tmux.SendKeys({"Enter"});
  // The dialog words its refusal differently from the form, which quotes the name, so this text
  // can only come from the second attempt.
  ASSERT_TRUE(tmux.WaitForScreen("this name cannot be used as a file name"));
  // With a refused name in the input, Escape ends the program without a file, and still with
  // status 0.
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitExit(), 0);
  EXPECT_TRUE(tmux.WaitForScreen("nothing written"));
  // From the hosts directory, `../x` and `../y` would land one level up, in .vrek, so that is
  // where stray files are looked for.
  EXPECT_FALSE(Exists(home.path() + "/.vrek/x"));
  EXPECT_FALSE(Exists(home.path() + "/.vrek/y"));
  EXPECT_EQ(Entries(home.HostsDir()), 0u);
  EXPECT_EQ(home.Log().find("[WROTE]"), std::string::npos);
}

TEST(AddE2E, NoHostsDirectoryEndsWithTheStoresError) {
  TempHome home(false);
  // The configuration names only a logs directory, so that the log can be read below while the
  // hosts directory is still absent.
  testing_support::WriteFile(home.path() + "/.vrek.yaml", "logs_dir: .vrek/logs\n");
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  session.Send(std::string("a") + kUp + "\r");
  EXPECT_EQ(session.Wait(), 1);
  EXPECT_FALSE(Exists(home.HostsDir()));
  // The entry has the form `database::hostname`. Both were left empty here, so only the colons
  // remain.
  EXPECT_NE(home.Log().find("[WROTE] configuration file:::\n"), std::string::npos);
  EXPECT_NE(home.Log().find("unable to create file: " + home.HostsDir() + "/a\n"), std::string::npos);
  EXPECT_TRUE(TerminalGivenBack(session));
}

TEST(AddE2E, AFatalErrorOnTheTerminalStartsAtTheBeginningOfItsRow) {
  // Without a configuration nothing has been logged yet, so the failing first
  // log line's own error goes to the terminal, below the form.
  TempHome home(false);
  testing_support::MakeDirs(home.HostsDir());
  // In colour, so that the button shows when it has the focus.
  TmuxSession tmux(VrekArgv({"add"}), VrekEnv(home.path(), {{"COLORTERM", "truecolor"}}), 24, 200);
  ASSERT_TRUE(tmux.WaitForScreen("[ Submit ]"));
  tmux.Type("name");
  ASSERT_TRUE(tmux.WaitForScreen("> name"));
  tmux.SendKeys({"Up"});  // redraws the first input's and the button's rows
  // The plain screen shows the same button with or without the focus, so the test waits for the
  // focus colour before it presses Enter.
  ASSERT_TRUE(tmux.WaitUntilStyled([](const std::string& screen) {
    return screen.find("[ \x1b[38;5;205mSubmit") != std::string::npos;
  })) << tmux.StyledScreen();
  tmux.SendKeys({"Enter"});
  EXPECT_EQ(tmux.WaitExit(), 1);
  // The heading must follow directly on the line break after the button, so an error that began
  // further along the row, where the cursor had been left, would not match.
  EXPECT_TRUE(std::regex_search(
      tmux.Screen(), std::regex("\n\\[ Submit \\]\n" + kLogHeading + "open [^\n]*/\\.vrek/logs/log: no such")))
      << tmux.Screen();
}

// The size of the address space `pid` holds now, in bytes; 0 when unknown.
rlim_t AddressSpace(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Whether the program on `session` has read every key sent to it, within
// half a minute.
bool InputTaken(const PtySession& session) {
  const int terminal = ::open(::ptsname(session.master_fd()), O_RDWR | O_NOCTTY);
  if (terminal < 0) return false;
  int queued = -1;
  for (int i = 0; i < 3000 && (::ioctl(terminal, FIONREAD, &queued) != 0 || queued > 0); ++i) ::usleep(10000);
  ::close(terminal);
  return queued == 0;
}

// Memory running out while the profile is saved (a large secret under an
// address-space limit) is a failure, not a quit: the notice, an "[ERROR]"
// line with the failure's text, no profile, and status 1. The limit is put on
// the running form just above what it holds already, so that only the save
// needs more.
TEST(AddE2E, MemoryRunningOutWhileSavingEndsWithStatusOne) {
  if (testing_support::kSanitized)
    GTEST_SKIP() << "the sanitizer's reserved shadow memory defeats an address-space limit";
  TempHome home;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  const std::string secret(2 * 1024 * 1024, 's');
  session.Send("big\tdb.example\tsales\tann\t");
  // Half a mebibyte at a time, each taken in before the next.
  for (std::size_t at = 0; at < secret.size(); at += 512 * 1024) session.Send(secret.substr(at, 512 * 1024));
  session.Send("\r");  // on to the button
  ASSERT_TRUE(InputTaken(session));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the keys read handled, the frames drawn
  const rlim_t held = AddressSpace(session.pid());
  ASSERT_GT(held, 0u);
  const rlimit limit{held + 256 * 1024, RLIM_INFINITY};
  ASSERT_EQ(::prlimit(session.pid(), RLIMIT_AS, &limit, nullptr), 0);
  session.Send("\r");
  const int status = session.Wait(std::chrono::seconds(30));
  if (status == 0 && Exists(home.HostsDir() + "/big"))
    GTEST_SKIP() << "no limit above " << held << " bytes failed the save";
  EXPECT_EQ(status, 1);
  EXPECT_NE(session.Output().find("caught a failure, restoring the terminal: std::bad_alloc"), std::string::npos);
  EXPECT_NE(home.Log().find(" [ERROR] std::bad_alloc\n"), std::string::npos) << home.Log();
  EXPECT_FALSE(Exists(home.HostsDir() + "/big"));
  EXPECT_TRUE(TerminalGivenBack(session));
}

// An ordinary user at the process limit: the paste gets no thread, so it
// inserts nothing, the reason goes to the log in the lower-case form of every
// error text, and the form goes on with what was typed.
TEST(AddE2E, APasteThatGetsNoThreadInsertsNothingAndTheFormGoesOn) {
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  TempHome home;
  ASSERT_TRUE(testing_support::GiveToOrdinaryUser(home.path()));
  const auto at_the_process_limit = [] {
    if (::getuid() == 0) {
      ::setgroups(0, nullptr);
      if (::setresgid(testing_support::kOrdinaryGroup, testing_support::kOrdinaryGroup,
                      testing_support::kOrdinaryGroup) != 0 ||
          ::setresuid(testing_support::kOrdinaryUser, testing_support::kOrdinaryUser, testing_support::kOrdinaryUser) !=
              0) {
        ::_exit(126);
      }
    }
    rlimit one{};
    ::getrlimit(RLIMIT_NPROC, &one);
    one.rlim_cur = 1;
    ::setrlimit(RLIMIT_NPROC, &one);
  };
  std::map<std::string, std::optional<std::string>> env = {{"DISPLAY", ":0"}};
  // The sanitizer's leak check at the end needs a thread of its own.
  if (testing_support::kSanitized) env["ASAN_OPTIONS"] = "detect_leaks=0";
  for (const auto& [name, value] : testing_support::OrdinaryUserCounters()) env[name] = value;
  PtySession session(VrekArgv({"add"}), VrekEnv(home.path(), env), 24, 80, at_the_process_limit);
  ASSERT_TRUE(session.WaitFor("[ Submit ]"));
  session.Send(std::string("pro") + "\x16" + "d\tdb\tsales\tann\ts\r\r");
  EXPECT_EQ(session.Wait(), 0) << session.Output();
  EXPECT_NE(home.Log().find(" [ERROR] start background task: resource temporarily unavailable\n"), std::string::npos)
      << home.Log();
  EXPECT_TRUE(Exists(home.HostsDir() + "/prod"));
  EXPECT_TRUE(TerminalGivenBack(session));
}

// Started in the background by a shell with job control, SIGTTOU ignored, vrek
// would take the foreground's terminal into raw mode: it ends with an error
// before it changes the mode.
TEST(AddE2E, StartedInTheBackgroundWithSigttouIgnoredLeavesTheTerminalAlone) {
  TempHome home;
  const termios fresh = testing_support::FreshTerminalMode();
  PtySession session({"/bin/sh", "-c", "set -m; trap '' TTOU; \"$0\" add & wait $!; echo \"status=$?\"", VREK_BINARY},
                     VrekEnv(home.path()));
  ASSERT_TRUE(session.WaitFor("status=")) << session.Output();
  EXPECT_NE(session.Output().find("could not start program: set terminal mode: not in the terminal's foreground "
                                  "process group\r\nstatus=1"),
            std::string::npos)
      << session.Output();
  EXPECT_EQ(session.Output().find("\x1b[?25l"), std::string::npos) << "the cursor was hidden";
  EXPECT_TRUE(testing_support::SameTerminalMode(fresh, testing_support::TerminalMode(session)));
}

TEST(AddE2E, NoTerminal) {
  TempHome home;
  testing_support::ProcessResult result = testing_support::RunVrek({"add"}, VrekEnv(home.path()));
  EXPECT_EQ(result.status, 1);
  // A result of 0 from rfind with position 0 means that the output begins with this message, so
  // nothing of the form was printed before it.
  EXPECT_EQ(result.out.rfind("could not start program: ", 0), 0u) << result.out;
  EXPECT_EQ(Entries(home.HostsDir()), 0u);
}

}  // namespace
