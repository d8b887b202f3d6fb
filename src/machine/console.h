// The BASIC-like console the programs are written against: LOCATE, COLOR,
// PRINT, CLS, LINE INPUT and timed pauses, on the machine's text screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace rw::machine {

// Text attribute of a colour pair: a foreground of 16 to 31 is that colour
// blinking.
uint8_t textAttribute(int foreground, int background);

// How a number prints: " 5 " or "-5 " when printed as a number, " 5" or
// "-5" when first turned into text.
std::string numberAsPrinted(long long n);
std::string numberAsText(long long n);

class Console {
 public:
  explicit Console(Machine& machine) : m_(machine) {}

  Machine& machine() { return m_; }
  TextScreen& screen() { return m_.screen(); }

  // Cursor position for the next print (1-based; out-of-range values are
  // clamped to the screen).
  void locate(int row, int col);
  int row() const { return m_.screen().cursorRow(); }
  int col() const { return m_.screen().cursorCol(); }

  void color(int foreground, int background);
  void color(int foreground);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  uint8_t attribute() const { return textAttribute(fg_, bg_); }

  // Prints code page 437 text at the cursor in the current colours; the text
  // wraps at column 80 and the screen scrolls past row 25.
  void print(std::string_view text);
  // Prints a number in the number form (" 5 ").
  void printNumber(long long n);
  // Ends the line: the cursor goes to column 1 of the next row.
  void newline();
  // PRINT text and a line end.
  void printLine(std::string_view text = {});

  // Clears the screen in the current background and homes the cursor.
  void cls();

  // Reads a line with echo at the cursor, as LINE INPUT does: printable
  // characters are taken, Backspace removes the last one, Esc clears the
  // line, Enter ends it.  The cursor then moves to the next line.
  std::string lineInput(std::string_view prompt = {}, size_t maxLength = 255);

  void waitSeconds(int seconds) { m_.waitSeconds(seconds); }

 private:
  void putChar(uint8_t ch);
  void lineFeed();

  Machine& m_;
  int fg_ = 7;
  int bg_ = 0;
  bool pendingWrap_ = false;  // the last print filled column 80
};

}  // namespace rw::machine
