// Windows put back what they covered, whatever was drawn meanwhile.
#include "common/window.h"

#include <gtest/gtest.h>

namespace rw::common {
namespace {

// Columns first..last of a row, as code page 437 bytes.
std::string cells(const machine::TextScreen& s, int row, int first, int last) {
  std::string out;
  for (int col = first; col <= last; ++col) out += static_cast<char>(s.cell(row, col).ch);
  return out;
}

TEST(Window, DrawsFrameAndShadowAndRestoresTheWholeScreen) {
  machine::TextScreen screen;
  screen.fill('x', 0x17);
  const machine::ScreenImage before = screen.save();
  {
    Window w(screen, {5, 10, 8, 20}, 0x70, kFramedShadow);
    EXPECT_EQ(cells(screen, 5, 10, 20), "\xDA" + std::string(9, '\xC4') + "\xBF");
    EXPECT_EQ(cells(screen, 6, 10, 20), "\xB3" + std::string(9, ' ') + "\xB3");
    EXPECT_EQ(cells(screen, 8, 10, 20), "\xC0" + std::string(9, '\xC4') + "\xD9");
    EXPECT_EQ(screen.cell(6, 21).attr, 8) << "the shadow keeps the character, greyed";
    EXPECT_EQ(screen.cell(6, 21).ch, 'x');
    EXPECT_EQ(screen.cell(9, 12).attr, 8);
    EXPECT_EQ(screen.cell(9, 11).attr, 0x17) << "the shadow starts two columns in";
    EXPECT_EQ(screen.cell(5, 21).attr, 0x17) << "and one row down";
    screen.put(25, 1, 'M', 0x70);  // a message elsewhere goes with the window
  }
  EXPECT_EQ(screen.save(), before);
}

TEST(Window, ClosesOnceAndAShadowAtTheEdgeStaysOnTheScreen) {
  machine::TextScreen screen;
  const machine::ScreenImage before = screen.save();
  Window w(screen, {20, 70, 25, 80}, 0x07, kFramedShadow);
  w.close();
  EXPECT_EQ(screen.save(), before);
  screen.put(1, 1, 'A', 7);
  w.close();  // the destructor and a second close change nothing
  EXPECT_EQ(screen.cell(1, 1).ch, 'A');
}

}  // namespace
}  // namespace rw::common
