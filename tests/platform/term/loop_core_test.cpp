// The rules of a run, stepped in-process with a made-up clock.

#include "term/loop_core.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/screen_model.hpp"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using term::LoopCore;

constexpr term::Size kSize{80, 24};
// Far from the clock's zero, so that nothing counts as drawn just before.
const LoopCore::Time kStart = LoopCore::Time{} + std::chrono::hours(1);

struct TimerMsg {
  std::string name;
};

// A screen that notes every message it gets and shows them all; a key can be
// given a command to return. It counts the times it is viewed.
class Recorder final : public term::AnyScreen {
 public:
  std::vector<std::string> seen;
  std::map<std::string, std::function<term::Cmd()>> on_key;
  bool viewable_any_time = false;
  int views = 0;

  term::Cmd Init() override { return term::None(); }
  term::Cmd Update(const term::Msg& msg) override {
    if (const term::Key* key = term::AsKey(msg)) {
      std::string name = term::KeyName(*key);
      seen.push_back(name);
      if (auto it = on_key.find(name); it != on_key.end()) return it->second();
    } else if (const auto* paste = msg.As<term::PastedMsg>()) {
      seen.push_back("paste " + paste->text);
    } else if (const auto* timer = msg.As<TimerMsg>()) {
      seen.push_back("timer " + timer->name);
    } else if (const auto* size = msg.As<term::WindowSizeMsg>()) {
      seen.push_back("size " + std::to_string(size->width) + "x" + std::to_string(size->height));
    }
    return term::None();
  }
  bool ViewableAnyTime() const override { return viewable_any_time; }
  std::string View() override {
    ++views;
    std::string frame = "seen:";
    for (const std::string& s : seen) frame += " " + s;
    return frame + "\n";
  }
};

term::Cmd Timer(milliseconds delay, std::string name) {
  return term::Tick(delay, [name] { return term::Msg(TimerMsg{name}); });
}

// One run: what it wrote, each write apart, and a way to step it to rest.
struct SteppedRun {
  Recorder screen;
  std::vector<std::string> writes;
  LoopCore core{screen, true, [this](std::string_view bytes) { writes.emplace_back(bytes); }};

  // Steps until nothing more is due at `now`.
  void SettleAt(LoopCore::Time now) {
    for (std::optional<LoopCore::Time> wake; !core.Ended() && (wake = core.NextWake()) && *wake <= now;) {
      core.Step(now);
    }
  }
  // Starts the run and lets it draw the start size; returns when it is at rest.
  LoopCore::Time Started() {
    core.Start(kSize, kStart, nullptr);
    const LoopCore::Time rest = kStart + std::chrono::seconds(1);
    SettleAt(rest);
    return rest;
  }
  std::string Output() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

TEST(LoopCore, ALoneEscIsDecidedAfterThirtyMilliseconds) {
  SteppedRun run;
  const LoopCore::Time t = run.Started();
  run.core.Feed("\x1b", t);
  EXPECT_EQ(run.core.NextWake(), t + LoopCore::kEscWait);
  run.SettleAt(t + LoopCore::kEscWait - microseconds(1));
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24"}));
  run.SettleAt(t + LoopCore::kEscWait);
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "esc"}));

  // The rest of a sequence just inside the wait makes one key of it.
  const LoopCore::Time later = t + std::chrono::seconds(1);
  run.core.Feed("\x1b", later);
  run.SettleAt(later + LoopCore::kEscWait - microseconds(1));
  run.core.Feed("[A", later + LoopCore::kEscWait - microseconds(1));
  run.SettleAt(later + LoopCore::kEscWait);
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "esc", "up"}));
}

TEST(LoopCore, APasteIsOneMessageAndOneWhoseEndDoesNotComeEndsAfterASecond) {
  SteppedRun run;
  const LoopCore::Time t = run.Started();
  run.core.Feed("\x1b[200~a\rb\x1b[201~\r", t);
  run.SettleAt(t);
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "paste a\rb", "enter"}));

  const LoopCore::Time later = t + std::chrono::seconds(1);
  run.core.Feed("\x1b[200~c\r", later);
  run.SettleAt(later);
  EXPECT_EQ(run.core.NextWake(), later + LoopCore::kStringWait);
  run.SettleAt(later + LoopCore::kStringWait - microseconds(1));
  EXPECT_EQ(run.screen.seen.size(), 3u) << "a pause longer than the ESC wait does not end a paste";
  run.SettleAt(later + LoopCore::kStringWait);
  run.core.Feed("\r", later + LoopCore::kStringWait);
  run.SettleAt(later + LoopCore::kStringWait);
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "paste a\rb", "enter", "paste c\r", "enter"}));
}

