#include "cli/command.hpp"

#include <unistd.h>

#include <algorithm>

#include "sys/ascii.hpp"
#include "sys/write.hpp"
#include "unicode/quote.hpp"

namespace cli {

namespace {

// Least width of the name column in the subcommand list; a longer name widens it.
constexpr std::size_t kMinNamePadding = 11;

// Whether a flag word without "=" takes the next word as its value, as far
// as the walk can tell: it does unless it names a switch in `known`.
bool HidesNextWord(std::string_view word, const FlagSet& known) {
  if (word.find('=') != std::string_view::npos) return false;
  if (word.starts_with("--")) {
    const Flag* flag = known.Find(word.substr(2));
    return !(flag && !flag->TakesValue());
  }
  // Only a lone shorthand such as "-o" can hide the next word; a longer word such as "-abc" hides
  // nothing.
  if (word.size() == 2 && word[0] == '-') {
    const Flag* flag = known.FindShorthand(word[1]);
    return !(flag && !flag->TakesValue());
  }
  return false;
}

// The index of the first word that is neither a flag nor a flag value, before
// any "--"; args.size() when there is none.
std::size_t FirstCommandWord(const std::vector<std::string>& args, const FlagSet& known) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Tested first, because HidesNextWord would take "--" for a long flag with an empty name.
    if (word == "--") break;
    if (HidesNextWord(word, known)) {
      // Steps over the value as well: unless "out" is a known switch, {"--out", "x", "run"} gives
      // 2.
      ++i;
    } else if (!word.empty() && word[0] != '-') {
      return i;
    }
  }
  return args.size();
}

