// What the files of the terminal back end share, and nothing outside them
// uses: the back end's class and the pieces each file provides to the
// others.  The files, one job each:
//   terminal_backend.cpp   taking the terminal over and giving it back
//   terminal_signals.cpp   signal handlers and what they write on the way out
//   terminal_glyphs.cpp    code page 437 glyphs and their fallbacks
//   terminal_look.cpp      colours, cursor styles and the size notice, without a terminal
//   terminal_draw.cpp      putting the screen on the terminal
//   terminal_input.cpp     keys and mouse reports from the terminal's bytes
#pragma once

// Curses' function-like macros (erase, move, clear ...) would clash with
// ordinary member calls; the real functions are all we use.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <signal.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <string>

#include "machine/keydecode.h"
#include "machine/picture.h"
#include "machine/terminal_backend.h"

namespace rw::machine::terminal {

constexpr int kDefaultEscDelayMs = 25;

// --- terminal_signals.cpp ----------------------------------------------------

constexpr std::array<int, 3> kEndingSignals = {SIGHUP, SIGINT, SIGTERM};
constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
using PreviousHandlers = std::array<struct sigaction, kEndingSignals.size() + kFaultSignals.size() + 1>;

// Arms the handlers to put the line settings `saved` back on `fd` (and,
// once setEmergencyBytes has been called, to undo our terminal modes).
void armEmergencyRestore(int fd, const termios& saved);
// The bytes that undo our terminal modes, written by a handler before it
// restores the line settings; safe to call while the handlers are armed.
void setEmergencyBytes(int fd, const std::string& bytes);
// Stops the handlers from touching the terminal (it is ours no more).
void disarmEmergencyRestore();
// The line settings found when the terminal was taken over.
const termios& savedLineSettings();

void installHandlers(PreviousHandlers& previous);
void removeHandlers(const PreviousHandlers& previous);

// A self-pipe whose read end wakes a waiting poll() on a resize; -1 when
// there is none.
int openWakePipe();
void closeWakePipe(int readEnd);
// Takes and clears the "window was resized" flag.
bool takeResized();

// --- terminal_glyphs.cpp -----------------------------------------------------

// How a cp437 byte is put on this terminal: its Unicode glyph when the
// locale can show it in one column, else an alternate-charset line or a
// plain look-alike.
struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;
};
Glyph glyphFor(uint8_t byte);

// --- terminal_backend.cpp ----------------------------------------------------

// A terminfo string capability, "" when the terminal lacks it.
std::string terminfoString(const char* name);
uint64_t steadyMillis();

// --- the back end ------------------------------------------------------------

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(const TerminalOptions& options);
  ~TerminalBackend() override;

  void present(const TextScreen& screen) override;
  std::optional<InputEvent> waitInput(int timeoutMs) override;
  void beep() override;
  void tone(int frequency, int ticks) override;
  uint64_t nowMillis() override { return steadyMillis(); }
  void sleepMillis(uint64_t ms) override;
  bool monochrome() const override { return colours_ == 0; }
  void setMouseTracking(bool on) override;
  void restore() override;
  bool showPicture(const Picture& p) override;
  void endPicture() override;

 private:
  // terminal_backend.cpp
  void openTerminal();
  void setUpColours();
  [[noreturn]] void giveUp(const std::string& why);
  void closeFiles();
  void buildEmergencyBytes();
  void writeRaw(const std::string& bytes);
  // terminal_draw.cpp
  bool checkResize();
  void draw();
  void drawSizeMessage();
  void showCursorStyle(CursorStyle style);
  // terminal_picture.cpp
  int pictureColours() const;
  // terminal_input.cpp
  void addTerminfoKeys();
  void readInput(int waitMs);
  std::optional<InputEvent> takeEvent(const Decoded& d);
  InputEvent placeMouse(InputEvent e) const;

  TerminalOptions options_;
  int escDelayMs_ = kDefaultEscDelayMs;
  int fd_ = -1;             // the terminal, read and written
  bool ownFd_ = false;      // opened /dev/tty ourselves
  FILE* file_ = nullptr;    // the same, for newterm
  SCREEN* term_ = nullptr;
  bool restored_ = false;
  bool hungUp_ = false;
  int colours_ = 0;         // 16, 8 or 0
  int rows_ = 0, cols_ = 0;
  bool tooSmall_ = false;
  bool force_ = true;       // redraw everything at the next present
  TextScreen last_;         // what was last presented, to redraw after a resize
  const TextScreen* lastSource_ = nullptr;
  uint64_t lastGeneration_ = 0;
  std::array<Glyph, 256> glyphs_{};
  KeyDecoder decoder_;
  std::string pending_;     // bytes read but not yet decoded
  uint64_t lastByteAt_ = 0;
  int wakeRead_ = -1;
  bool handlersInstalled_ = false;
  PreviousHandlers previous_{};
  bool mouseWanted_ = false;    // the program has asked for mouse reports
  bool mouseTracking_ = false;  // the terminal has been told to send them
  std::string cursorStyles_;    // Ss: how to set a cursor style ("" when not understood)
  std::string cursorReset_;     // Se: back to the terminal's own style
  int shownStyle_ = -1;         // the CursorStyle last set, -1 none yet
  bool cursorShown_ = false;    // the cursor was visible at the last draw
  PictureMode pictureMode_ = PictureMode::kBlocks;  // how pictures are drawn here
  bool pictureShown_ = false;
};

}  // namespace rw::machine::terminal
