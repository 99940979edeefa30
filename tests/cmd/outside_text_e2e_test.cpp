// Text from outside (command-line words, configuration values, the
// environment, file names) echoed in a message: on standard output, standard
// error or in the activity log it comes out escaped, so that it can neither
// forge a line nor send a terminal a sequence, and a plain text comes out as
// it is.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/pty_session.hpp"
#include "support/temp_dir.hpp"
#include "unicode/utf8.hpp"

namespace {

using testing_support::MakeDirs;
using testing_support::PtySession;
using testing_support::RunVrek;
using testing_support::TempHome;
using testing_support::VrekArgv;
using testing_support::VrekEnv;
using testing_support::WriteFile;

// A line feed, an OSC that sets the title, an erase, a CSI in its 8-bit
// (UTF-8) form and a lone 0x9B, which a terminal not in UTF-8 takes for CSI.
const std::string kForging = "x\n\x1b]0;t\x07\x1b[2J\xc2\x9b\x9b";
// The same as every message shows it: control pictures, the C1 control as
// "\x9B", the lone byte as U+FFFD.
const std::string kShown = "x\u240A\u241B]0;t\u2407\u241B[2J\\x9B\uFFFD";
// A configuration value holds only what its format can carry.
const std::string kForgingValue = "x\n\x1b]0;t\x07\x1b[2J\xc2\x9b";
const std::string kShownValue = "x\u240A\u241B]0;t\u2407\u241B[2J\\x9B";

// `text` as a JSON string's content.
std::string JsonEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

enum class Stream { kOut, kErr, kLog };

struct Echo {
  const char* message;
  Stream stream;
  bool value;  // the text is a configuration value, with no byte that is not UTF-8
  // Runs vrek in `home` with the outside text `text`; returns the stream's text.
  std::function<std::string(const TempHome& home, const std::string& text)> run;
  // The line that the stream must hold, for the text as it is shown.
  std::function<std::string(const TempHome& home, const std::string& shown)> line;
};

std::string Pick(const testing_support::ProcessResult& result, const TempHome& home, Stream stream) {
  if (stream == Stream::kOut) return result.out;
  if (stream == Stream::kErr) return result.err;
  return home.Log();
}

// `vrek load` with `env`, choosing the first entry; what the log holds then.
std::string ChooseFirst(const TempHome& home, const testing_support::Environment& env) {
  PtySession session(VrekArgv({"load"}), env);
  if (!session.WaitFor("enter: choose")) return "the chooser never showed";
  session.Send("\r");
  if (session.Wait() != 1) return "the run did not end with status 1";
  return home.Log();
}

// No byte that could move a terminal or split a line: apart from the line
// feeds that end lines, no control character, and nothing that is not UTF-8.
testing::AssertionResult Harmless(const std::string& text) {
  for (const unicode::Utf8Unit unit : unicode::Utf8Units(text)) {
    const char32_t code = unit.code;
    if (unit.IsBad() || (code < 0x20 && code != '\n') || (code >= 0x7F && code < 0xA0)) {
      return testing::AssertionFailure() << "a raw control byte in " << testing::PrintToString(text);
    }
  }
  return testing::AssertionSuccess();
}

TEST(OutsideText, EveryMessageThatEchoesItEscapesItAndLeavesPlainTextAsItIs) {
  const std::vector<Echo> echoes = {
      {"unknown flag", Stream::kOut, false,
       [](const TempHome& home, const std::string& text) { return RunVrek({"--" + text}, VrekEnv(home.path())).out; },
       [](const TempHome&, const std::string& shown) { return "unknown flag: --" + shown + "\n"; }},
      {"unknown flag", Stream::kErr, false,
       [](const TempHome& home, const std::string& text) { return RunVrek({"--" + text}, VrekEnv(home.path())).err; },
       [](const TempHome&, const std::string& shown) { return "Error: unknown flag: --" + shown + "\n"; }},
      {"bad flag syntax", Stream::kErr, false,
       [](const TempHome& home, const std::string& text) { return RunVrek({"---" + text}, VrekEnv(home.path())).err; },
       [](const TempHome&, const std::string& shown) { return "Error: bad flag syntax: ---" + shown + "\n"; }},
      {"unknown shorthand flag", Stream::kOut, false,
       [](const TempHome& home, const std::string& text) { return RunVrek({"-" + text}, VrekEnv(home.path())).out; },
       [](const TempHome&, const std::string& shown) {
         return "unknown shorthand flag: '" + shown.substr(0, 1) + "' in -" + shown + "\n";
       }},
      {"the configuration file in use", Stream::kLog, false,
       [](const TempHome& home, const std::string& text) {
         const std::string path = home.path() + "/" + text + ".yaml";
         WriteFile(path, testing_support::ReadFile(home.path() + "/.vrek.yaml"));
         return Pick(RunVrek({"--config", path, "help"}, VrekEnv(home.path())), home, Stream::kLog);
       },
       [](const TempHome& home, const std::string& shown) {
         return "[LOG] Using config file:" + home.path() + "/" + shown + ".yaml\n";
       }},
      {"a configured directory that cannot be made", Stream::kErr, true,
       [](const TempHome& home, const std::string& text) {
         WriteFile(home.path() + "/" + text, "a file in the way");
         const std::string config = home.path() + "/config.json";
         WriteFile(config, "{\"hosts_dir\": \"" + JsonEscaped(text) + "/sub\"}");
         return RunVrek({"--config", config, "help"}, VrekEnv(home.path())).err;
       },
       [](const TempHome& home, const std::string& shown) {
         return " mkdir " + home.path() + "/" + shown + ": not a directory\n";
       }},
      {"HOSTS_DIR when a profile is read", Stream::kLog, true,
       [](const TempHome& home, const std::string& text) {
         WriteFile(home.HostsDir() + "/p", "{}");
         return ChooseFirst(home, VrekEnv(home.path(), {{"HOSTS_DIR", text}}));
       },
       [](const TempHome& home, const std::string& shown) {
         return "[ERROR] unable to find this filepath: open " + home.path() + "/" + shown +
                "/p: no such file or directory\n";
       }},
      {"a chosen entry that cannot be read", Stream::kLog, false,
       [](const TempHome& home, const std::string& text) {
         MakeDirs(home.HostsDir() + "/" + text);
         return ChooseFirst(home, VrekEnv(home.path()));
       },
       [](const TempHome& home, const std::string& shown) {
         return "[ERROR] unable to find this filepath: read " + home.HostsDir() + "/" + shown + ": is a directory\n";
       }},
  };
  for (const Echo& echo : echoes) {
    SCOPED_TRACE(echo.message);
    {
      TempHome home;
      EXPECT_THAT(echo.run(home, "plain"), testing::HasSubstr(echo.line(home, "plain")));
    }
    TempHome home;
    const std::string text = echo.run(home, echo.value ? kForgingValue : kForging);
    EXPECT_THAT(text, testing::HasSubstr(echo.line(home, echo.value ? kShownValue : kShown)));
    EXPECT_TRUE(Harmless(text));
  }
}

}  // namespace
