// The back end that runs the programs in a real text terminal through
// ncursesw: the 80 x 25 screen drawn in the terminal's colours, keys and
// mouse reports decoded from the raw bytes the terminal sends, the bell as
// the speaker.  The terminal is given back as it was found on every way
// out: restore(), the end of the process, a fatal error, SIGINT, SIGTERM,
// SIGHUP.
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
  // Ask the terminal for mouse reports.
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

// The lines shown, centred, when the terminal is smaller than the screen,
// wrapped to fit `cols` (each line at most cols - 2 wide, at least 1).
std::vector<std::string> sizeMessageLines(int cols, int rows);

}  // namespace rw::machine
