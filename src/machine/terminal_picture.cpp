// Pictures in the terminal: drawn over the text screen with libchafa's
// bytes, written past curses, which then repaints the whole text screen
// when the picture ends.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "machine/terminal_internal.h"

namespace rw::machine::terminal {

int TerminalBackend::pictureColours() const {
  const char* colorterm = std::getenv("COLORTERM");
  if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
    return 1 << 24;
  const int n = ::tigetnum(const_cast<char*>("colors"));
  return n >= 256 ? 256 : 16;
}

bool TerminalBackend::showPicture(const Picture& p) {
  if (restored_ || hungUp_) return false;
  checkResize();
  if (tooSmall_) return false;
  const std::string drawn = renderPicture(p, cols_, rows_, pictureMode_, pictureColours(), environ);
  if (drawn.empty()) return false;
  // Home, the terminal's own colours, a clear screen, the cursor hidden.
  writeRaw("\033[0m\033[H\033[2J\033[?25l" + drawn + "\033[0m");
  pictureShown_ = true;
  return true;
}

void TerminalBackend::endPicture() {
  if (!pictureShown_) return;
  pictureShown_ = false;
  if (restored_ || hungUp_) return;
  // Images of the kitty protocol outlive a cleared screen; blocks and sixels
  // go with the repaint.
  if (pictureMode_ == PictureMode::kKitty) writeRaw("\033_Ga=d\033\\");
  writeRaw("\033[0m\033[2J");
  // The picture hid the cursor behind curses' back.
  if (cursorShown_) writeRaw(terminfoString("cnorm"));
  ::clearok(curscr, TRUE);
  force_ = true;
}

}  // namespace rw::machine::terminal
