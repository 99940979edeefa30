#include "ui/ui.hpp"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "colour/colour.hpp"
#include "logger/logger.hpp"
#include "markdown/renderer.hpp"
#include "sys/process_end.hpp"
#include "term/key.hpp"
#include "term/program.hpp"
#include "term/tty.hpp"
#include "ui/sample.hpp"
#include "unicode/printable.hpp"

namespace ui {
namespace {

constexpr int kWidth = 78;
constexpr int kHeight = 20;
constexpr std::string_view kHelpText = "\n  \u2191/\u2193: Navigate \u2022 q: Quit\n";
constexpr const char* kHelpColour = "241";
// The frame's rows below the viewport: the help line and the empty row after
// its line break.
constexpr int kHelpRows = 2;

// The viewport's rows on a terminal of `rows` rows: all 20 where the frame
// fits, else as many as leave room for the help line (at least one), so
// that the renderer, which keeps the last rows of a taller frame, never
// cuts off the top of the document.
int viewportRows(int rows) { return std::clamp(rows - kHelpRows, 1, kHeight); }

}  // namespace

term::Cmd example::Init() const { return term::None(); }

std::pair<example, term::Cmd> example::Update(const term::Msg& msg) const {
  example next = *this;
  if (const term::WindowSizeMsg* size = msg.As<term::WindowSizeMsg>()) {
    next.viewport.width = size->width;
    if (size->height > 0) next.viewport.SetHeight(viewportRows(size->height));
    return {next, term::None()};
  }
  const term::Key* key = term::AsKey(msg);
  if (!key) return {next, term::None()};
  std::string name = term::KeyName(*key);
  widgets::Viewport& view = next.viewport;
  if (name == "q" || name == "ctrl+c") {
    logger::Logger("[LOG] quitting gui");
    return {next, term::Quit()};
  }
  if (name == "a") {
    logger::Logger("[LOG] ui update function responding as expected");
  } else if (name == "down" || name == "j") {
    view.LineDown(1);
  } else if (name == "up" || name == "k") {
    view.LineUp(1);
  } else if (name == "pgdown" || name == " " || name == "f") {
    view.PageDown();
  } else if (name == "pgup" || name == "b") {
    view.PageUp();
  } else if (name == "ctrl+d" || name == "d") {
    view.HalfPageDown();
  } else if (name == "ctrl+u" || name == "u") {
    view.HalfPageUp();
  }
  return {next, term::None()};
}

std::string example::View() const { return viewport.View() + helpView(profile); }

sys::Result<example> newExample(colour::Profile profile) {
  example model;
  model.profile = profile;
  model.viewport.width = kWidth;
  model.viewport.height = kHeight;
  sys::Result<markdown::Renderer> renderer = markdown::Renderer::Make(markdown::kPlainStyle);
  if (!renderer) return renderer.failure();
  sys::Result<std::string> text = renderer->Render(kSampleDocument);
  if (!text) return text.failure();
  model.viewport.SetContent(*text);
  return model;
}

std::string helpView(colour::Profile profile) { return colour::Paint(profile, kHelpText, kHelpColour); }

void GraphicUi(const data::HostDetails&, colour::Profile colours) {
  sys::Result<example> made = newExample(colours);
  if (!made) {
    term::Print("could not initialise the screen model: " + unicode::EscapeControls(made.error()) + "\n");
    sys::Exit(1);
  }
  example model = *std::move(made);
  // Knowing the terminal's size before the first frame keeps a short
  // terminal from showing first the bottom of a frame made for twenty rows.
  if (const sys::Result<term::Size> size = term::TerminalSize(STDOUT_FILENO)) {
    model = model.Update(term::WindowSizeMsg{size->width, size->height}).first;
  }
  if (sys::Status run = term::Run(model); !run) {
    term::Print("Bummer, there's been an error: " + unicode::EscapeControls(run.error()) + "\n");
    sys::Exit(1);
  }
}

}  // namespace ui
