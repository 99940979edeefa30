#include "sys/process_end.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "sys/linelog.hpp"

namespace {

void WriteRestored() { [[maybe_unused]] auto n = ::write(STDERR_FILENO, "restored\n", 9); }

TEST(ProcessEnd, FatalRunsTheHookThenWritesOneLineToTheSinkAndExitsOne) {
  // The hook first, so that what it puts back on a terminal sink is out of
  // the way of the line.
  EXPECT_EXIT(
      {
        sys::SetLogSink(STDERR_FILENO);
        sys::SetBeforeExit(WriteRestored);
        sys::Fatal("unable to create file: /x");
      },
      ::testing::ExitedWithCode(1),
      "^restored\n[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} unable to create file: /x\n$");
  // Exit runs the hook too, and ends with the status it is given.
  EXPECT_EXIT(
      {
        sys::SetBeforeExit(WriteRestored);
        sys::Exit(0);
      },
      ::testing::ExitedWithCode(0), "^restored\n$");
}

void FailToPutBack() { sys::MarkEndFailed(); }

// A failure on the way out turns a success into a failure, on each road that
// ends with a status, and leaves a failure's own status alone.
TEST(ProcessEnd, AFailureOnTheWayOutNeverEndsWithZero) {
  EXPECT_EQ(sys::EndStatus(0), 0);
  EXPECT_EXIT(
      {
        sys::SetBeforeExit(FailToPutBack);
        sys::Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        sys::SetBeforeExit(FailToPutBack);
        sys::Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        sys::MarkEndFailed();
        ::_exit(sys::EndStatus(0) * 10 + sys::EndStatus(2));
      },
      ::testing::ExitedWithCode(12), "");
}

int g_order = 0;
void First() { g_order = g_order * 10 + 1; }
void Second() { g_order = g_order * 10 + 2; }

template <int N>
void Nth() {
  g_order = N;
}

// How many of nine distinct cleanups find room.
int AddNine() {
  void (*const many[])() = {Nth<1>, Nth<2>, Nth<3>, Nth<4>, Nth<5>, Nth<6>, Nth<7>, Nth<8>, Nth<9>};
  int added = 0;
  for (void (*cleanup)() : many) added += sys::AddSignalCleanup(cleanup) ? 1 : 0;
  return added;
}

TEST(ProcessEnd, SignalCleanupsRunOnceEachInTheOrderRegistered) {
  EXPECT_EXIT(
      {
        sys::AddSignalCleanup(First);
        sys::AddSignalCleanup(Second);
        sys::AddSignalCleanup(First);
        sys::RunSignalCleanups();
        ::_exit(g_order);
      },
      ::testing::ExitedWithCode(12), "");
  // The registry is a fixed array: a full one says so instead of growing.
  EXPECT_EXIT(::_exit(AddNine()), ::testing::ExitedWithCode(8), "");
}

}  // namespace
