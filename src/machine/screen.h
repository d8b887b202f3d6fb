// The 80 x 25 text screen, held like the adapter's video memory: one
// character byte (code page 437) and one attribute byte per cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rw::machine {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// The bytes of the whole screen as video memory holds them: character,
// attribute, character, attribute ... row by row.
using ScreenImage = std::array<uint8_t, 4000>;

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  TextScreen();

  // Rows and columns count from 1; positions outside the screen are ignored
  // on writes and read as a blank on light grey.
  Cell cell(int row, int col) const;
  void put(int row, int col, uint8_t ch, uint8_t attr);
  void fill(uint8_t ch, uint8_t attr);
  // Moves rows top+1..bottom up by one and blanks the bottom row in `attr`.
  void scrollUp(int top, int bottom, uint8_t attr);

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  void setCursor(int row, int col);
  // Start and end scan lines of the blinking cursor (the adapter's shape).
  void setCursorShape(int start, int end);
  int cursorStart() const { return cursorStart_; }
  int cursorEnd() const { return cursorEnd_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }
  void setBorder(uint8_t colour);
  uint8_t border() const { return border_; }

  ScreenImage save() const;
  void restore(const ScreenImage& image);

  // Row text as UTF-8 (80 glyphs) and the attributes of a row, for tests and dumps.
  std::string rowText(int row) const;
  std::string text() const;  // all 25 rows, each followed by '\n'
  std::array<uint8_t, kCols> rowAttributes(int row) const;

  // Counts every change, so a back end can tell when to redraw.
  uint64_t generation() const { return generation_; }

 private:
  std::array<Cell, kRows * kCols> cells_{};
  int cursorRow_ = 1;
  int cursorCol_ = 1;
  int cursorStart_ = 6;
  int cursorEnd_ = 7;
  bool cursorVisible_ = true;
  uint8_t border_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace rw::machine
