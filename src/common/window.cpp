/*
 * Draws single-line frames and shadows straight into a text screen, and gives each Window a
 * snapshot of the whole screen taken before anything is drawn. Closing, or destroying the window,
 * restores that snapshot once, so everything drawn since it opened goes, its own frame and shadow
 * included.
 */
#include "common/window.h"

#include <algorithm>

namespace rw::common {
namespace {

constexpr uint8_t kHorizontal = 196, kVertical = 179;
constexpr uint8_t kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217;
// What a shadow leaves of the cells it falls on: their characters, dark grey on black.
constexpr uint8_t kShadowAttribute = 8;

bool onScreen(int row, int col) {
  return row >= 1 && row <= machine::TextScreen::kRows && col >= 1 && col <= machine::TextScreen::kCols;
}

void shade(machine::TextScreen& s, int row, int col) {
  // The cell keeps its character and only its attribute changes; cells off the screen are skipped,
  // so a shadow at the right or bottom edge is simply cut.
  if (onScreen(row, col)) s.put(row, col, s.cell(row, col).ch, kShadowAttribute);
}

}  // namespace

void drawFrame(machine::TextScreen& s, WindowArea a, uint8_t attr) {
  for (int col = a.left + 1; col < a.right; ++col) {
    s.put(a.top, col, kHorizontal, attr);
    s.put(a.bottom, col, kHorizontal, attr);
  }
  for (int row = a.top + 1; row < a.bottom; ++row) {
    s.put(row, a.left, kVertical, attr);
    s.put(row, a.right, kVertical, attr);
  }
  // Corners go last, overwriting the ends of the lines drawn above.
  s.put(a.top, a.left, kTopLeft, attr);
  s.put(a.top, a.right, kTopRight, attr);
  s.put(a.bottom, a.left, kBottomLeft, attr);
  s.put(a.bottom, a.right, kBottomRight, attr);
}

Window::Window(machine::TextScreen& screen, WindowArea area, uint8_t attribute, unsigned look)
    : screen_(screen), area_(area), under_(screen.save()) {
  if (look & kFramed) {
    for (int row = area.top + 1; row < area.bottom; ++row)
      for (int col = area.left + 1; col < area.right; ++col) screen.put(row, col, ' ', attribute);
    drawFrame(screen, area, attribute);
  }
  if (look & kShadow) {
    // For the area {5, 10, 12, 60} this shades columns 61 and 62 on rows 6 to 13, then row 13 from
    // column 12 to 62.
    for (int row = area.top + 1; row <= area.bottom + 1; ++row) {
      shade(screen, row, area.right + 1);
      shade(screen, row, area.right + 2);
    }
    for (int col = area.left + 2; col <= area.right + 2; ++col) shade(screen, area.bottom + 1, col);
  }
}

Window::~Window() { close(); }

void Window::close() {
  // Makes a second close, or the destructor after an explicit close, do nothing.
  if (!open_) return;
  screen_.restore(under_);
  open_ = false;
}

}  // namespace rw::common
