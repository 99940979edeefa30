#pragma once
// The background work of one run: each task on a thread of its own, owned by
// the run, its message left in a mailbox the run empties.
//
// At the run's end (End) the threads that have finished are joined and the
// rest are abandoned rather than waited for: a clipboard tool may take
// seconds, and its text would have nowhere to go. An abandoned thread holds
// its own share of the mailbox, which End has closed, so it finishes its work,
// delivers nothing and touches nothing of the run.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sys/result.hpp"
#include "term/msg.hpp"

namespace term {

class TaskThreads {
 public:
  // `wake` is called from a task's thread after it has left its message.
  explicit TaskThreads(std::function<void()> wake);
  ~TaskThreads();  // ends as End does
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  // Runs `work` on a thread of its own. Work that throws delivers nothing.
  // When no thread can be started (the process limit reached), the work is
  // dropped: "start background task: <reason>".
  sys::Status Start(std::function<Msg()> work);

  // The messages left since the last call, in the order they were left; joins
  // the threads that have finished.
  std::vector<Msg> TakeMessages();

  // Joins the finished threads and abandons the running ones; after it no
  // thread of this run leaves a message or calls `wake`.
  void End();

 private:
  struct Mailbox {
    std::mutex lock;
    bool open = true;
    std::vector<Msg> messages;
    std::function<void()> wake;
  };
  struct Worker {
    std::jthread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void JoinFinished();

  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
  std::vector<Worker> workers_;
};

}  // namespace term