TEST(LoopCore, DrawsAtMostSixtyFramesASecondAndABurstAsOneFrame) {
  SteppedRun run;
  run.screen.on_key["q"] = [] { return term::Quit(); };
  run.core.Start(kSize, kStart, nullptr);
  ASSERT_EQ(run.writes.size(), 1u);  // the first frame, at once
  const LoopCore::Time slot = kStart + LoopCore::kFrameInterval;

  // The start size and a burst of keys, all within the first frame's slot.
  run.SettleAt(kStart);
  run.core.Feed("abc", kStart + milliseconds(1));
  run.SettleAt(kStart + milliseconds(1));
  EXPECT_EQ(run.core.NextWake(), slot);
  run.SettleAt(slot - microseconds(1));
  EXPECT_EQ(run.writes.size(), 1u);
  run.SettleAt(slot);
  ASSERT_EQ(run.writes.size(), 2u);
  EXPECT_NE(run.writes[1].find("seen: size 80x24 a b c"), std::string::npos) << run.writes[1];

  // A quit draws its last frame at once, slot or not.
  run.core.Feed("dq", slot + milliseconds(1));
  run.SettleAt(slot + milliseconds(1));
  EXPECT_TRUE(run.core.Ended());
  ASSERT_EQ(run.writes.size(), 3u);
  EXPECT_NE(run.writes[2].find("d q"), std::string::npos) << run.writes[2];
}

TEST(LoopCore, AScreenViewableAnyTimeIsViewedForItsFramesAndItsNoticesOnly) {
  for (bool any_time : {false, true}) {
    SCOPED_TRACE(any_time ? "viewable any time" : "viewed after each update");
    SteppedRun run;
    run.screen.viewable_any_time = any_time;
    run.screen.on_key["n"] = [&run] {
      run.core.Print("notice\n");
      return term::None();
    };
    const LoopCore::Time t = run.Started();
    const int views = run.screen.views;
    const std::size_t writes = run.writes.size();

    // A burst of keys within a frame's slot makes one frame.
    run.core.Feed("abcdefgh", t);
    run.SettleAt(t);
    run.SettleAt(t + LoopCore::kFrameInterval);
    EXPECT_EQ(run.screen.views - views, any_time ? 1 : 8);
    ASSERT_EQ(run.writes.size(), writes + 1);
    EXPECT_NE(run.writes.back().find("a b c d e f g h"), std::string::npos) << run.writes.back();

    // A notice from inside an update still comes below the frame of every
    // key handled before it, even those whose slot had not come.
    const LoopCore::Time later = t + LoopCore::kFrameInterval + milliseconds(1);
    run.core.Feed("xyn", later);
    run.SettleAt(later);
    const std::string out = run.Output();
    const std::size_t notice = out.find("notice\n");
    ASSERT_NE(notice, std::string::npos);
    EXPECT_NE(out.rfind("h x y", notice), std::string::npos) << out;
  }
}

TEST(LoopCore, TimersDueTogetherFireInTheOrderTheyWereStarted) {
  SteppedRun run;
  run.screen.on_key["s"] = [] {
    return term::Batch({Timer(milliseconds(50), "first"), Timer(milliseconds(20), "early"),
                        Timer(milliseconds(50), "second"), Timer(milliseconds(50), "third")});
  };
  const LoopCore::Time t = run.Started();
  run.core.Feed("s", t);
  run.SettleAt(t);
  run.SettleAt(t + LoopCore::kFrameInterval);  // the frame with "s"
  EXPECT_EQ(run.core.NextWake(), t + milliseconds(20));
  run.SettleAt(t + milliseconds(50));
  EXPECT_EQ(run.screen.seen,
            (std::vector<std::string>{"size 80x24", "s", "timer early", "timer first", "timer second", "timer third"}));
}

TEST(LoopCore, HandsTaskWorkToTheDriverAndTakesItsMessageInTurn) {
  SteppedRun run;
  run.screen.on_key["p"] = [] {
    return term::Batch({term::Task([] { return term::Msg(TimerMsg{"pasted"}); }), term::None()});
  };
  run.core.Start(kSize, kStart, nullptr);
  run.core.Feed("p", kStart);
  run.SettleAt(kStart);
  std::vector<std::function<term::Msg()>> tasks = run.core.TakeTasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_TRUE(run.core.TakeTasks().empty());
  run.core.Feed("x", kStart + milliseconds(1));
  run.core.Deliver(tasks[0]());
  run.SettleAt(kStart + milliseconds(1));
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "p", "x", "timer pasted"}));
}

