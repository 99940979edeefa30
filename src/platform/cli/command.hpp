#pragma once
// A tree of commands with flags, generated help texts and one start-up step,
// run over the words of a command line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flag.hpp"
#include "cli/outcome.hpp"
#include "sys/result.hpp"

namespace cli {

// Where a run's texts go: the user's texts and the parser's errors.
struct Streams {
  std::function<void(std::string_view)> out;
  std::function<void(std::string_view)> err;
};

// Standard output and standard error of the process, written unbuffered.
Streams ProcessStreams();

class Command {
 public:
  // An action gets the words left after the flags; it returns the exit status.
  using Action = std::function<int(const std::vector<std::string>& args, const Streams& io)>;

  // `use` is the name, possibly followed by a description of the arguments
  // ("help [command]").
  Command(std::string use, std::string short_text, std::string long_text, Action action = nullptr);
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command();

  // Attaches `child` (which must outlive this command) as the last subcommand.
  void AddCommand(Command& child);
  // Flags for this command only, and flags this command hands down to its
  // subcommands too.
  FlagSet& LocalFlags() { return local_; }
  FlagSet& PersistentFlags() { return persistent_; }
  // The step to run after the flags are parsed and before any action; set
  // on the root.
  void SetStartup(std::function<void()> step) { startup_ = std::move(step); }

  std::string_view Name() const;
  // The names from the root down, joined by blanks.
  std::string Path() const;
  // The parent's path, a blank and `use`, with " [flags]" if it has flags.
  std::string UseLine() const;
  bool Runnable() const { return static_cast<bool>(action_); }
  const std::vector<Command*>& Subcommands() const { return children_; }
  // Whether help lists the command and suggestions may name it: it has an
  // action or listed subcommands, and it is not the generated help command.
  bool IsVisible() const;
  bool HasVisibleSubcommands() const;

  // Attaches `help` (which must outlive this command) as the root's help
  // command, after the other subcommands: help lists it, but it counts as no
  // visible subcommand and is never suggested. The caller gives its texts;
  // HelpAction makes its action.
  void SetHelpCommand(Command& help);

  // Runs the tree under this root on `args` (the words after the program
  // name): finds the command, parses its flags, then prints help or runs the
  // start-up step and the action. The action's status, or the error when the
  // command line was wrong; the parser prints the error and its follow-up on
  // io.err itself.
  Outcome Execute(const std::vector<std::string>& args, const Streams& io);

  // The command that `args` names, walking down from this command, and the
  // words left for it; an error when the root is left with an unknown word.
  struct Found {
    Command* command = nullptr;
    std::vector<std::string> args;
  };
  sys::Result<Found> Find(const std::vector<std::string>& args);

  // The flags the command accepts: its own, those handed down to it, and
  // the help flag.
  FlagSet AllFlags();
  // The whole help text: the description, then the usage block.
  std::string HelpText() const;
  // The usage block, ending in "\n".
  std::string UsageText() const;

 private:
  const Command& Root() const;
  FlagSet InheritedFlags() const;
  // Local and persistent, with the help flag, which stores into `help_on`.
  FlagSet OwnFlags(bool* help_on) const;
  FlagSet WalkFlags() const;  // what the walk knows: no help flag yet
  Command* FindChild(std::string_view name) const;

  std::string use_;
  std::string short_;
  std::string long_;
  Action action_;
  Command* parent_ = nullptr;
  std::vector<Command*> children_;
  FlagSet local_;
  FlagSet persistent_;
  bool help_ = false;
  std::function<void()> startup_;
  Command* help_command_ = nullptr;
};

// The action of a help command under `root`: the help of the command its
// words name, walking from the root (the root's own with no words); for
// words that name none, "Unknown help topic" with the words, then the root's
// usage block, on the error stream. Either way the status is 0.
Command::Action HelpAction(Command& root);

// Subcommands close to an unknown word, in tree order: an edit distance of
// at most 2, or a name that begins with the word, both ignoring letter case.
std::vector<std::string> Suggestions(const Command& parent, std::string_view word);

// The edit distance between two texts, bytes compared after ASCII
// lower-casing.
std::size_t EditDistance(std::string_view a, std::string_view b);

}  // namespace cli
