// A picture shown full screen over the text screen (the PC switched to a
// graphics mode for it): plain RGB pixels, and what a terminal needs to
// draw them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::machine {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3, row by row from the top
};

// How a terminal can draw pixels.
enum class PictureMode {
  kBlocks,  // coloured block symbols: every terminal with colours (tmux, the Linux console)
  kSixels,
  kKitty,
  kIterm2,
};

// The mode for the terminal the environment describes (TERM, TERM_PROGRAM,
// TMUX, KITTY_WINDOW_ID ...).  Inside tmux or screen pixels would reach the
// outer terminal uncontrolled, so blocks are drawn there.
PictureMode pictureModeFor(char** environment);

// The bytes that draw `p` scaled to fit `cols` x `rows` cells (keeping its
// proportions on cells twice as high as wide), starting at the cursor's
// cell.  `colours` is 16, 256 or 16777216 (the terminal's colours); the
// environment names the terminal whose image sequences are used.
std::string renderPicture(const Picture& p, int cols, int rows, PictureMode mode, int colours,
                          char** environment = nullptr);

}  // namespace rw::machine
