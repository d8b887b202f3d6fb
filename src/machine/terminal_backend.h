// The back end that runs the programs in a real text terminal through
// ncursesw: the 80 x 25 screen drawn in the terminal's colours, keys and
// mouse reports decoded from the raw bytes the terminal sends, the bell as
// the speaker.  The terminal is given back as it was found on every way
// out: restore(), the end of the process, a fatal error, SIGINT, SIGTERM,
// SIGHUP.  In a window larger than 80 x 25 the screen is centred; in a
// smaller one a notice asks for a larger window, and keys typed meanwhile
// are dropped (all but Ctrl-C), since the user cannot see what they do.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/backend.h"

namespace rw::machine {

struct TerminalOptions {
  // How long a lone Esc waits for the rest of a key sequence before it
  // counts as the Esc key.  Unset: ROOTWISE_ESC_DELAY, else 25 ms.
  std::optional<int> escDelayMs;
  // Ask the terminal for mouse reports while the program wants them
  // (Backend::setMouseTracking); false never asks.
  bool mouse = true;
};

// There is no terminal to run on (input or output redirected and no
// /dev/tty, or a terminal type terminfo does not know).  what() is a
// sentence for the user.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes over the terminal (alternate screen, raw keys).  Only one terminal
// back end may exist at a time: signal handlers are process-wide.  Throws
// TerminalError.  After restore() it draws nothing more and waitInput()
// reports a hang-up, so a program that goes on by mistake ends instead of
// waiting on a terminal that is no longer ours.
//
// Ends the process itself on SIGHUP, SIGINT and SIGTERM (exit status
// 128 + signal) after giving the terminal back; Ctrl-C typed at the
// keyboard is not a signal in raw mode but an InputEvent::kInterrupt.
std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions& options = {});

// --- Pieces of the back end that need no terminal, kept apart for tests. ---

// The Esc delay from the value of ROOTWISE_ESC_DELAY (null when unset):
// whole milliseconds 0..2000; anything else gives the 25 ms default.
int escDelayFrom(const char* environmentValue);

// How one attribute byte (bits 0-3 foreground, 4-6 background, 7 blink)
// is shown on a terminal with `colours` colours (16, 8, or 0 for none).
struct TerminalLook {
  int pair = 0;  // colour pair; pair 0 is light grey on black, the terminal's own
  int fg = 7;    // curses colour numbers of that pair
  int bg = 0;
  bool bold = false;       // bright foreground where the terminal has only 8 colours
  bool blink = false;
  bool reverse = false;    // monochrome: a light background
  bool underline = false;  // monochrome: blue on black, as on the monochrome adapter
  bool blank = false;      // monochrome: the character cannot be seen (black on black)
};
TerminalLook terminalLook(uint8_t attribute, int colours);

// Curses colour number of a PC colour 0..15 (red and blue trade places).
int cursesColour(int pcColour);

// The terminal's cursor styles (DECSCUSR), which stand for the PC's cursor
// shapes: overwrite and insert mode must look different, as they did.
enum class CursorStyle { kBlock, kUnderline, kBar };

// The style of a cursor shape given as the adapter's start and end scan
// lines: a full- or half-height shape is a block, a short one low in the
// cell an underline, a short one higher up a bar.
CursorStyle cursorStyleFor(int startLine, int endLine);

// The style's number in the cursor-style sequence `CSI n SP q` (the
// blinking forms, as the PC's cursor blinked).
int cursorStyleNumber(CursorStyle style);

// Whether to send cursor styles at all: when terminfo has the Ss
// capability, inside tmux (which passes them on), or for a terminal type
// of a family known to take them.  Elsewhere an unknown sequence could
// show as garbage.
bool understandsCursorStyles(const char* term, bool hasStyleCapability, bool insideTmux);

// Where the 80 x 25 screen sits in a window of rows x cols: centred when
// the window is larger (0-based offsets of its top-left cell).
struct ScreenPlace {
  int top = 0;
  int left = 0;
};
ScreenPlace screenPlace(int rows, int cols);

// The lines shown, centred, when the terminal is smaller than the screen,
// wrapped to fit `cols` (each line at most cols - 2 wide, at least 1).
std::vector<std::string> sizeMessageLines(int cols, int rows);

}  // namespace rw::machine