// Every kind of ASCII white space, line breaks included (markdown's
// TrimTrailingBlanks takes blanks only).
std::string TrimTrailingWhitespace(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\v' || text.back() == '\f')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

Streams ProcessStreams() {
  return {[](std::string_view text) { sys::WriteStdout(text); },
          [](std::string_view text) { sys::WriteAll(STDERR_FILENO, text); }};
}

Command::Command(std::string use, std::string short_text, std::string long_text, Action action)
    : use_(std::move(use)), short_(std::move(short_text)), long_(std::move(long_text)), action_(std::move(action)) {}

Command::~Command() = default;

// Keeps only the address of `child`, so the caller owns it and must neither move nor destroy it
// while this tree is in use.
void Command::AddCommand(Command& child) {
  child.parent_ = this;
  children_.push_back(&child);
}

// The first word of the use text: "get <key>" gives "get". The view points into use_.
std::string_view Command::Name() const {
  const std::string_view use = use_;
  return use.substr(0, use.find(' '));
}

std::string Command::Path() const {
  if (!parent_) return std::string(Name());
  return parent_->Path() + " " + std::string(Name());
}

// The parent's path goes before the whole use text: "get <key>" under "app" becomes "app get <key>
// [flags]".
std::string Command::UseLine() const {
  std::string line = parent_ ? parent_->Path() + " " + use_ : use_;
  // Every command has at least its help flag.
  if (line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

const Command& Command::Root() const { return parent_ ? parent_->Root() : *this; }

// The first call wins; a later command is not even added as a child. IsVisible and UsageText
// compare against this pointer to treat the help command specially.
void Command::SetHelpCommand(Command& help) {
  if (help_command_) return;
  help_command_ = &help;
  AddCommand(help);
}

// The action holds `root` by reference, so `root` must outlive it. Its arguments are resolved by
// the same Find that Execute uses.
Command::Action HelpAction(Command& root) {
  return [&root](const std::vector<std::string>& args, const Streams& io) {
    const sys::Result<Command::Found> found = root.Find(args);
    if (!found) {
      io.err("Unknown help topic " + unicode::QuoteBackList(args) + "\n");
      io.err(root.UsageText());
    } else {
      io.out(found->command->HelpText());
    }
    return 0;
  };
}

// The flags Find needs at one level of its walk to tell a flag's value from a command word.
FlagSet Command::WalkFlags() const {
  FlagSet flags;
  flags.AddAll(local_);
  flags.AddAll(persistent_);
  flags.AddAll(InheritedFlags());
  return flags;
}

// Gathers the persistent flags of all ancestors, nearest first, then drops those this command
// declares itself. An ancestor's local flags are not passed down.
FlagSet Command::InheritedFlags() const {
  FlagSet flags;
  for (const Command* up = parent_; up; up = up->parent_) flags.AddAll(up->persistent_);
  FlagSet inherited;
  for (const Flag& flag : flags.All()) {
    if (!local_.Find(flag.name) && !persistent_.Find(flag.name) && flag.name != "help") {
      inherited.Add(flag);
    }
  }
  return inherited;
}

// `help_on` is where parsing stores the help switch; UsageText passes null because it only prints
// the flags.
FlagSet Command::OwnFlags(bool* help_on) const {
  FlagSet flags;
  flags.AddAll(local_);
  flags.AddAll(persistent_);
  Flag help;
  help.name = "help";
  help.shorthand = 'h';
  help.kind = FlagKind::kSwitch;
  help.usage = "help for " + std::string(Name());
  help.on = help_on;
  flags.Add(std::move(help));
  return flags;
}

// Binds the help switch to this command's help_, which Execute reads after parsing; hence not
// const.
FlagSet Command::AllFlags() {
  FlagSet flags = OwnFlags(&help_);
  flags.AddAll(InheritedFlags());
  return flags;
}

Command* Command::FindChild(std::string_view name) const {
  for (Command* child : children_) {
    if (child->Name() == name) return child;
  }
  return nullptr;
}

// Recurses with HasVisibleSubcommands: a command without an action still shows when something
// below it can run.
bool Command::IsVisible() const {
  if (parent_ && parent_->help_command_ == this) return false;
  return Runnable() || HasVisibleSubcommands();
}

bool Command::HasVisibleSubcommands() const {
  return std::any_of(children_.begin(), children_.end(), [](const Command* child) { return child->IsVisible(); });
}

// Removes each matched command word but keeps the flags around it. With "-v" a known switch and
// "get" a childless subcommand, {"-v", "get", "k"} yields "get" with {"-v", "k"}.
sys::Result<Command::Found> Command::Find(const std::vector<std::string>& args) {
  Command* current = this;
  std::vector<std::string> rest = args;
  // The walk ends at the first command word that names no subcommand (or at
  // none); `at` keeps where it stopped.
  std::size_t at = 0;
  for (;;) {
    at = FirstCommandWord(rest, current->WalkFlags());
    if (at == rest.size()) break;
    Command* child = current->FindChild(rest[at]);
    if (!child) break;
    // The next round scans from the start again with the child's flags; each round removes one
    // word, so the walk ends.
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
    current = child;
  }
  // Only the root refuses a word it has no subcommand for; below it, the
  // words are the action's arguments.
  if (!current->parent_ && !current->children_.empty() && at < rest.size()) {
    const std::string& word = rest[at];
    std::string message = "unknown command " + unicode::Quote(word) + " for " + unicode::Quote(current->Path());
    const std::vector<std::string> close = Suggestions(*current, word);
    if (!close.empty()) {
      message += "\n\nDid you mean this?\n";
      for (const std::string& name : close) message += "\t" + name + "\n";
    }
    return sys::Error{std::move(message)};
  }
  return Found{current, std::move(rest)};
}

Outcome Command::Execute(const std::vector<std::string>& args, const Streams& io) {
  const sys::Result<Found> found = Find(args);
  if (!found) {
    io.err("Error: " + found.error() + "\n");
    io.err("Run '" + Path() + " --help' for usage.\n");
    return CommandLineError{found.error()};
  }
  Command& command = *found->command;
  std::vector<std::string> positional;
  if (const sys::Status parsed = command.AllFlags().Parse(found->args, positional); !parsed) {
    io.err("Error: " + parsed.error() + "\n");
    io.err(command.UsageText() + "\n");
    return CommandLineError{parsed.error()};
  }
  if (command.help_ || !command.Runnable()) {
    io.out(command.HelpText());
    return 0;
  }
  if (const auto& startup = Root().startup_) startup();
  return command.action_(positional, io);
}

std::string Command::HelpText() const {
  std::string text;
  const std::string description = TrimTrailingWhitespace(long_.empty() ? short_ : long_);
  if (!description.empty()) text = description + "\n\n";
  // A command with neither an action nor children shows its description alone.
  if (Runnable() || !children_.empty()) text += UsageText();
  return text;
}

std::string Command::UsageText() const {
  const bool listed = HasVisibleSubcommands();
  std::string text = "Usage:";
  if (Runnable()) text += "\n  " + UseLine();
  if (listed) text += "\n  " + Path() + " [command]";
  if (listed) {
    std::size_t padding = kMinNamePadding;
    // Hidden children count towards the width too.
    for (const Command* child : children_) padding = std::max(padding, child->Name().size());
    std::vector<const Command*> sorted(children_.begin(), children_.end());
    std::sort(sorted.begin(), sorted.end(), [](const Command* a, const Command* b) { return a->Name() < b->Name(); });
    text += "\n\nAvailable Commands:";
    for (const Command* child : sorted) {
      // IsVisible hides the help command so that it alone cannot make a list appear; once there is
      // a list, it is shown in it.
      if (!child->IsVisible() && child != help_command_) continue;
      std::string name(child->Name());
      name.resize(std::max(name.size(), padding), ' ');
      text += "\n  " + name + " " + child->short_;
    }
  }
  const FlagSet own = OwnFlags(nullptr);
  if (!own.Empty()) text += "\n\nFlags:\n" + TrimTrailingWhitespace(own.Usages());
  const FlagSet inherited = InheritedFlags();
  if (!inherited.Empty()) text += "\n\nGlobal Flags:\n" + TrimTrailingWhitespace(inherited.Usages());
  if (listed) {
    text += "\n\nUse \"" + Path() + " [command] --help\" for more information about a command.";
  }
  text += "\n";
  return text;
}

// Counts insertions, deletions and substitutions, ignoring ASCII case. A swap of neighbours costs
// two: "sevre" to "serve" is 2.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table at a time.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's entry at j - 1, which row[j - 1] no longer has once overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = sys::AsciiLower(a[i - 1]) == sys::AsciiLower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Visible subcommands within two edits of `word` or beginning with it, in the order they were
// added. The prefix test catches short beginnings: "sta" is 3 edits from "status" but still
// suggests it.
std::vector<std::string> Suggestions(const Command& parent, std::string_view word) {
  const std::string lowered = sys::AsciiLower(word);
  std::vector<std::string> close;
  for (const Command* child : parent.Subcommands()) {
    if (!child->IsVisible()) continue;
    const std::string name = sys::AsciiLower(child->Name());
    if (EditDistance(name, lowered) <= 2 || name.starts_with(lowered)) {
      close.emplace_back(child->Name());
    }
  }
  return close;
}

}  // namespace cli