TEST(LoopCore, AFailingStepEndsTheRunWithItsText) {
  SteppedRun run;
  run.screen.on_key["x"] = []() -> term::Cmd { throw std::runtime_error("step failed"); };
  run.core.Start(kSize, kStart, nullptr);
  run.core.Feed("xy", kStart);
  run.SettleAt(kStart);
  EXPECT_TRUE(run.core.Ended());
  EXPECT_EQ(run.core.failure(), "step failed");
  EXPECT_EQ(run.core.error(), std::nullopt);
  EXPECT_EQ(run.screen.seen.back(), "x");  // nothing after the failing step
}

TEST(LoopCore, TheEndOfInputComesAfterTheKeysReadBeforeIt) {
  SteppedRun run;
  run.core.Start(kSize, kStart, nullptr);
  run.core.Feed("ab", kStart);
  run.core.InputFailed("read input: end of file");
  EXPECT_FALSE(run.core.InputOpen());
  run.SettleAt(kStart);
  EXPECT_EQ(run.screen.seen, (std::vector<std::string>{"size 80x24", "a", "b"}));
  EXPECT_EQ(run.core.error(), "read input: end of file");
}

TEST(LoopCore, ANestedRunTakesTheKeysTypedAheadOfIt) {
  SteppedRun outer;
  Recorder inner_screen;
  std::string inner_output;
  outer.screen.on_key["n"] = [&] {
    LoopCore inner(inner_screen, true, [&](std::string_view bytes) { inner_output += bytes; });
    inner_screen.on_key["q"] = [] { return term::Quit(); };
    inner.Start(kSize, kStart + milliseconds(2), &outer.core);
    // The rest of the held sequence arrives in the inner run.
    inner.Feed("[Aq", kStart + milliseconds(3));
    for (LoopCore::Time now = kStart + milliseconds(3); !inner.Ended(); now += milliseconds(1)) inner.Step(now);
    return term::None();
  };
  outer.core.Start(kSize, kStart, nullptr);
  outer.SettleAt(kStart);
  // "n", then keys, a paste and the start of a sequence typed before the
  // nested run begins.
  outer.core.Feed("na\x1b[200~p\x1b[201~b\x1b", kStart + milliseconds(1));
  outer.SettleAt(kStart + milliseconds(1));
  EXPECT_EQ(inner_screen.seen, (std::vector<std::string>{"size 80x24", "a", "paste p", "b", "up", "q"}));
  EXPECT_EQ(outer.screen.seen, (std::vector<std::string>{"size 80x24", "n"}));
  // Nothing typed ahead is left for the outer run, not even the held ESC.
  outer.SettleAt(kStart + std::chrono::seconds(1));
  EXPECT_EQ(outer.screen.seen, (std::vector<std::string>{"size 80x24", "n"}));
}

// The first byte of an arrow, typed right after the key that opens a nested
// run and held by the outer decoder, waits in the nested run as long as it
// would have waited in the outer one, counted from when it was read.
TEST(LoopCore, ANestedRunWaitsTheWholeEscDelayForAHeldEsc) {
  SteppedRun outer;
  Recorder inner_screen;
  const LoopCore::Time typed = kStart + milliseconds(1);
  std::vector<std::string> seen_before_the_wait;
  std::optional<LoopCore::Time> wake;
  outer.screen.on_key["enter"] = [&] {
    LoopCore inner(inner_screen, true, [](std::string_view) {});
    inner_screen.on_key["esc"] = [] { return term::Quit(); };
    inner.Start(kSize, typed + milliseconds(2), &outer.core);
    for (LoopCore::Time now = typed + milliseconds(2); now < typed + LoopCore::kEscWait; now += milliseconds(1)) {
      inner.Step(now);
    }
    seen_before_the_wait = inner_screen.seen;
    wake = inner.NextWake();
    inner.Step(typed + LoopCore::kEscWait);
    inner.Step(typed + LoopCore::kEscWait);
    return term::None();
  };
  outer.core.Start(kSize, kStart, nullptr);
  outer.SettleAt(kStart);
  outer.core.Feed("\r\x1b", typed);
  outer.SettleAt(typed);
  EXPECT_EQ(seen_before_the_wait, (std::vector<std::string>{"size 80x24"}));
  EXPECT_EQ(wake, typed + LoopCore::kEscWait);
  EXPECT_EQ(inner_screen.seen, (std::vector<std::string>{"size 80x24", "esc"}));
  EXPECT_EQ(outer.screen.seen, (std::vector<std::string>{"size 80x24", "enter"}));
}

