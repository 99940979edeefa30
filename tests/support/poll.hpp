#pragma once
// Waiting in tests for something another process does, within a bound.

#include <chrono>
#include <functional>
#include <thread>

namespace testing_support {

// Asks `done` until it holds, `every` apart, for `timeout` at most; whether
// it came to hold.
inline bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace testing_support
