#include "cmd/form.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "cmd/host_name.hpp"
#include "cmd/rename.hpp"
#include "cmd/to_file.hpp"
#include "data/data.hpp"
#include "term/key.hpp"
#include "term/program.hpp"
#include "unicode/quote.hpp"
#include "widgets/frame_fit.hpp"

namespace cmd {
namespace {

constexpr const char* kFocusColour = "205";
constexpr const char* kBlurColour = "240";

}  // namespace

const formStyle& styleFor(colour::Profile profile) {
  // Painted on the form's first use rather than at start, so that the other
  // commands don't pay for them.
  static std::array<std::optional<formStyle>, 4> made;
  std::optional<formStyle>& style = made[static_cast<std::size_t>(profile)];
  if (!style) {
    style = formStyle{
        colour::Paint(profile, "> ", kFocusColour),
        "> ",
        "[ " + colour::Paint(profile, "Submit", kFocusColour) + " ]",
        "[ " + colour::Paint(profile, "Submit", kBlurColour) + " ]",
    };
  }
  return *style;
}

std::array<widgets::TextInput*, kInputCount> model::inputs() {
  return {&dbFileName, &hostName, &dbName, &userName, &secret};
}

std::array<const widgets::TextInput*, kInputCount> model::inputs() const {
  return {&dbFileName, &hostName, &dbName, &userName, &secret};
}

namespace {

// Puts the focus on element `index` (one of the inputs or the submit button):
// the focused input shows its cursor and its text in the focus colour, the
// others are blurred and plain.
void focusOn(model& m, int index) {
  const formStyle& style = styleFor(m.profile);
  m.index = index;
  std::array<widgets::TextInput*, kInputCount> inputs = m.inputs();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    widgets::TextInput& input = *inputs[i];
    if (static_cast<int>(i) == index) {
      input.Focus();
      input.prompt = style.focusedPrompt;
      input.text_colour = kFocusColour;
    } else {
      input.Blur();
      input.prompt = style.blurredPrompt;
      input.text_colour.clear();
    }
  }
  m.submitButton = index == kSubmitIndex ? style.focusedSubmitButton : style.blurredSubmitButton;
}

// Hands `msg` to each input of `m` where it is, in focus order; one batch of
// their commands.
term::Cmd applyToInputs(const term::Msg& msg, model& m) {
  std::vector<term::Cmd> cmds;
  for (widgets::TextInput* input : m.inputs()) {
    term::Cmd cmd = input->Apply(msg);
    if (cmd) {
      cmds.push_back(std::move(cmd));
    }
  }
  if (cmds.empty()) {
    return term::None();
  }
  return term::Batch(std::move(cmds));
}

}  // namespace

model initialModel(colour::Profile profile) {
  model m;
  m.profile = profile;
  const std::array<const char*, kInputCount> placeholders = {"database file name (no spaces)", "hostname",
                                                             "database name on host", "username", "secret"};
  std::array<widgets::TextInput*, kInputCount> inputs = m.inputs();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    inputs[i]->profile = profile;
    inputs[i]->placeholder = placeholders[i];
  }
  m.secret.echo = widgets::EchoMode::Masked;
  focusOn(m, 0);
  return m;
}

term::Cmd model::Init() const {
  std::vector<term::Cmd> blinks;
  for (const widgets::TextInput* input : inputs()) {
    blinks.push_back(input->Blink());
  }
  return term::Batch(std::move(blinks));
}

std::pair<model, term::Cmd> model::Update(const term::Msg& msg) const& { return model(*this).Update(msg); }

std::pair<model, term::Cmd> model::Update(const term::Msg& msg) && {
  term::Cmd cmd = Apply(msg);
  return {std::move(*this), std::move(cmd)};
}

term::Cmd model::Apply(const term::Msg& msg) {
  const term::Key* key = term::AsKey(msg);
  if (key == nullptr) {
    if (const term::WindowSizeMsg* size = msg.As<term::WindowSizeMsg>()) {
      // Each input takes a whole line: one wider than the terminal shows a
      // window of its text.
      for (widgets::TextInput* input : inputs()) {
        input->width = size->width;
      }
      height = size->height;
    }
    return applyToInputs(msg, *this);
  }
  // A character's name is that one character: it is none of the names below,
  // so typing and pasting go straight to the inputs.
  if (key->type == term::KeyType::Runes && !key->alt) return applyToInputs(msg, *this);
  std::string name = term::KeyName(*key);
  if (name == "ctrl+c") {
    return term::Quit();
  }
  bool back = name == "up" || name == "shift+tab";
  bool forward = name == "tab" || name == "down" || name == "enter";
  if (!back && !forward) {
    return applyToInputs(msg, *this);
  }
  if (name == "enter" && index == kSubmitIndex) {
    configurator(std::as_const(*this).inputs(), profile);
    return term::Quit();
  }
  int to = index + (back ? -1 : 1);
  if (to > kSubmitIndex) {
    to = 0;
  } else if (to < 0) {
    to = kSubmitIndex;
  }
  focusOn(*this, to);
  return term::None();
}

std::string model::View() const {
  std::string out = "\n";
  std::size_t focused = 0;  // where the focused row begins
  std::array<const widgets::TextInput*, kInputCount> all = inputs();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (static_cast<int>(i) == index) focused = out.size();
    all[i]->AppendView(out);
    out += i + 1 < all.size() ? "\n" : "\n\n";
  }
  if (index == kSubmitIndex) focused = out.size();
  out += submitButton + "\n";
  return widgets::KeepRowOnScreen(std::move(out), focused, height);
}

std::pair<model, term::Cmd> updateInputs(const term::Msg& msg, model m) {
  term::Cmd cmd = applyToInputs(msg, m);
  return {std::move(m), std::move(cmd)};
}

void configurator(const std::array<const widgets::TextInput*, kInputCount>& inputs, colour::Profile profile) {
  const std::string& name = inputs[0]->Value();
  data::HostDetails details;
  details.Hostname = inputs[1]->Value();
  details.DatabaseName = inputs[2]->Value();
  details.Username = inputs[3]->Value();
  details.Secret = inputs[4]->Value();
  std::string path = hostPath(name);
  // A name that would leave the hosts directory, or name no file in it, is
  // never written. The empty name names the hosts directory itself, so it
  // takes the duplicate road below wherever that directory exists.
  if (!name.empty() && !usableName(name)) {
    term::Print(unicode::Quote(name) + " cannot be used as a file name\n");
    cfgRename(details, profile);
    return;
  }
  // A status that can't be read counts as taken too: the rename dialog then
  // tells why.
  if (const sys::Result<bool> taken = pathTaken(path); taken.ok() && !*taken) {
    toFile(path, details);
    return;
  }
  term::Print("duplicate config name\n");
  cfgRename(details, profile);
}

}  // namespace cmd
