// The command-line parser on any words: the input split at NUL bytes is one
// command line for a tree shaped like vrek's. Checks that nothing crashes,
// that a failed run has a message and status 1, and that quoted words hold
// no raw control character.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "unicode/quote.hpp"

namespace {

int Nothing(const std::vector<std::string>&, const cli::Streams&) { return 0; }

void CheckQuoted(const std::string& quoted) {
  for (unsigned char c : quoted) {
    if (c < 0x20 || c == 0x7F) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }

  std::string config;
  bool toggle = false;
  cli::Command root{"vrek", "Root.", "Root long."};
  cli::Command add{"add", "Add.", "Add long.", Nothing};
  cli::Command load{"load", "Load.", "Load long.", Nothing};
  cli::Command help{"help [command]", "Help.", "Help long.", cli::HelpAction(root)};
  root.AddCommand(add);
  root.AddCommand(load);
  root.SetHelpCommand(help);
  root.PersistentFlags().Add(cli::TextFlag("config", 0, "config file", &config));
  root.LocalFlags().Add(cli::SwitchFlag("toggle", 't', "toggle", &toggle));

  const cli::Streams quiet{[](std::string_view) {}, [](std::string_view) {}};
  const cli::Outcome outcome = root.Execute(words, quiet);
  if (!outcome && outcome.error().empty()) std::abort();

  for (const std::string& word : words) {
    CheckQuoted(unicode::Quote(word));
    if (unicode::QuoteBack(word).front() == '"') CheckQuoted(unicode::QuoteBack(word));
  }
  return 0;
}
