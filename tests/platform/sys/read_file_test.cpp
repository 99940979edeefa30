#include "sys/read_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "support/temp_dir.hpp"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ReadWholeFileTest, ReadsEveryByteOfAFileLargerThanOneRead) {
  TempDir dir;
  std::string content;
  for (int i = 0; content.size() < 100000; ++i) content += std::to_string(i) + '\0';
  WriteFile(dir / "big", content);
  std::string error = "untouched";
  EXPECT_EQ(sys::ReadWholeFile(dir / "big", &error), content);
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(sys::ReadWholeFile(dir / "big"), content);
}

TEST(ReadWholeFileTest, NamesTheStepThatFailed) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(sys::ReadWholeFile(dir / "missing", &error), std::nullopt);
  EXPECT_EQ(error, "open " + dir / "missing" + ": no such file or directory");
  EXPECT_EQ(sys::ReadWholeFile(dir.path(), &error), std::nullopt);
  EXPECT_EQ(error, "read " + dir.path() + ": is a directory");
  EXPECT_EQ(sys::ReadWholeFile(dir / "missing"), std::nullopt);  // no error text wanted
}

TEST(ReadWholeFileTest, ANamedPipeWithoutAWriterReadsAsEmptyAtOnce) {
  TempDir dir;
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return sys::ReadWholeFile(pipe); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Still waiting for a writer: be one, so that the reader ends.
    ::close(::open(pipe.c_str(), O_WRONLY));
    FAIL() << "reading a named pipe waited for a writer";
  }
  EXPECT_EQ(read.get(), "");
}

}  // namespace
