#include "term/tasks.hpp"

#include <algorithm>
#include <system_error>
#include <utility>

#include "sys/error.hpp"
#include "term/signals.hpp"

namespace term {

TaskThreads::TaskThreads(std::function<void()> wake) { mailbox_->wake = std::move(wake); }

TaskThreads::~TaskThreads() { End(); }

sys::Status TaskThreads::Start(std::function<Msg()> work) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto body = [mailbox = mailbox_, done, work = std::move(work)]() mutable {
    const ThreadSignalStack signal_stack;
    try {
      Msg msg = work();
      std::lock_guard guard(mailbox->lock);
      if (mailbox->open) {
        mailbox->messages.push_back(std::move(msg));
        mailbox->wake();
      }
    } catch (...) {
      // Background work that fails delivers nothing.
    }
    work = nullptr;  // what the work holds goes before the thread counts as done
    done->store(true);
  };
  try {
    workers_.push_back({std::jthread(std::move(body)), std::move(done)});
  } catch (const std::system_error& failure) {
    const int error = failure.code().value();
    return sys::Error{"start background task: " + sys::Reason(error), error};
  }
  return {};
}

std::vector<Msg> TaskThreads::TakeMessages() {
  std::vector<Msg> messages;
  {
    std::lock_guard guard(mailbox_->lock);
    messages.swap(mailbox_->messages);
  }
  JoinFinished();
  return messages;
}

void TaskThreads::JoinFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.done->load()) return false;
    worker.thread.join();  // it is past its last step: the join is immediate
    return true;
  });
}

void TaskThreads::End() {
  {
    // Once closed under the lock, a thread still running can no longer leave
    // a message or wake anyone, even one that is about to.
    std::lock_guard guard(mailbox_->lock);
    mailbox_->open = false;
  }
  JoinFinished();
  for (Worker& worker : workers_) worker.thread.detach();
  workers_.clear();
}

}  // namespace term
