#pragma once
// Checks on the commands that a screen's Init or Update returns.

#include <gtest/gtest.h>

#include <chrono>
#include <variant>

#include "term/cmd.hpp"

namespace testing_support {

// Whether `cmd` is a tick that waits `delay` and then delivers a message of
// type M (the cursor's blink, the chooser's countdown).
template <typename M>
::testing::AssertionResult IsTick(const term::Cmd& cmd, std::chrono::nanoseconds delay) {
  const auto* tick = std::get_if<term::TickCmd>(&cmd.action);
  if (tick == nullptr) return ::testing::AssertionFailure() << "not a tick command";
  if (tick->delay != delay) {
    return ::testing::AssertionFailure() << "a tick of " << std::chrono::nanoseconds(tick->delay).count() << " ns";
  }
  if (tick->make().template As<M>() == nullptr) return ::testing::AssertionFailure() << "a tick of another message";
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
