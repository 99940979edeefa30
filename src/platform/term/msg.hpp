#pragma once
// Messages that a run of the event loop hands to a screen's Update.
//
// A message is a value of any copyable type. The loop's own kinds are KeyMsg,
// PastedMsg and WindowSizeMsg; each screen or widget defines its own types for its own
// messages (a timer tick, a cursor blink), so no screen can take another's
// message for its own.

#include <any>
#include <string>
#include <type_traits>
#include <utility>

#include "term/key.hpp"

namespace term {

struct KeyMsg {
  Key key;
};

// Text the terminal says was pasted (a bracketed paste), as it came: a text
// input inserts it as it inserts the clipboard's text; it is never a key, so
// no line break in it acts as Enter.
struct PastedMsg {
  std::string text;
};

struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};

class Msg {
 public:
  Msg() = default;
  // Implicit on purpose: any message type stands where a Msg is expected.
  template <typename T>
  requires(!std::is_same_v<std::decay_t<T>, Msg>) Msg(T value) : value_(std::move(value)) {}

  // The message as a T, or null when it is of another type.
  template <typename T>
  const T* As() const {
    return std::any_cast<T>(&value_);
  }

 private:
  std::any value_;
};

// The key of a key message, or null for every other message.
inline const Key* AsKey(const Msg& msg) {
  const KeyMsg* key = msg.As<KeyMsg>();
  return key ? &key->key : nullptr;
}

}  // namespace term
