// The bash, zsh and fish completion scripts, each loaded into its own shell
// and asked for the completions of the same command lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/temp_dir.hpp"
#include "support/tmux_session.hpp"

namespace {

using testing_support::Environment;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::TmuxSession;
using testing_support::WaitForPath;
using testing_support::WriteFile;

using Words = std::set<std::string>;

const std::string kScripts = VREK_SOURCE_DIR "/completions";

struct Case {
  std::string line;  // what is typed before the cursor
  Words want;
  // zsh offers the flags where no word may follow; bash and fish offer nothing.
  bool flags_may_follow = false;
};

const Words kCommands = {"add", "help", "load"};

// Typed in a folder holding conf.yaml and other.txt.
const std::vector<Case> kCases = {
    {"vrek ", kCommands},
    {"vrek l", {"load"}},
    {"vrek help ", kCommands},
    {"vrek --config conf.yaml ", kCommands},
    {"vrek -", {"--config", "--help", "-h", "--toggle", "-t"}},
    {"vrek add -", {"--config", "--help", "-h"}},
    {"vrek help -", {"--config", "--help", "-h"}},
    {"vrek --config co", {"conf.yaml"}},
    {"vrek load --config=co", {"--config=conf.yaml"}},
    {"vrek --config=", {"--config=conf.yaml", "--config=other.txt"}},
    // No subcommand takes the root's --toggle, so none may follow it.
    {"vrek -t ", {}, true},
    {"vrek --toggle=false ", {}, true},
    {"vrek help -t ", {}, true},
    {"vrek add ", {}, true},
    {"vrek help add ", {}, true},
};

Words Lines(const std::string& text) {
  Words words;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('\t'));  // fish adds a tab and the description
    if (!line.empty()) words.insert(line);
  }
  return words;
}

Words Without(Words words, bool flags) {
  if (flags) std::erase_if(words, [](const std::string& w) { return w.starts_with("-"); });
  return words;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(work_ / "conf.yaml", "");
    WriteFile(work_ / "other.txt", "");
  }
  Environment Env() const { return {{"HOME", work_.path()}, {"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}}; }

  // What bash's completion function puts in COMPREPLY for `words`, the last
  // one at the cursor.
  Words BashReply(const std::vector<std::string>& words) const {
    const std::string script =
        "source \"$1\" && cd \"$2\" && shift 2 && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _vrek"
        " && printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::vector<std::string> argv = {"/bin/bash", "-c", script, "bash", kScripts + "/vrek.bash", work_.path()};
    argv.insert(argv.end(), words.begin(), words.end());
    auto result = RunProcess(argv, Env());
    EXPECT_EQ(result.status, 0) << result.err;
    return Lines(result.out);
  }

  TempDir work_;
};

// The words of `line`, with an empty last one after a trailing blank.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  if (line.ends_with(" ")) words.emplace_back();
  return words;
}

TEST_F(Completion, Bash) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(BashReply(Split(c.line)), c.want);
  }
  // Where COMP_WORDBREAKS holds "=", as it does by default, bash hands over
  // --config=co as three words and puts back only the last.
  EXPECT_EQ(BashReply({"vrek", "load", "--config", "=", "co"}), Words{"conf.yaml"});
  EXPECT_EQ(BashReply({"vrek", "--config", "=", "conf.yaml", ""}), kCommands);
  // Right after the "=", the word at the cursor is the "=" itself.
  EXPECT_EQ(BashReply({"vrek", "--config", "="}), (Words{"conf.yaml", "other.txt"}));
  EXPECT_EQ(BashReply({"vrek", "add", "--config", "="}), (Words{"conf.yaml", "other.txt"}));
  EXPECT_EQ(BashReply({"vrek", "--toggle", "=", "false", ""}), Words{});
}

TEST_F(Completion, Fish) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto result =
        RunProcess({"/usr/bin/fish", "--no-config", "-c", "source $argv[1]; and cd $argv[2]; and complete -C $argv[3]",
                    kScripts + "/vrek.fish", work_.path(), c.line},
                   Env());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Lines(result.out), c.want);
  }
}

// zsh completes only inside its line editor, so an interactive zsh runs in
// tmux. Its compadd is wrapped to write each match it is given to a file, and
// Tab, once the completion is done, writes a second file to say so.
constexpr const char* kZshrc = R"(fpath=($VREK_COMPLETIONS $fpath)
autoload -Uz compinit && compinit -u -d $ZDOTDIR/.zcompdump
cd $VREK_WORK
compadd() {
  if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
    builtin compadd "$@"
    return
  fi
  local -a hits
  builtin compadd -A hits "$@"
  (($#hits)) && print -rl -- $hits >>$ZDOTDIR/matches
  builtin compadd "$@"
}
complete-and-tell() { zle complete-word; print >$ZDOTDIR/done }
zle -N complete-and-tell
bindkey '^I' complete-and-tell
PROMPT='ready> '
)";

TEST_F(Completion, Zsh) {
  TempDir zdotdir;
  WriteFile(zdotdir / ".zshrc", kZshrc);
  Environment env = Env();
  env["ZDOTDIR"] = zdotdir.path();
  env["VREK_COMPLETIONS"] = kScripts;
  env["VREK_WORK"] = work_.path();
  TmuxSession zsh({"/usr/bin/zsh", "-i"}, env, 40, 120);
  ASSERT_TRUE(zsh.WaitForScreen("ready>")) << zsh.Screen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    std::remove((zdotdir / "matches").c_str());
    std::remove((zdotdir / "done").c_str());
    zsh.Type(c.line);
    zsh.SendKeys({"Tab"});
    ASSERT_TRUE(WaitForPath(zdotdir / "done")) << zsh.Screen();
    // zsh keeps the "--config=" of a word apart from its matches.
    const std::string kept = Split(c.line).back().starts_with("--config=") ? "--config=" : "";
    Words matches;
    for (const std::string& m : Lines(ReadFile(zdotdir / "matches"))) matches.insert(kept + m);
    EXPECT_EQ(Without(matches, c.flags_may_follow), c.want);
    zsh.SendKeys({"C-u"});  // the whole line goes, whatever was completed
  }
}

}  // namespace
