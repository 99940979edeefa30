#pragma once
// Command-line flags: text flags and switches, and the parser for one
// command's flag words.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/result.hpp"

namespace cli {

enum class FlagKind { kText, kSwitch };

// One flag. Its value lives in the caller's variable, which `text` or `on`
// points to; parsing first puts the default back, then stores what is given.
struct Flag {
  std::string name;    // long name, without "--"
  char shorthand = 0;  // one-letter name, 0 for none
  FlagKind kind = FlagKind::kText;
  std::string usage;  // help text
  std::string* text = nullptr;
  bool* on = nullptr;
  std::string default_text;
  bool default_on = false;

  bool TakesValue() const { return kind == FlagKind::kText; }
  // "-t, --toggle", or "--config" without a shorthand.
  std::string Names() const;
};

// A text flag that stores its value in `*value`; shorthand 0 for none.
inline Flag TextFlag(std::string name, char shorthand, std::string usage, std::string* value) {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.usage = std::move(usage);
  flag.text = value;
  return flag;
}

// A switch that stores whether it is on in `*on`; shorthand 0 for none.
inline Flag SwitchFlag(std::string name, char shorthand, std::string usage, bool* on) {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.kind = FlagKind::kSwitch;
  flag.usage = std::move(usage);
  flag.on = on;
  return flag;
}

// The switch values: 1, t, T, TRUE, true, True and 0, f, F, FALSE, false,
// False. Anything else gives nullopt.
std::optional<bool> ParseSwitch(std::string_view value);

// An ordered set of flags, unique by long name.
class FlagSet {
 public:
  // Adds `flag` unless one of that name is there already; a shorthand that is
  // taken is dropped.
  void Add(Flag flag);
  void AddAll(const FlagSet& other);

  const Flag* Find(std::string_view name) const;
  const Flag* FindShorthand(char letter) const;
  bool Empty() const { return flags_.empty(); }
  const std::vector<Flag>& All() const { return flags_; }
  // The flags sorted by long name.
  std::vector<const Flag*> Sorted() const;

  // Parses `words`: flags are stored in their variables, other words go to
  // `positional` in order ("--" ends the flags). Fails with the message of
  // the first bad flag word.
  sys::Status Parse(const std::vector<std::string>& words, std::vector<std::string>& positional) const;

  // The aligned flag lines of a help text, each ending in "\n".
  std::string Usages() const;

 private:
  std::vector<Flag> flags_;
};

}  // namespace cli
