// Background work owned by a run: delivered in turn, or abandoned safely.

#include "term/tasks.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "support/ordinary_user.hpp"

namespace {

using namespace std::chrono_literals;
using testing_support::kOrdinaryUser;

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
  EXPECT_TRUE(tasks.Start([]() -> term::Msg { throw std::runtime_error("clipboard gone"); }));
  EXPECT_TRUE(tasks.Start([] { return term::Msg(Done{"pasted"}); }));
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
    EXPECT_TRUE(tasks.Start([released, notify] {
      released.wait();  // a clipboard tool that takes its time
      return term::Msg(Done{"late"});
    }));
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

// At the process limit no thread can be had: the work is dropped with the
// reason, in the lower-case form of every error text, and the next one goes
// on as soon as threads can be had again.
TEST(TaskThreads, WorkThatGetsNoThreadIsDroppedWithTheReason) {
  if (!testing_support::CanActAsOrdinaryUser()) GTEST_SKIP() << "running as root without a way to drop it";
  EXPECT_EXIT(
      {
        // Root is not held to the limit: the child becomes an ordinary user.
        if (::getuid() == 0 && ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) != 0) ::_exit(2);
        rlimit one{};
        ::getrlimit(RLIMIT_NPROC, &one);
        one.rlim_cur = 1;
        if (::setrlimit(RLIMIT_NPROC, &one) != 0) ::_exit(2);
        Wakes wakes;
        term::TaskThreads tasks(wakes.Callback());
        const sys::Status started = tasks.Start([] { return term::Msg(Done{"never"}); });
        const bool dropped = !started && started.error() == "start background task: resource temporarily unavailable";
        one.rlim_cur = one.rlim_max;
        ::setrlimit(RLIMIT_NPROC, &one);
        const bool goes_on = tasks.Start([] { return term::Msg(Done{"later"}); }) && wakes.WaitFor(1);
        ::_exit(dropped && goes_on && tasks.TakeMessages().size() == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
