/*
 * Runs the clipboard reader against small shell scripts named like the real tools, with the
 * display variables and PATH set around them. Several scripts print their arguments after a mark
 * of their own, so that the result tells which tool ran and how it was called. The environment and
 * the scripts must be in place before the read, which picks its tool by them. The last test
 * reaches the same reader through a paste command.
 */
#include "widgets/clipboard.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/desktop.hpp"
#include "support/temp_dir.hpp"
#include "widgets/textinput.hpp"

namespace {

using testing_support::Desktop;
using testing_support::FakeTool;
using testing_support::ScopedEnv;

TEST(Clipboard, WaylandToolFirstAndArgumentsPassedWithoutAShell) {
  Desktop desktop;
  FakeTool(desktop.bin, "wl-paste", "printf 'wl:%s' \"$*\"");
  FakeTool(desktop.bin, "xclip", "printf 'x:%s' \"$*\"");
  ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
  ScopedEnv display("DISPLAY", ":0");
  EXPECT_EQ(widgets::ReadClipboard(), "wl:--no-newline");
}

TEST(Clipboard, FallsBackToTheNextToolThatWorks) {
  Desktop desktop;
  ScopedEnv display("DISPLAY", ":0");
  // The first tool must fail by its exit status, and its error text must not end up in the result.
  FakeTool(desktop.bin, "xclip", "echo broken >&2; exit 1");
  FakeTool(desktop.bin, "xsel", "printf 'sel:%s' \"$*\"");
  EXPECT_EQ(widgets::ReadClipboard(), "sel:--clipboard --output");
}

TEST(Clipboard, TextIsMadeValidUtf8) {
  Desktop desktop;
  ScopedEnv display("DISPLAY", ":0");
  // The shell's printf turns the octal escapes into the bytes 9B, FF and C3 A9: two stray bytes,
  // then a whole character.
  FakeTool(desktop.bin, "xclip", "printf 'a\\233b\\377\\303\\251'");
  EXPECT_EQ(widgets::ReadClipboard(), "a\uFFFDb\uFFFD\u00e9");
  // A clipboard beyond the 64 KiB kept, cut inside its last character.
  FakeTool(desktop.bin, "xclip", "printf a; yes \u00e9 | head -n 32768 | tr -d '\\n'");
  // The tool writes 1 + 32768 * 2 = 65537 bytes. The 65536 kept end in the first byte of a
  // character, which is dropped and not replaced, so 65535 remain.
  const std::optional<std::string> cut = widgets::ReadClipboard();
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->size(), 65535u);
  EXPECT_EQ(cut->substr(cut->size() - 2), "\u00e9");
}

TEST(Clipboard, NothingWithoutADisplayOrATool) {
  Desktop desktop;
  FakeTool(desktop.bin, "xclip", "printf text");
  EXPECT_EQ(widgets::ReadClipboard(), std::nullopt) << "no display set";
  // With a display set, the missing tool alone can explain the empty result.
  ScopedEnv display("DISPLAY", ":0");
  ScopedEnv path("PATH", desktop.bin.path() + "/none");
  EXPECT_EQ(widgets::ReadClipboard(), std::nullopt) << "no tool on PATH";
}

TEST(Clipboard, AToolThatHangsIsKilled) {
  Desktop desktop;
  ScopedEnv display("DISPLAY", ":0");
  // exec puts sleep in the shell's place, so that killing the tool ends the sleep itself.
  FakeTool(desktop.bin, "xclip", "exec sleep 30");
  EXPECT_EQ(widgets::ReadClipboard(std::chrono::milliseconds(100)), std::nullopt);
}

TEST(Clipboard, PasteCommandDeliversTheTextForItsInput) {
  Desktop desktop;
  ScopedEnv display("DISPLAY", ":0");
  FakeTool(desktop.bin, "xclip", "printf hello");
  term::Cmd cmd = widgets::PasteCmd(7);
  const auto* task = std::get_if<term::TaskCmd>(&cmd.action);
  ASSERT_NE(task, nullptr);
  // There is no event loop here, so the test runs the task itself.
  term::Msg msg = task->work();
  const auto* paste = msg.As<widgets::PasteMsg>();
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->input, 7);
  EXPECT_EQ(paste->text, "hello");
}

}  // namespace
