/*
 * Keeps the text screen as an array of 2000 character and attribute cells, together with the
 * cursor, its shape and the border colour, and bumps a generation counter on changes so a back end
 * can tell when to redraw. Rows and columns count from 1 and are laid out row by row in the array.
 * save and restore copy the cells to and from the 4000-byte layout of video memory.
 */
#include "machine/screen.h"

#include "machine/cp437.h"

namespace rw::machine {

namespace {
bool inside(int row, int col) {
  return row >= 1 && row <= TextScreen::kRows && col >= 1 && col <= TextScreen::kCols;
}
// Row-major from 1: row 2, column 3 is (1 * 80) + 2 = 82.
size_t index(int row, int col) { return static_cast<size_t>((row - 1) * TextScreen::kCols + (col - 1)); }
}  // namespace

TextScreen::TextScreen() { fill(' ', 7); }

Cell TextScreen::cell(int row, int col) const {
  if (!inside(row, col)) return Cell{};
  return cells_[index(row, col)];
}

void TextScreen::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (!inside(row, col)) return;
  cells_[index(row, col)] = Cell{ch, attr};
  // The generation moves on every put, even one that writes the value the cell already holds.
  ++generation_;
}

void TextScreen::fill(uint8_t ch, uint8_t attr) {
  cells_.fill(Cell{ch, attr});
  ++generation_;
}

// Only top is raised to 1 and bottom lowered to 25; with top 3 and bottom 5, rows 4 and 5 move up
// to 3 and 4 and row 5 is blanked.
void TextScreen::scrollUp(int top, int bottom, uint8_t attr) {
  if (top < 1) top = 1;
  if (bottom > kRows) bottom = kRows;
  for (int r = top; r < bottom; ++r)
    for (int c = 1; c <= kCols; ++c) cells_[index(r, c)] = cells_[index(r + 1, c)];
  for (int c = 1; c <= kCols; ++c) cells_[index(bottom, c)] = Cell{' ', attr};
  ++generation_;
}

void TextScreen::setCursor(int row, int col) {
  if (row < 1) row = 1;
  if (row > kRows) row = kRows;
  if (col < 1) col = 1;
  if (col > kCols) col = kCols;
  // Only a real change counts: programs set the cursor again at every key
  // poll, and a back end redraws on every new generation.
  if (row == cursorRow_ && col == cursorCol_) return;
  cursorRow_ = row;
  cursorCol_ = col;
  ++generation_;
}

void TextScreen::setCursorShape(int start, int end) {
  if (start == cursorStart_ && end == cursorEnd_) return;
  cursorStart_ = start;
  cursorEnd_ = end;
  ++generation_;
}

void TextScreen::setCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  ++generation_;
}

// Unlike the cursor setters, this counts a change even when the colour stays the same.
void TextScreen::setBorder(uint8_t colour) {
  border_ = colour;
  ++generation_;
}

ScreenImage TextScreen::save() const {
  ScreenImage image{};
  for (size_t i = 0; i < cells_.size(); ++i) {
    // Cell i fills bytes 2i and 2i+1: row 1, column 2 is cell 1, bytes 2 and 3.
    image[2 * i] = cells_[i].ch;
    image[2 * i + 1] = cells_[i].attr;
  }
  return image;
}

void TextScreen::restore(const ScreenImage& image) {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = Cell{image[2 * i], image[2 * i + 1]};
  ++generation_;
}

std::string TextScreen::rowText(int row) const {
  std::string out;
  for (int c = 1; c <= kCols; ++c) appendUtf8(out, cp437ToUnicode(cell(row, c).ch));
  return out;
}

std::string TextScreen::text() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    out += rowText(r);
    out += '\n';
  }
  return out;
}

std::array<uint8_t, TextScreen::kCols> TextScreen::rowAttributes(int row) const {
  std::array<uint8_t, kCols> a{};
  for (int c = 1; c <= kCols; ++c) a[static_cast<size_t>(c - 1)] = cell(row, c).attr;
  return a;
}

}  // namespace rw::machine
