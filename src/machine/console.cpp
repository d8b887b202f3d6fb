/*
 * Writes text onto the machine's text screen at a cursor in the current colours, wrapping and
 * scrolling, and reads a line from the keyboard. Every character goes through putChar, which
 * delays the wrap after the last column until another character is printed; locate, newline and
 * cls cancel that pending wrap.
 */
#include "machine/console.h"

namespace rw::machine {

// Foregrounds 16 to 31 set the attribute's top bit by adding 8 to the background: foreground 20 on
// background 1 gives 9·16 + 4 = 148.
uint8_t textAttribute(int foreground, int background) {
  foreground &= 31;
  background &= 15;
  if (foreground > 15) return static_cast<uint8_t>(((background + 8) * 16 + (foreground - 16)) & 0xFF);
  return static_cast<uint8_t>((background * 16 + foreground) & 0xFF);
}

// A blank stands where a minus would, so 5 becomes ' 5' and -5 becomes '-5'; numberAsPrinted adds
// a trailing blank, giving ' 5 '.
std::string numberAsText(long long n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string numberAsPrinted(long long n) { return numberAsText(n) + " "; }

void Console::locate(int row, int col) {
  pendingWrap_ = false;
  m_.screen().setCursor(row, col);
}

void Console::color(int foreground, int background) {
  fg_ = foreground;
  bg_ = background;
}

void Console::color(int foreground) { fg_ = foreground; }

void Console::lineFeed() {
  auto& s = m_.screen();
  if (s.cursorRow() >= TextScreen::kRows) {
    s.scrollUp(1, TextScreen::kRows, attribute());
    s.setCursor(TextScreen::kRows, 1);
  } else {
    s.setCursor(s.cursorRow() + 1, 1);
  }
}

void Console::putChar(uint8_t ch) {
  auto& s = m_.screen();
  // Writing in the last column leaves the cursor there, so a full line does not scroll until more
  // text follows.
  if (pendingWrap_) {
    pendingWrap_ = false;
    lineFeed();
  }
  int r = s.cursorRow(), c = s.cursorCol();
  s.put(r, c, ch, attribute());
  if (c >= TextScreen::kCols) {
    pendingWrap_ = true;
  } else {
    s.setCursor(r, c + 1);
  }
}

void Console::print(std::string_view text) {
  for (char ch : text) putChar(static_cast<uint8_t>(ch));
}

void Console::printNumber(long long n) { print(numberAsPrinted(n)); }

void Console::newline() {
  pendingWrap_ = false;
  lineFeed();
}

void Console::printLine(std::string_view text) {
  print(text);
  newline();
}

void Console::cls() {
  pendingWrap_ = false;
  m_.screen().fill(' ', textAttribute(fg_ & 15, bg_));
  m_.screen().setCursor(1, 1);
}

std::string Console::lineInput(std::string_view prompt, size_t maxLength) {
  print(prompt);
  auto& s = m_.screen();
  bool wasVisible = s.cursorVisible();
  s.setCursorVisible(true);
  std::string text;
  int startRow = s.cursorRow(), startCol = s.cursorCol();
  // Reprints the text from its start and blanks as many cells as it shrank by, then puts the
  // cursor and the pending wrap back to just after the text.
  auto redraw = [&](size_t oldLength) {
    locate(startRow, startCol);
    print(text);
    int r = s.cursorRow(), c = s.cursorCol();
    bool wrap = pendingWrap_;
    for (size_t i = text.size(); i < oldLength; ++i) print(" ");
    s.setCursor(r, c);
    pendingWrap_ = wrap;
  };
  while (true) {
    Key k = m_.waitKey();
    if (k.isExtended()) continue;
    if (k.ch == ascii::kEnter) break;
    size_t old = text.size();
    if (k.ch == ascii::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (k.ch == ascii::kEsc) {
      text.clear();
    } else if (k.ch >= 32 && text.size() < maxLength) {
      text.push_back(static_cast<char>(k.ch));
    } else {
      continue;
    }
    redraw(old);
  }
  s.setCursorVisible(wasVisible);
  newline();
  return text;
}

}  // namespace rw::machine
