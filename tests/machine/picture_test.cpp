// Pictures for the terminal: the drawing mode each terminal gets, and the
// bytes that draw a picture in coloured blocks.
#include "machine/picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw::machine {
namespace {

TEST(PictureMode, TerminalsThatPassBytesOnOrHaveNoPixelsGetBlocks) {
  struct Case {
    std::vector<std::string> env;
    PictureMode mode;
  } cases[] = {
      {{"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0"}, PictureMode::kBlocks},
      {{"TERM=screen-256color"}, PictureMode::kBlocks},
      {{"TERM=tmux-256color"}, PictureMode::kBlocks},
      {{"TERM=linux"}, PictureMode::kBlocks},
      {{"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"}, PictureMode::kKitty},
  };
  for (const Case& c : cases) {
    // pictureModeFor reads a nullptr-terminated array of "NAME=value" pointers, laid out as
    // environ is; the pointers borrow each Case's strings, which live past the call.
    std::vector<char*> env;
    for (const std::string& e : c.env) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    // The first variable of the case labels the failure message.
    EXPECT_EQ(pictureModeFor(env.data()), c.mode) << c.env.front();
  }
}

TEST(RenderPicture, BlocksInTheTerminalsColoursWithinTheScreen) {
  Picture p;
  p.width = 16;
  p.height = 8;
  // A 16 by 8 picture at three bytes per pixel, 384 bytes in all: the left 8 columns pure red
  // (255,0,0), the right 8 pure blue (0,0,255).
  for (int i = 0; i < p.width * p.height; ++i) {
    const bool left = i % p.width < 8;
    p.rgb.insert(p.rgb.end(), {static_cast<uint8_t>(left ? 255 : 0), 0, static_cast<uint8_t>(left ? 0 : 255)});
  }
  const std::string bytes = renderPicture(p, 80, 25, PictureMode::kBlocks, 256);
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.find("\033[38;5;"), std::string::npos) << "256-colour foregrounds";
  EXPECT_EQ(bytes.find("\033P"), std::string::npos) << "no sixels";
  // Counting starts at 1 because n newlines end n+1 lines, so at most 24 newlines fit a 25-row
  // screen.
  size_t lines = 1;
  for (char c : bytes) lines += c == '\n';
  EXPECT_LE(lines, 25u);

  Picture broken = p;
  // One byte short leaves 383 bytes against 16 × 8 × 3 = 384, so nothing is drawn.
  broken.rgb.pop_back();
  EXPECT_EQ(renderPicture(broken, 80, 25, PictureMode::kBlocks, 256), "") << "pixels that do not match the size";
  // A screen of zero columns also draws nothing.
  EXPECT_EQ(renderPicture(p, 0, 25, PictureMode::kBlocks, 256), "");
}

}  // namespace
}  // namespace rw::machine
