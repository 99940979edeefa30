/*
 * Checks that reading a whole file gives its exact bytes up to and including a size bound, and
 * otherwise an error text with the failed step, the path and the reason. The refusal cases run the
 * reader on a second thread with a time limit, because opening or reading a pipe can wait without
 * end. They cover pipes, a device, a link to it, a directory and files that pass their bound.
 */
#include "sys/read_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "support/temp_dir.hpp"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ReadWholeFileTest, ReadsEveryByteOfAFileLargerThanOneRead) {
  TempDir dir;
  std::string content;
  // Counting numbers make each stretch of the content different, so a lost, repeated or swapped
  // block shows up. The NUL after each number would cut the text short if it were handled as a C
  // string.
  for (int i = 0; content.size() < 100000; ++i) content += std::to_string(i) + '\0';
  WriteFile(dir / "big", content);
  sys::Result<std::string> read = sys::ReadWholeFile(dir / "big");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, content);
  EXPECT_EQ(read.error(), "");

  // Up to the bound exactly, and through a link.
  std::filesystem::create_symlink(dir / "big", dir / "link");
  read = sys::ReadWholeFile(dir / "link", content.size());
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, content);
}

TEST(ReadWholeFileTest, NamesTheStepThatFailed) {
  TempDir dir;
  sys::Result<std::string> read = sys::ReadWholeFile(dir / "missing");
  EXPECT_FALSE(read);
  EXPECT_EQ(read.error(), "open " + dir / "missing" + ": no such file or directory");
}

// Runs `read` with a time limit, so that a reader that blocks fails the test
// instead of hanging it; `unblock` then ends the wait.
sys::Result<std::string> WithinSeconds(const std::function<sys::Result<std::string>()>& read,
                                       const std::function<void()>& unblock) {
  // The future's get() waits for the thread, so a stuck read must be released first or the time
  // limit would gain nothing.
  auto running = std::async(std::launch::async, read);
  if (running.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    unblock();
    ADD_FAILURE() << "the read waited";
  }
  return running.get();
}

TEST(ReadWholeFileTest, RefusesAnythingButARegularFileOfBoundedSize) {
  TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string held_fifo = dir / "held";
  ASSERT_EQ(::mkfifo(held_fifo.c_str(), 0600), 0);
  // A writer that holds the pipe open and never writes.
  const int reader_end = ::open(held_fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // Opening a fifo for writing waits until it has a reader, so the non-blocking read end has to be
  // opened first.
  const int writer = ::open(held_fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  // One byte more than the bound of 1000 given in the table.
  WriteFile(dir / "large", std::string(1001, 'x'));
  std::filesystem::create_directory(dir / "folder");

  struct Case {
    std::string path;
    std::size_t bound;
    std::string error;
  } cases[] = {
      {fifo, sys::kMaxFileBytes, "read " + fifo + ": not a regular file"},
      {held_fifo, sys::kMaxFileBytes, "read " + held_fifo + ": not a regular file"},
      {"/dev/zero", sys::kMaxFileBytes, "read /dev/zero: not a regular file"},
      {dir / "zero", sys::kMaxFileBytes, "read " + dir / "zero" + ": not a regular file"},
      {dir / "folder", sys::kMaxFileBytes, "read " + dir / "folder" + ": is a directory"},
      {dir / "large", 1000, "read " + dir / "large" + ": file too large"},
      // Its size says 0, yet it reads on: the bound holds for what is read.
      {"/proc/self/status", 10, "read /proc/self/status: file too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Opening the write end briefly lets a reader stuck in opening the fifo go on, and closing it
    // then gives that reader the end of the file.
    sys::Result<std::string> read = WithinSeconds([&] { return sys::ReadWholeFile(c.path, c.bound); },
                                                  [&] { ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK)); });
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error(), c.error);
  }
  ::close(writer);
  ::close(reader_end);
}

}  // namespace
