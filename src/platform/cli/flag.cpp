#include "cli/flag.hpp"

#include <algorithm>

#include "unicode/printable.hpp"
#include "unicode/quote.hpp"

namespace cli {

namespace {

// Writes one value through the flag's pointer. With a null pointer nothing is stored, yet a
// switch's value is still checked and can still fail.
sys::Status Store(const Flag& flag, const std::string& value) {
  if (flag.kind == FlagKind::kText) {
    if (flag.text) *flag.text = value;
    return {};
  }
  const std::optional<bool> on = ParseSwitch(value);
  if (!on) {
    return sys::Error{"invalid argument " + unicode::Quote(value) + " for " + unicode::Quote(flag.Names()) +
                      " flag: want one of 1, t, T, TRUE, true, True, 0, f, F, FALSE, false, False"};
  }
  if (flag.on) *flag.on = *on;
  return {};
}

}  // namespace

std::string Flag::Names() const {
  if (shorthand == 0) return "--" + name;
  return std::string("-") + shorthand + ", --" + name;
}

std::optional<bool> ParseSwitch(std::string_view value) {
  if (value == "1" || value == "t" || value == "T" || value == "TRUE" || value == "true" || value == "True") {
    return true;
  }
  if (value == "0" || value == "f" || value == "F" || value == "FALSE" || value == "false" || value == "False") {
    return false;
  }
  return std::nullopt;
}

void FlagSet::Add(Flag flag) {
  // The first flag of a name wins, so the order of Add and AddAll calls decides which definition
  // counts.
  if (Find(flag.name)) return;
  if (flag.shorthand != 0 && FindShorthand(flag.shorthand)) flag.shorthand = 0;
  flags_.push_back(std::move(flag));
}

void FlagSet::AddAll(const FlagSet& other) {
  for (const Flag& flag : other.flags_) Add(flag);
}

const Flag* FlagSet::Find(std::string_view name) const {
  for (const Flag& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

const Flag* FlagSet::FindShorthand(char letter) const {
  // 0 marks a flag without a shorthand; without this test a NUL byte in a word would match the
  // first such flag.
  if (letter == 0) return nullptr;
  for (const Flag& flag : flags_) {
    if (flag.shorthand == letter) return &flag;
  }
  return nullptr;
}

// The pointers lead into flags_, so they hold only until the set is changed or destroyed.
std::vector<const Flag*> FlagSet::Sorted() const {
  std::vector<const Flag*> sorted;
  sorted.reserve(flags_.size());
  for (const Flag& flag : flags_) sorted.push_back(&flag);
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  return sorted;
}

sys::Status FlagSet::Parse(const std::vector<std::string>& words, std::vector<std::string>& positional) const {
  for (const Flag& flag : flags_) {
    if (flag.text) *flag.text = flag.default_text;
    if (flag.on) *flag.on = flag.default_on;
  }
  std::size_t next = 0;
  while (next < words.size()) {
    const std::string& word = words[next++];
    if (word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
      continue;
    }
    if (word == "--") {
      positional.insert(positional.end(), words.begin() + static_cast<std::ptrdiff_t>(next), words.end());
      break;
    }
    if (word[1] == '-') {
      // --name, --name=value, or --name value for a flag that takes one.
      const std::string_view rest = std::string_view(word).substr(2);
      if (rest[0] == '-' || rest[0] == '=') return sys::Error{"bad flag syntax: " + unicode::EscapeControls(word)};
      const std::size_t equals = rest.find('=');
      const std::string name(rest.substr(0, equals));
      const Flag* flag = Find(name);
      if (!flag) return sys::Error{"unknown flag: --" + unicode::EscapeControls(name)};
      std::string value;
      if (equals != std::string_view::npos) {
        value = std::string(rest.substr(equals + 1));
      } else if (!flag->TakesValue()) {
        value = "true";
      } else if (next < words.size()) {
        value = words[next++];
      } else {
        return sys::Error{"flag needs an argument: " + unicode::EscapeControls(word)};
      }
      if (sys::Status stored = Store(*flag, value); !stored) return stored;
      continue;
    }
    // A group of shorthands: -t, -th, -t=false, -cvalue, -c value.
    std::string_view group = std::string_view(word).substr(1);
    while (!group.empty()) {
      const char letter = group[0];
      const Flag* flag = FindShorthand(letter);
      if (!flag) {
        return sys::Error{"unknown shorthand flag: " + unicode::QuoteByte(static_cast<unsigned char>(letter)) +
                          " in -" + unicode::EscapeControls(group)};
      }
      std::string value;
      if (group.size() > 2 && group[1] == '=') {
        value = std::string(group.substr(2));
        group = {};
      } else if (!flag->TakesValue()) {
        value = "true";
        group.remove_prefix(1);
      } else if (group.size() > 1) {
        value = std::string(group.substr(1));
        group = {};
      } else if (next < words.size()) {
        value = words[next++];
        group = {};
      } else {
        return sys::Error{"flag needs an argument: " + unicode::QuoteByte(static_cast<unsigned char>(letter)) +
                          " in -" + unicode::EscapeControls(group)};
      }
      if (sys::Status stored = Store(*flag, value); !stored) return stored;
    }
  }
  return {};
}

std::string FlagSet::Usages() const {
  // Each line is its names column, then the help text; the help texts line up
  // three blanks after the longest names column.
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t widest = 0;
  for (const Flag* flag : Sorted()) {
    // Without a shorthand the long name stands where it would after "-t, ".
    std::string names = (flag->shorthand != 0 ? "  " : "      ") + flag->Names();
    std::string usage = flag->usage;
    if (flag->kind == FlagKind::kText) {
      names += " string";
      if (!flag->default_text.empty()) usage += " (default " + unicode::Quote(flag->default_text) + ")";
    } else if (flag->default_on) {
      usage += " (default true)";
    }
    widest = std::max(widest, names.size());
    lines.emplace_back(std::move(names), std::move(usage));
  }
  std::string out;
  for (const auto& [names, usage] : lines) {
    out += names;
    // With "  -t, --toggle" (14 bytes) and "      --config string" (21), widest is 21 and the
    // padding is 10 and 3 blanks. Widths are counted in bytes.
    out.append(widest - names.size() + 3, ' ');
    out += usage;
    out += '\n';
  }
  return out;
}

}  // namespace cli
