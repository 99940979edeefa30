#pragma once
// The contract of every screen state: a plain value with Init, Update, View.

#include <concepts>
#include <string>
#include <utility>

#include "term/cmd.hpp"
#include "term/msg.hpp"

namespace term {

template <typename M>
concept ScreenModel = std::copyable<M> && requires(const M m, const Msg& msg) {
  { m.Init() } -> std::same_as<Cmd>;
  { m.Update(msg) } -> std::same_as<std::pair<M, Cmd>>;
  { m.View() } -> std::convertible_to<std::string>;
};

// A screen that can also update its state where it is: Apply is its Update
// done on itself, returning the command. Its View must be right whenever Apply
// prints a notice or runs a nested screen: the loop may ask for the frame then.
template <typename M>
concept UpdatesInPlace = requires(M m, const Msg& msg) {
  { m.Apply(msg) } -> std::same_as<Cmd>;
};

}  // namespace term
