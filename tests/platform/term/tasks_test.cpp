// Background work owned by a run: delivered in turn, or abandoned safely.

#include "term/tasks.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

struct Done {
  std::string name;
};

// Counts the wake-ups a run's tasks give it.
struct Wakes {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;

  std::function<void()> Callback() {
    return [this] {
      std::lock_guard guard(lock);
      ++count;
      changed.notify_all();
    };
  }
  bool WaitFor(int wanted, std::chrono::seconds timeout = 10s) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, timeout, [&] { return count >= wanted; });
  }
};

TEST(TaskThreads, WorkThatThrowsDeliversNothingAndTheRestGoesOn) {
  Wakes wakes;
  term::TaskThreads tasks(wakes.Callback());
  tasks.Start([]() -> term::Msg { throw std::runtime_error("clipboard gone"); });
  tasks.Start([] { return term::Msg(Done{"pasted"}); });
  ASSERT_TRUE(wakes.WaitFor(1));
  std::vector<term::Msg> messages = tasks.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].As<Done>()->name, "pasted");
  tasks.End();
  EXPECT_FALSE(wakes.WaitFor(2, 0s));
}

TEST(TaskThreads, WorkStillRunningAtTheEndIsAbandonedAndDeliversNothing) {
  Wakes wakes;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Set when the thread has let go of its work, which it does last.
  auto gone = std::make_shared<std::promise<void>>();
  std::future<void> work_gone = gone->get_future();
  struct Notify {
    std::shared_ptr<std::promise<void>> gone;
    ~Notify() {
      if (gone) gone->set_value();
    }
  };
  {
    term::TaskThreads tasks(wakes.Callback());
    auto notify = std::make_shared<Notify>();
    notify->gone = gone;
    tasks.Start([released, notify] {
      released.wait();  // a clipboard tool that takes its time
      return term::Msg(Done{"late"});
    });
    notify.reset();
    // The run ends, and its tasks with it, without waiting for the work:
    // a join here would never return.
    tasks.End();
    EXPECT_TRUE(tasks.TakeMessages().empty());
  }
  // Long after the run is gone the work ends: no message, no wake-up, and
  // nothing of the run touched (the sanitizer build would see it).
  release.set_value();
  ASSERT_EQ(work_gone.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(wakes.WaitFor(1, 0s));
}

}  // namespace
