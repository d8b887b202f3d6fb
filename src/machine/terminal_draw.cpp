// Putting the PC's screen on the terminal: the 80 x 25 cells centred in
// the window with the border colour around them, the cursor in its place
// and style, or the notice that the window is too small; and noticing
// that the window's size changed.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "machine/terminal_internal.h"

namespace rw::machine::terminal {

bool TerminalBackend::checkResize() {
  takeResized();
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  if (ws.ws_row == rows_ && ws.ws_col == cols_) return false;
  rows_ = ws.ws_row;
  cols_ = ws.ws_col;
  ::resizeterm(rows_, cols_);
  tooSmall_ = rows_ < TextScreen::kRows || cols_ < TextScreen::kCols;
  buildEmergencyBytes();
  force_ = true;
  ::clearok(curscr, TRUE);
  return true;
}

void TerminalBackend::present(const TextScreen& screen) {
  if (restored_ || hungUp_) return;
  checkResize();
  bool changed = force_ || &screen != lastSource_ || screen.generation() != lastGeneration_;
  if (!changed) return;
  last_ = screen;
  lastSource_ = &screen;
  lastGeneration_ = screen.generation();
  draw();
}

void TerminalBackend::draw() {
  force_ = false;
  if (tooSmall_) {
    drawSizeMessage();
    return;
  }
  const ScreenPlace at = screenPlace(rows_, cols_);
  cchar_t cc;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      Cell cell = last_.cell(r, c);
      TerminalLook look = terminalLook(cell.attr, colours_);
      attr_t a = A_NORMAL;
      if (look.bold) a |= A_BOLD;
      if (look.blink) a |= A_BLINK;
      if (look.reverse) a |= A_REVERSE;
      if (look.underline) a |= A_UNDERLINE;
      Glyph g = look.blank ? Glyph{L' ', A_NORMAL} : glyphs_[cell.ch];
      wchar_t text[2] = {g.ch, 0};
      ::setcchar(&cc, text, a | g.attrs, static_cast<short>(look.pair), nullptr);
      // The window's bottom-right cell reports ERR yet is drawn.
      ::mvwadd_wch(stdscr, at.top + r - 1, at.left + c - 1, &cc);
    }
  }
  // Around the PC's screen: the border (overscan) colour, as the adapter showed it.
  if (rows_ > TextScreen::kRows || cols_ > TextScreen::kCols) {
    TerminalLook look = terminalLook(static_cast<uint8_t>((last_.border() & 7) << 4 | 7), colours_);
    wchar_t blank[2] = {L' ', 0};
    ::setcchar(&cc, blank, look.reverse ? A_REVERSE : A_NORMAL, static_cast<short>(look.pair), nullptr);
    for (int r = 0; r < rows_; ++r) {
      bool screenRow = r >= at.top && r < at.top + TextScreen::kRows;
      for (int c = 0; c < cols_; ++c) {
        if (screenRow && c == at.left) c += TextScreen::kCols;
        if (c < cols_) ::mvwadd_wch(stdscr, r, c, &cc);
      }
    }
  }
  int row = last_.cursorRow(), col = last_.cursorCol();
  bool onScreen = row >= 1 && row <= TextScreen::kRows && col >= 1 && col <= TextScreen::kCols;
  bool visible = last_.cursorVisible() && onScreen;
  CursorStyle style = cursorStyleFor(last_.cursorStart(), last_.cursorEnd());
  if (visible) {
    ::wmove(stdscr, at.top + row - 1, at.left + col - 1);
    // Where styles cannot be set, "very visible" is the one difference left.
    ::curs_set(cursorStyles_.empty() && style == CursorStyle::kBlock ? 2 : 1);
  } else {
    ::curs_set(0);
  }
  ::wrefresh(stdscr);
  if (visible) {
    // Showing the cursor again may have reset its blinking: set the style anew.
    if (!cursorShown_) shownStyle_ = -1;
    showCursorStyle(style);
  }
  cursorShown_ = visible;
}

// Sets the terminal's cursor style when it changed; after the refresh, so
// that curses' own cursor strings (which on some terminals reset the
// blinking) come first.
void TerminalBackend::showCursorStyle(CursorStyle style) {
  if (cursorStyles_.empty() || shownStyle_ == static_cast<int>(style)) return;
  if (char* s = ::tiparm(cursorStyles_.c_str(), cursorStyleNumber(style))) {
    writeRaw(s);
    shownStyle_ = static_cast<int>(style);
  }
}

void TerminalBackend::drawSizeMessage() {
  ::werase(stdscr);
  ::wattrset(stdscr, A_NORMAL);
  auto lines = sizeMessageLines(cols_, rows_);
  int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows_; ++i) {
    int left = std::max(0, (cols_ - static_cast<int>(lines[i].size())) / 2);
    ::mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), cols_ - left);
  }
  ::curs_set(0);
  cursorShown_ = false;
  ::wrefresh(stdscr);
}

}  // namespace rw::machine::terminal
