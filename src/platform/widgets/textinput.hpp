#pragma once
// A single-line text input: a plain value that a screen keeps in its state,
// hands messages to and draws inside its frame.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "colour/colour.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "widgets/input_window.hpp"
#include "widgets/text_model.hpp"

namespace widgets {

enum class EchoMode { Normal, Masked };

// Delivered by the blink command. Every input that gets one reacts: a focused
// input toggles its cursor and asks for the next blink, a blurred one hides it.
struct BlinkMsg {};

// The system clipboard's text, read in the background for the input `input`.
struct PasteMsg {
  int input = 0;
  std::string text;
};

// The text and its editing are the text model's (widgets/text_model.hpp),
// the part of a long line that is shown the window's
// (widgets/input_window.hpp); the input adds the settings, the focus and the
// blinking cursor, maps keys to edits and draws the line.
class TextInput {
 public:
  explicit TextInput(colour::Profile profile = colour::Profile::None);

  // Settings; a screen sets them after construction.
  std::string prompt = "> ";
  std::string placeholder;
  std::string placeholder_colour = "240";
  std::string text_colour;  // empty: the text is not painted
  std::chrono::milliseconds blink_interval{600};
  int char_limit = 0;  // 0: no limit
  EchoMode echo = EchoMode::Normal;
  std::string echo_character = "*";
  colour::Profile profile;  // the colour profile the colours are painted for
  // The columns the drawn line may take, prompt included; 0 for no limit. A
  // focused input whose line is wider shows the part of its text around the
  // cursor; a blurred one shows the start of its text.
  int width = 0;

  std::string Value() const { return text_.Value(); }
  // Replaces the text (cut to the limit) and puts the cursor at its end.
  void SetValue(std::string_view text);
  // Cursor position in characters, 0 to the number of characters.
  int Position() const { return text_.Position(); }
  void SetPosition(int pos);
  // The number of characters in the text.
  int Length() const { return text_.Length(); }

  // The number that a clipboard read started by this input carries.
  int Id() const { return id_; }

  bool Focused() const { return focused_; }
  bool CursorShown() const { return cursor_shown_; }
  // Focus shows the cursor at once; blur hides it.
  void Focus();
  void Blur();

  // The command that delivers the next BlinkMsg after the blink interval.
  term::Cmd Blink() const;

  // Only a focused input edits or blinks. A blurred input that gets any
  // message hides its cursor and returns no command.
  // A screen that is done with its old state moves it in, so that the text
  // is not copied for every key.
  std::pair<TextInput, term::Cmd> Update(const term::Msg& msg) const&;
  std::pair<TextInput, term::Cmd> Update(const term::Msg& msg) &&;
  // Update done on this input itself, for a screen that updates its own
  // copy of the input in place; returns the command.
  term::Cmd Apply(const term::Msg& msg);

  // The prompt, then the placeholder (text empty) or the text, with the cursor.
  std::string View() const;
  // The same drawing, appended to `out` (a frame that holds the line).
  void AppendView(std::string& out) const;

 private:
  term::Cmd HandleKey(const term::Key& key);
  // Inserts pasted text (the clipboard's or the terminal's) at the cursor,
  // cleaned to one line and cut at the limit.
  void InsertPasted(std::string_view text);
  // The bytes [first, last) of the text that the line shows.
  std::pair<std::size_t, std::size_t> Shown() const;
  // The columns the prompt takes.
  int PromptColumns() const;

  int id_;
  TextModel text_;
  InputWindow window_;
  // The part that the last Apply found shown and the width and prompt it was
  // found for: View draws the same part while they and the focus are as
  // they were, without walking the line again. The prompt's columns are
  // kept with it, measured when it changes.
  struct LastShown {
    bool valid = false;
    int width = 0;
    std::string prompt;
    int prompt_columns = 0;
    std::pair<std::size_t, std::size_t> part;
  };
  LastShown last_shown_;
  bool focused_ = false;
  bool cursor_shown_ = false;
};

}  // namespace widgets
