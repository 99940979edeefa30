#include "cmd/rename.hpp"

#include "cmd/host_name.hpp"
#include "cmd/to_file.hpp"
#include "logger/logger.hpp"
#include "sys/error.hpp"
#include "term/program.hpp"

namespace cmd {
namespace {

constexpr const char* kUnusable = "this name cannot be used as a file name";
constexpr const char* kTaken = "a profile of this name already exists";

// Why the profile must not be written under `name`; empty when it may.
std::string refusal(const std::string& name) {
  if (!usableName(name)) {
    return kUnusable;
  }
  // Only an entry that is there is "already exists"; a status that can't be
  // read refuses the name for the reason the system gives.
  const sys::Result<bool> taken = pathTaken(hostPath(name));
  if (!taken) {
    return "this name cannot be used: " + sys::Reason(taken.error_code());
  }
  return *taken ? kTaken : "";
}

// ctrl+c, enter and esc confirm, with or without Alt.
bool confirming(term::KeyType kind) {
  return kind == term::CtrlKey('c') || kind == term::KeyType::Enter || kind == term::KeyType::Esc;
}

}  // namespace

rename newRename(const data::HostDetails& c, colour::Profile profile) {
  rename state;
  state.textInput.profile = profile;
  state.textInput.placeholder = "filename";
  state.textInput.char_limit = kRenameLimit;
  state.textInput.Focus();
  state.conn = c;
  return state;
}

term::Cmd rename::Init() const { return textInput.Blink(); }

std::pair<rename, term::Cmd> rename::Update(const term::Msg& msg) const {
  rename next = *this;
  const term::Key* key = term::AsKey(msg);
  // A key or a paste answers the reason shown.
  if (key != nullptr || msg.As<term::PastedMsg>() != nullptr) {
    next.reason.clear();
  }
  if (key != nullptr && confirming(key->type)) {
    std::string why = refusal(textInput.Value());
    if (why.empty()) {
      next.chosen = true;
      renameCfg(next);
      return {next, term::Quit()};
    }
    // A taken or unusable name is never written: enter asks again, esc and
    // ctrl+c leave without writing.
    if (key->type == term::KeyType::Enter) {
      next.reason = why;
      return {next, term::None()};
    }
    next.reason = "nothing written: " + why;
    return {next, term::Quit()};
  }
  if (const term::WindowSizeMsg* size = msg.As<term::WindowSizeMsg>()) {
    next.textInput.width = size->width;  // a longer line shows a window of the name
  }
  auto [input, cmd] = std::move(next.textInput).Update(msg);
  next.textInput = std::move(input);
  return {next, cmd};
}

std::string rename::View() const {
  if (chosen) {
    return "";
  }
  return "rename your file please\n\n" + textInput.View() + "\n" + reason + "\n(esc to quit)\n";
}

void cfgRename(const data::HostDetails& c, colour::Profile profile) {
  rename state = newRename(c, profile);
  if (sys::Status run = term::Run(state); !run) logger::Fatal(run.error());
}

// The name was found free when it was confirmed; another writer may take it
// before the write, and must keep it.
void renameCfg(const rename& state) { toFile(hostPath(state.textInput.Value()), state.conn); }

}  // namespace cmd
