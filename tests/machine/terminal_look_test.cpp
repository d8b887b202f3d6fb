// The parts of the terminal back end that decide what the terminal is
// asked to show: colours of attribute bytes, cursor styles, the screen's
// place in a larger window, the too-small message, the Esc delay setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "machine/terminal_backend.h"

namespace rw::machine {
namespace {

// Curses colour numbers (ANSI order).
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6, kWhite = 7;

TEST(TerminalColours, PcColoursTradeRedAndBlueForCursesNumbers) {
  const int expected[16] = {kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kYellow, kWhite,
                            8 + kBlack, 8 + kBlue, 8 + kGreen, 8 + kCyan, 8 + kRed, 8 + kMagenta,
                            8 + kYellow, 8 + kWhite};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(cursesColour(pc), expected[pc]) << "PC colour " << pc;
}

TEST(TerminalColours, SixteenColourTerminalsShowEveryAttributeWithItsOwnPair) {
  std::set<int> pairs;
  for (int a = 0; a < 128; ++a) {
    TerminalLook look = terminalLook(static_cast<uint8_t>(a), 16);
    EXPECT_EQ(look.fg, cursesColour(a & 15));
    EXPECT_EQ(look.bg, cursesColour((a >> 4) & 7));
    EXPECT_FALSE(look.bold || look.reverse || look.blank || look.underline) << a;
    EXPECT_GE(look.pair, 0);
    EXPECT_LT(look.pair, 128);
    pairs.insert(look.pair);
  }
  EXPECT_EQ(pairs.size(), 128u);
  // Pair 0 cannot be defined, and shows light grey on black: attribute 7 only.
  EXPECT_EQ(terminalLook(0x07, 16).pair, 0);
  TerminalLook yellowOnBlue = terminalLook(0x1E, 16);
  EXPECT_EQ(yellowOnBlue.fg, 8 + kYellow);
  EXPECT_EQ(yellowOnBlue.bg, kBlue);
}

TEST(TerminalColours, EightColourTerminalsShowBrightAsBold) {
  std::set<int> pairs;
  for (int a = 0; a < 128; ++a) {
    TerminalLook look = terminalLook(static_cast<uint8_t>(a), 8);
    EXPECT_EQ(look.fg, cursesColour(a & 7));
    EXPECT_EQ(look.bg, cursesColour((a >> 4) & 7));
    EXPECT_EQ(look.bold, (a & 8) != 0);
    EXPECT_LT(look.pair, 64);
    pairs.insert(look.pair);
  }
  EXPECT_EQ(pairs.size(), 64u);
  EXPECT_EQ(terminalLook(0x07, 8).pair, 0);
  // Dark grey shadows stay legible: bold black, not invisible.
  TerminalLook shadow = terminalLook(0x08, 8);
  EXPECT_TRUE(shadow.bold);
  EXPECT_FALSE(shadow.blank);
}

TEST(TerminalColours, BlinkBitBlinksAtEveryDepth) {
  for (int colours : {16, 8, 0}) {
    EXPECT_TRUE(terminalLook(0x8E, colours).blink) << colours;
    EXPECT_FALSE(terminalLook(0x0E, colours).blink) << colours;
    EXPECT_EQ(terminalLook(0xCE, colours).pair, terminalLook(0x4E, colours).pair) << colours;
  }
}

TEST(TerminalColours, MonochromeFollowsTheMonochromeAdapterAndLightness) {
  struct Row {
    uint8_t attr;
    bool reverse, bold, underline, blank;
  };
  const Row rows[] = {
      {0x07, false, false, false, false},  // normal
      {0x0F, false, true, false, false},   // bright
      {0x70, true, false, false, false},   // reverse (menu bars)
      {0x7F, true, true, false, false},    // bright on reverse
      {0x1E, false, true, false, false},   // light text on a darker background stays normal
      {0x17, false, false, false, false},
      {0x30, true, false, false, false},   // dark text on a lighter background is reverse
      {0x4F, false, true, false, false},
      {0x01, false, false, true, false},   // blue on black underlines
      {0x09, false, true, true, false},
      {0x00, false, false, false, true},   // hidden
      {0x77, true, false, false, true},    // solid bar, no text
      {0x08, false, true, false, false},   // dark grey stays visible
  };
  for (const Row& r : rows) {
    TerminalLook look = terminalLook(r.attr, 0);
    EXPECT_EQ(look.pair, 0);
    EXPECT_EQ(look.reverse, r.reverse) << int(r.attr);
    EXPECT_EQ(look.bold, r.bold) << int(r.attr);
    EXPECT_EQ(look.underline, r.underline) << int(r.attr);
    EXPECT_EQ(look.blank, r.blank) << int(r.attr);
  }
}

TEST(TerminalCursor, ShapesBecomeStylesSoInsertAndOverwriteDiffer) {
  struct Case {
    int start, end;
    CursorStyle style;
  } cases[] = {
      {6, 7, CursorStyle::kUnderline},    // the colour adapter's normal cursor
      {7, 7, CursorStyle::kUnderline},
      {0, 7, CursorStyle::kBlock},        // full height: the usual insert cursor
      {4, 7, CursorStyle::kBlock},        // half height still reads as a block
      {11, 12, CursorStyle::kUnderline},  // monochrome adapter, 14 lines
      {12, 13, CursorStyle::kUnderline},
      {0, 13, CursorStyle::kBlock},
      {0, 1, CursorStyle::kBar},          // short and high up
      {3, 4, CursorStyle::kBar},
      {7, 0, CursorStyle::kBlock},        // start after end wraps round the cell
  };
  for (const auto& c : cases)
    EXPECT_EQ(cursorStyleFor(c.start, c.end), c.style) << c.start << "-" << c.end;
  // The blinking forms of the cursor-style sequence.
  EXPECT_EQ(cursorStyleNumber(CursorStyle::kBlock), 1);
  EXPECT_EQ(cursorStyleNumber(CursorStyle::kUnderline), 3);
  EXPECT_EQ(cursorStyleNumber(CursorStyle::kBar), 5);
}

TEST(TerminalCursor, StylesAreSentOnlyWhereTheTerminalTakesThem) {
  EXPECT_TRUE(understandsCursorStyles("linux", true, false));  // terminfo says so
  EXPECT_TRUE(understandsCursorStyles("screen", false, true));  // tmux passes them on
  for (const char* t : {"xterm", "xterm-256color", "tmux-256color", "rxvt-unicode-256color", "alacritty",
                        "xterm-kitty" , "foot", "wezterm"})
    EXPECT_TRUE(understandsCursorStyles(t, false, false)) << t;
  for (const char* t : {"linux", "screen", "vt100", "dumb", "rxvt", "ansi"})
    EXPECT_FALSE(understandsCursorStyles(t, false, false)) << t;
  EXPECT_FALSE(understandsCursorStyles(nullptr, false, false));
}

TEST(TerminalPlace, TheScreenIsCentredInALargerWindow) {
  struct Case {
    int rows, cols, top, left;
  } cases[] = {
      {25, 80, 0, 0}, {30, 100, 2, 10}, {26, 81, 0, 0}, {27, 83, 1, 1}, {60, 240, 17, 80}, {20, 70, 0, 0},
  };
  for (const auto& c : cases) {
    ScreenPlace at = screenPlace(c.rows, c.cols);
    EXPECT_EQ(at.top, c.top) << c.rows << "x" << c.cols;
    EXPECT_EQ(at.left, c.left) << c.rows << "x" << c.cols;
  }
}

TEST(TerminalSizeMessage, SaysWhatIsNeededAndWhatThereIs) {
  auto lines = sizeMessageLines(70, 20);
  std::string all;
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 68u) << l;
    all += (all.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(all, "Rootwise needs a window of at least 80 x 25 characters. This one is 70 x 20. Please enlarge it.");
}

TEST(TerminalSizeMessage, FitsEvenATinyWindow) {
  for (int cols : {1, 2, 3, 8, 20}) {
    auto lines = sizeMessageLines(cols, 5);
    ASSERT_FALSE(lines.empty());
    size_t width = static_cast<size_t>(std::max(1, cols - 2));
    for (const auto& l : lines) {
      EXPECT_LE(l.size(), width) << cols;
      EXPECT_FALSE(l.empty()) << cols;
    }
  }
}

TEST(TerminalEscDelay, ReadsWholeMillisecondsOrFallsBackTo25) {
  EXPECT_EQ(escDelayFrom(nullptr), 25);
  EXPECT_EQ(escDelayFrom(""), 25);
  EXPECT_EQ(escDelayFrom("0"), 0);
  EXPECT_EQ(escDelayFrom("100"), 100);
  EXPECT_EQ(escDelayFrom("2000"), 2000);
  EXPECT_EQ(escDelayFrom("2001"), 25);
  EXPECT_EQ(escDelayFrom("-5"), 25);
  EXPECT_EQ(escDelayFrom("50ms"), 25);
  EXPECT_EQ(escDelayFrom("fast"), 25);
}

}  // namespace
}  // namespace rw::machine
