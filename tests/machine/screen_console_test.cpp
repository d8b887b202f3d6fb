// The text screen and the BASIC-like console on top of it.
#include <gtest/gtest.h>

#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/scripted_backend.h"

namespace rw::machine {
namespace {

// start must be called before anything else; the Machine owns the back end, and backend is a raw
// pointer to it that stays valid while machine lives.
struct ConsoleFixture : ::testing::Test {
  ScriptedBackend* backend = nullptr;
  std::unique_ptr<Machine> machine;
  std::unique_ptr<Console> con;
  void start(std::string_view keys = {}) {
    auto b = std::make_unique<ScriptedBackend>(keys);
    backend = b.get();
    machine = std::make_unique<Machine>(std::move(b));
    con = std::make_unique<Console>(*machine);
  }
  // Rows are numbered from 1.
  std::string row(int r) { return machine->screen().rowText(r); }
};

TEST(Cp437, EveryByteSurvivesTheRoundTripThroughUnicode) {
  // Byte 0 is left out of the round trip.
  for (int b = 1; b < 256; ++b) {
    auto back = unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
  bool lossy = false;
  // lossy is set when a character has no code page 437 form and is written as ? instead.
  EXPECT_EQ(utf8ToCp437("Zoë Ærø ½", &lossy), "Zo\x89 \x92r? \xAB");
  EXPECT_TRUE(lossy);  // ø has no code page 437 form
}

TEST(TextAttribute, BlinkingForegroundsSetTheHighBit) {
  EXPECT_EQ(textAttribute(7, 0), 7);
  EXPECT_EQ(textAttribute(15, 1), 0x1F);
  // 20 is 16 + 4: the 16 becomes the blink bit 80h, so the result is 80h + 10h for the blue
  // background + 4.
  EXPECT_EQ(textAttribute(20, 1), (1 + 8) * 16 + 4);  // red blinking on blue
  // A printed number has a sign place, blank when positive, and a trailing blank; numberAsText
  // keeps the sign place but drops the trailing blank.
  EXPECT_EQ(numberAsPrinted(5), " 5 ");
  EXPECT_EQ(numberAsPrinted(-12), "-12 ");
  EXPECT_EQ(numberAsText(986), " 986");
  EXPECT_EQ(numberAsText(-1), "-1");
}

TEST(TextScreen, SaveAndRestoreCarryAll4000Bytes) {
  TextScreen s;
  s.put(1, 1, 0xC9, 0x1F);
  s.put(25, 80, 'x', 0x8C);
  ScreenImage image = s.save();
  EXPECT_EQ(image[0], 0xC9);
  EXPECT_EQ(image[1], 0x1F);
  // Two bytes per cell, character then attribute, row by row: cell (25,80) starts at ((25−1)·80 +
  // 79)·2 = 3998.
  EXPECT_EQ(image[3998], 'x');
  EXPECT_EQ(image[3999], 0x8C);
  s.fill(' ', 7);
  s.restore(image);
  EXPECT_EQ(s.cell(25, 80), (Cell{'x', 0x8C}));
  EXPECT_EQ(s.cell(0, 5), (Cell{' ', 7}));  // outside reads as blank
  s.put(26, 1, 'z', 7);                     // outside writes are ignored
  EXPECT_EQ(s.save(), image);
}

TEST_F(ConsoleFixture, PrintWrapsAtColumn80AndScrollsPastRow25) {
  start();
  con->color(14, 1);
  // From column 75 six characters fill the row; the seventh scrolls the screen, lifting them to
  // row 24, so gh lands on row 25 and the cursor ends at column 3.
  con->locate(25, 75);
  con->print("abcdefgh");
  EXPECT_EQ(row(24).substr(74), "abcdef");
  EXPECT_EQ(row(25).substr(0, 2), "gh");
  // Yellow 14 on blue 1 gives 1·16 + 14 = 1Eh.
  EXPECT_EQ(machine->screen().cell(25, 1).attr, 0x1E);
  EXPECT_EQ(con->col(), 3);
}

TEST_F(ConsoleFixture, AFullRowThenALineEndMovesDownOnlyOnce) {
  start();
  con->locate(3, 1);
  con->print(std::string(80, '='));
  // After 80 characters the cursor waits at the row's end, so the newline reaches row 4, not 5.
  con->newline();
  EXPECT_EQ(con->row(), 4);
  EXPECT_EQ(con->col(), 1);
}

TEST_F(ConsoleFixture, NumbersPrintWithTheirBlanks) {
  start();
  con->locate(2, 1);
  con->print("Count");
  con->printNumber(42);
  con->print("|");
  EXPECT_EQ(row(2).substr(0, 10), "Count 42 |");
}

TEST_F(ConsoleFixture, LineInputEchoesEditsAndEnds) {
  // c is erased and Left is ignored, giving abdx; the echo starts at column 10 after the prompt,
  // and Enter moves to the next row.
  start("abc{Backspace}d{Left}x{Enter}");
  con->locate(5, 10);
  std::string got = con->lineInput("? ");
  EXPECT_EQ(got, "abdx");  // extended keys are ignored by a plain line input
  EXPECT_EQ(row(5).substr(9, 8), "? abdx  ");
  EXPECT_EQ(con->row(), 6);
}

TEST_F(ConsoleFixture, EscClearsTheLineBeingTyped) {
  start("wrong{Esc}right{Enter}");
  EXPECT_EQ(con->lineInput(), "right");
}

TEST_F(ConsoleFixture, ClsFillsWithTheBackgroundAndHomesTheCursor) {
  start();
  con->color(20, 1);  // blinking foreground does not blink the blanks
  con->locate(10, 10);
  con->cls();
  // The blanks take 14h, foreground 4 on background 1 without the blink bit.
  EXPECT_EQ(machine->screen().cell(25, 80), (Cell{' ', 0x14}));
  EXPECT_EQ(con->row(), 1);
  EXPECT_EQ(con->col(), 1);
}

}  // namespace
}  // namespace rw::machine
