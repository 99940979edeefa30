/*
 * Checks how a colour profile is chosen and how palette numbers turn into terminal escape
 * sequences under each profile. Detect receives the terminal flag and both variables as arguments,
 * so each row states its whole situation. A profile then goes to ForegroundSequence, which gives
 * the bare parameters such as 38;5;205, and to Paint and MakePainter, which put them around a
 * text. A colour that is no palette number has to leave the text as it was on both painting paths.
 */
#include "colour/colour.hpp"

#include <gtest/gtest.h>

namespace {

using colour::Profile;

TEST(ColourTest, DetectsTheProfileFromTerminalAndVariables) {
  struct Case {
    bool tty;
    const char* colorterm;
    const char* term;
    Profile want;
  } cases[] = {
      {false, "truecolor", "xterm-256color", Profile::None},
      {true, "TrueColor", "xterm", Profile::TrueColor},
      {true, "24bit", "screen", Profile::TrueColor},
      {true, "truecolor", "screen-256color", Profile::Ansi256},  // tmux and screen: no true colour
      {true, "truecolor", "screen.xterm", Profile::None},
      {true, "YES", "dumb", Profile::Ansi256},
      {true, "true", "", Profile::Ansi256},
      {true, "", "xterm-256color", Profile::Ansi256},
      {true, "", "xterm-color", Profile::Ansi16},
      {true, "", "XTERM-COLOR", Profile::None},  // TERM is taken exactly as written
      {true, "", "xterm", Profile::None},
      {true, "", "", Profile::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour::Detect(c.tty, c.colorterm, c.term), c.want)
        << c.tty << " COLORTERM=" << c.colorterm << " TERM=" << c.term;
  }
}

TEST(ColourTest, PaletteNumbersInUseGiveTheirSequences) {
  struct Case {
    const char* colour;
    // Basic colours 0 to 7 have the codes 30 to 37, and 8 to 15 have 90 to 97: 205 gives 35, which
    // is basic 5, and 79 gives 96, which is basic 14.
    const char* ansi16;
  } cases[] = {{"205", "35"}, {"212", "35"}, {"240", "90"}, {"241", "90"}, {"236", "30"}, {"79", "96"}};
  for (const Case& c : cases) {
    EXPECT_EQ(colour::ForegroundSequence(Profile::Ansi16, c.colour), c.ansi16) << c.colour;
    EXPECT_EQ(colour::ForegroundSequence(Profile::Ansi256, c.colour), std::string("38;5;") + c.colour);
    // TrueColor expects the 256-colour form too, since the colour is given as a palette index and
    // not as RGB parts.
    EXPECT_EQ(colour::ForegroundSequence(Profile::TrueColor, c.colour), std::string("38;5;") + c.colour);
    EXPECT_EQ(colour::ForegroundSequence(Profile::None, c.colour), "");
  }
}

TEST(ColourTest, WhatIsNoPaletteNumberGivesNoColour) {
  const char* const not_numbers[] = {"-1", "12abc", "205 ", " 205", "+5", "256", "1000", "", "x", "0x10"};
  for (const char* colour : not_numbers) {
    for (Profile profile : {Profile::Ansi16, Profile::Ansi256, Profile::TrueColor}) {
      EXPECT_EQ(colour::ForegroundSequence(profile, colour), "") << "'" << colour << "'";
      EXPECT_EQ(colour::Paint(profile, "x", colour), "x") << "'" << colour << "'";
      EXPECT_EQ(colour::MakePainter(colour, profile)("x"), "x") << "'" << colour << "'";
    }
  }
  // The ends of the palette are numbers like any other.
  EXPECT_EQ(colour::ForegroundSequence(Profile::Ansi256, "0"), "38;5;0");
  EXPECT_EQ(colour::ForegroundSequence(Profile::TrueColor, "255"), "38;5;255");
  // Index 255 is the grey (238,238,238), closer to basic 15 than to basic 7 at 192 per channel, so
  // the code is 90 + 7 = 97.
  EXPECT_EQ(colour::ForegroundSequence(Profile::Ansi16, "255"), "97");
}

TEST(ColourTest, BasicColoursMapToThemselvesAndTiesGoToTheLowerIndex) {
  for (int n = 0; n < 16; ++n) EXPECT_EQ(colour::NearestBasic(n), n);
  // 244 is (128,128,128), the same as basic 8: the cube and grey ramp never
  // beat an exact match, and 8 wins over nothing lower that is equal.
  EXPECT_EQ(colour::NearestBasic(244), 8);
  // 16 and 231 are the black and white corners of the colour cube, equal to basic 0 and 15.
  EXPECT_EQ(colour::NearestBasic(16), 0);
  EXPECT_EQ(colour::NearestBasic(231), 15);
}

TEST(ColourTest, PaintWrapsTheTextOrLeavesItUnchanged) {
  EXPECT_EQ(colour::Paint(Profile::Ansi256, "Submit", "205"), "\x1b[38;5;205mSubmit\x1b[0m");
  EXPECT_EQ(colour::Paint(Profile::Ansi16, "x", "79"), "\x1b[96mx\x1b[0m");
  EXPECT_EQ(colour::Paint(Profile::None, "x", "79"), "x");
  // Empty text still gets both sequences; only the profile None or an unusable colour leaves them
  // out.
  EXPECT_EQ(colour::Paint(Profile::Ansi256, "", "241"), "\x1b[38;5;241m\x1b[0m");
  auto subtle = colour::MakePainter("241", Profile::Ansi16);
  EXPECT_EQ(subtle("a\nb"), "\x1b[90ma\nb\x1b[0m");
}

}  // namespace