// How many rows of `screen` show `text`.
int RowsShowing(const testing_support::ScreenModel& screen, const std::string& text) {
  int count = 0;
  for (const std::string& row : screen.Rows()) count += row.find(text) != std::string::npos;
  return count;
}

TEST(LoopCore, AContinueRedrawsTheFrameInPlaceAndAStopAfresh) {
  SteppedRun run;
  testing_support::ScreenModel screen(80, 24);
  size_t applied = 0;
  auto show = [&] {
    for (; applied < run.writes.size(); ++applied) screen.Apply(run.writes[applied]);
  };
  LoopCore::Time t = run.Started();
  show();
  ASSERT_EQ(RowsShowing(screen, "seen: size 80x24"), 1);

  // A continue with no stop before it: the frame is drawn over itself.
  run.core.Redraw(false, false);
  run.SettleAt(t += std::chrono::seconds(1));
  ASSERT_GT(run.writes.size(), applied);
  show();
  EXPECT_EQ(RowsShowing(screen, "seen: size 80x24"), 1) << testing::PrintToString(screen.Rows());
  EXPECT_EQ(screen.Row(0), "seen: size 80x24");

  // A stop the kernel discarded: its handler has written the parking bytes.
  screen.Apply(run.core.Parking());
  run.core.Redraw(false, true);
  run.SettleAt(t += std::chrono::seconds(1));
  show();
  EXPECT_EQ(RowsShowing(screen, "seen: size 80x24"), 1) << testing::PrintToString(screen.Rows());
  EXPECT_EQ(screen.Row(0), "seen: size 80x24");

  // A stop that stopped: the shell wrote below the frame, which is drawn
  // afresh under that.
  screen.Apply(run.core.Parking());
  screen.Apply("[1]+ Stopped\r\n");
  run.core.Redraw(true, true);
  run.SettleAt(t += std::chrono::seconds(1));
  show();
  EXPECT_EQ(screen.Row(0), "seen: size 80x24");
  EXPECT_EQ(screen.Row(1), "[1]+ Stopped");
  EXPECT_EQ(screen.Row(2), "seen: size 80x24");

  // After a notice the frame is no longer under the cursor: nothing is drawn
  // over the notice, and no copy below it.
  run.core.Print("notice\n");
  show();
  run.core.Redraw(false, false);
  run.SettleAt(t + std::chrono::seconds(1));
  EXPECT_EQ(run.writes.size(), applied);
}

// A screen whose frame is the same whatever the size.
class Still final : public term::AnyScreen {
 public:
  term::Cmd Init() override { return term::None(); }
  term::Cmd Update(const term::Msg&) override { return term::None(); }
  std::string View() override { return "title\n\x1b[90mhelp\nmore help\x1b[0m"; }
};

TEST(LoopCore, AResizeDrawsTheFrameAgainAndEveryWriteCarriesItsParking) {
  Still screen;
  std::vector<std::string> writes;
  std::vector<std::string> parkings;
  LoopCore* core_seen = nullptr;
  LoopCore core{screen, true, [&](std::string_view bytes) {
                  writes.emplace_back(bytes);
                  parkings.push_back(core_seen->ParkingWhileWriting());
                }};
  core_seen = &core;
  core.Start(kSize, kStart, nullptr);
  ASSERT_EQ(writes.size(), 1u);
  // The first frame may stop anywhere in its three rows.
  EXPECT_EQ(parkings[0], "\n\n\n\r");
  EXPECT_EQ(core.ParkingWhileWriting(), "");

  // Wider and back before a frame was drawn: the same frame, drawn again.
  core.Resize({96, 24});
  core.Resize({80, 24});
  LoopCore::Time t = kStart + std::chrono::seconds(1);
  for (int i = 0; i < 4; ++i) core.Step(t);
  ASSERT_EQ(writes.size(), 2u);
  testing_support::ScreenModel screen_model(80, 24);
  for (const std::string& w : writes) screen_model.Apply(w);
  EXPECT_EQ(screen_model.Row(0), "title");
  EXPECT_EQ(screen_model.Row(1), "help");
  EXPECT_EQ(screen_model.Row(2), "more help");
  EXPECT_FALSE(parkings[1].empty());

  // Giving the terminal back ends below the frame with the attributes reset.
  core.GiveBack();
  for (size_t i = 2; i < writes.size(); ++i) screen_model.Apply(writes[i]);
  EXPECT_EQ(screen_model.cursor_row(), 3);
  EXPECT_EQ(screen_model.cursor_column(), 0);
  EXPECT_EQ(writes.back(), "\x1b[0m");
}

}  // namespace
