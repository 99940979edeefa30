/*
 * Finds out how much colour the terminal can show and wraps text in the matching escape sequences.
 * Detect picks a profile from the terminal test and two environment values, and Current keeps its
 * answer for the process. Painting goes through ForegroundSequence, which checks the palette
 * number and, for 16-colour terminals, has NearestBasic replace it by the closest basic colour. An
 * empty sequence means no colour, and the painting functions then give the text back without any
 * escape codes.
 */
#include "colour/colour.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "sys/ascii.hpp"

namespace colour {
namespace {

struct Rgb {
  int r, g, b;
};

struct Lab {
  double l, a, b;
};

// Colours 0 to 15 as the common xterm 256-colour chart gives them.
constexpr std::array<Rgb, 16> kBasic = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

// `number` must be 0 to 255, as it becomes an array index. ForegroundSequence checks this; a
// direct caller of NearestBasic has to see to it.
Rgb PaletteRgb(int number) {
  if (number < 16) {
    return kBasic[static_cast<size_t>(number)];
  }
  if (number < 232) {
    // The 6x6x6 cube.
    constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
    // The offset is read as three base-6 digits: 205 gives 189, digits 5, 1 and 3, hence 255, 95,
    // 175.
    int n = number - 16;
    return {levels[static_cast<size_t>(n / 36)], levels[static_cast<size_t>(n / 6 % 6)],
            levels[static_cast<size_t>(n % 6)]};
  }
  // The grey ramp runs from 8 at 232 to 238 at 255.
  int grey = 8 + 10 * (number - 232);
  return {grey, grey, grey};
}

// Undoes the sRGB gamma, as the matrix in ToLab needs linear light.
double Linear(int channel) {
  double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// sRGB to CIE L*a*b* under the D65 white point.
Lab ToLab(Rgb rgb) {
  double r = Linear(rgb.r), g = Linear(rgb.g), b = Linear(rgb.b);
  double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / 1.00000;
  double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  auto f = [](double t) {
    constexpr double delta = 6.0 / 29.0;
    // Near zero a straight line replaces the cube root. Black gives 4/29 on all three axes, so its
    // lightness is 116 * 4/29 - 16 = 0.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
  };
  double fx = f(x), fy = f(y), fz = f(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// An unset variable reads as empty. The view points into the environment and must not be kept
// across a change to it.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

Profile Detect(bool is_tty, std::string_view colorterm, std::string_view term) {
  if (!is_tty) {
    return Profile::None;
  }
  std::string ct = sys::AsciiLower(colorterm);
  if (ct == "yes" || ct == "true") {
    return Profile::Ansi256;
  }
  // A longer name such as "screen-256color" is held back from true colour and goes on to the TERM
  // tests, which give Ansi256; plain "screen" passes.
  if ((ct == "24bit" || ct == "truecolor") &&
      !(term.starts_with("screen") && term.size() > std::string_view("screen").size())) {
    return Profile::TrueColor;
  }
  // Must precede the test for "color", which every name with "256color" would also meet.
  if (term.find("256color") != std::string_view::npos) {
    return Profile::Ansi256;
  }
  if (term.find("color") != std::string_view::npos) {
    return Profile::Ansi16;
  }
  return Profile::None;
}

Profile Current() {
  // Worked out once, so later changes to the environment or to standard output have no effect.
  static const Profile profile = Detect(::isatty(STDOUT_FILENO) == 1, Env("COLORTERM"), Env("TERM"));
  return profile;
}

int NearestBasic(int number) {
  // Distances are taken in Lab, where they follow perceived difference better than in RGB. Palette
  // 244 is grey 128, the same as basic colour 8, so its distance is 0 and 8 is returned.
  Lab target = ToLab(PaletteRgb(number));
  int best = 0;
  double best_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 16; ++i) {
    Lab c = ToLab(kBasic[static_cast<size_t>(i)]);
    double d = std::hypot(target.l - c.l, target.a - c.a, target.b - c.b);
    if (d < best_distance) {  // strict: the lower index wins a tie
      best = i;
      best_distance = d;
    }
  }
  return best;
}

std::string ForegroundSequence(Profile profile, std::string_view colour) {
  int number = 0;
  auto [end, error] = std::from_chars(colour.data(), colour.data() + colour.size(), number);
  // The whole text must be a number from 0 to 255: "", "12a", "+5" and " 5" all give no sequence.
  if (profile == Profile::None || error != std::errc() || end != colour.data() + colour.size() || number < 0 ||
      number > 255) {
    return {};
  }
  if (profile == Profile::Ansi16) {
    int basic = NearestBasic(number);
    // Basic 0 to 7 map to 30 to 37, and the bright 8 to 15 to 90 to 97: palette 244 becomes 8,
    // then "90".
    return std::to_string(basic < 8 ? 30 + basic : 90 + (basic - 8));
  }
  // Ansi256 and TrueColor share this form, since colours come as palette numbers.
  return "38;5;" + std::to_string(number);
}

namespace {

// Resets all attributes, not just the colour, so styling begun before a painted text ends with it.
constexpr std::string_view kReset = "\x1b[0m";

std::string Painted(std::string_view open, std::string_view text) {
  std::string out;
  out.reserve(open.size() + text.size() + kReset.size());
  out.append(open).append(text).append(kReset);
  return out;
}

}  // namespace

// Painted straight away, without making a painter: screens paint parts of
// every frame this way.
void AppendPainted(std::string& out, Profile profile, std::string_view text, std::string_view colour) {
  std::string sequence = ForegroundSequence(profile, colour);
  if (sequence.empty()) {
    out.append(text);
    return;
  }
  out.append("\x1b[").append(sequence).append("m").append(text).append(kReset);
}

std::string Paint(Profile profile, std::string_view text, std::string_view colour) {
  std::string out;
  AppendPainted(out, profile, text, colour);
  return out;
}

Painter MakePainter(std::string_view colour, Profile profile) {
  std::string sequence = ForegroundSequence(profile, colour);
  if (sequence.empty()) {
    return [](std::string_view text) { return std::string(text); };
  }
  // The painter owns its opening sequence, so it may outlive the `colour` view it was made from.
  return [open = "\x1b[" + sequence + "m"](std::string_view text) { return Painted(open, text); };
}

}  // namespace colour
