// How the PC's screen is shown on a terminal, decided without one: the
// colours of an attribute byte, the cursor style of a cursor shape, where
// the screen sits in a larger window, and the notice for a smaller one.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "machine/terminal_internal.h"

namespace rw::machine {

int cursesColour(int pc) {
  static constexpr std::array<int, 8> kSwap = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kSwap[pc & 7] + (pc & 8);
}

TerminalLook terminalLook(uint8_t attribute, int colours) {
  TerminalLook look;
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  if (colours >= 16) {
    // Pair 0 cannot be redefined; light grey on black, the commonest
    // attribute, is what it already shows.
    look.pair = bg * 16 + (fg ^ 7);
    look.fg = cursesColour(fg);
    look.bg = cursesColour(bg);
    return look;
  }
  if (colours >= 8) {
    look.pair = bg * 8 + ((fg & 7) ^ 7);
    look.fg = cursesColour(fg & 7);
    look.bg = cursesColour(bg);
    look.bold = (fg & 8) != 0;
    return look;
  }
  // No colour: the monochrome adapter's reading of the attribute (7 normal,
  // 0x70 reverse, 1 underline, bright bold, 0 hidden), widened to colour
  // attributes by lightness: dark text on a lighter background is reverse.
  static constexpr std::array<int, 8> kLightness = {0, 1, 4, 5, 2, 3, 6, 7};
  look.fg = COLOR_WHITE;
  look.bg = COLOR_BLACK;
  bool bright = (fg & 8) != 0;
  look.bold = bright;
  look.reverse = bg != 0 && kLightness[bg] >= kLightness[fg & 7];
  look.underline = bg == 0 && (fg & 7) == 1;
  look.blank = (fg & 7) == bg && !bright;
  return look;
}

CursorStyle cursorStyleFor(int startLine, int endLine) {
  // The adapter's character cell: 8 scan lines on colour adapters, 14 on
  // the monochrome one; a shape reaching further down is on a taller cell.
  int cell = endLine < 8 ? 8 : (endLine < 14 ? 14 : 16);
  // Start after end wraps round on the adapter, drawing the whole cell.
  if (startLine > endLine || startLine < 0) return CursorStyle::kBlock;
  int height = endLine - startLine + 1;
  if (height * 2 >= cell) return CursorStyle::kBlock;          // full or half height
  if (startLine * 2 >= cell) return CursorStyle::kUnderline;   // low and short
  return CursorStyle::kBar;                                    // short, high up
}

int cursorStyleNumber(CursorStyle style) {
  // The blinking forms: the PC's cursor blinked.
  switch (style) {
    case CursorStyle::kBlock: return 1;
    case CursorStyle::kUnderline: return 3;
    case CursorStyle::kBar: return 5;
  }
  return 0;
}

bool understandsCursorStyles(const char* term, bool hasStyleCapability, bool insideTmux) {
  if (hasStyleCapability || insideTmux) return true;
  if (term == nullptr) return false;
  // Terminal families that take the cursor-style sequence though their
  // terminfo entries may not say so.
  static constexpr std::array<std::string_view, 10> kFamilies = {
      "xterm", "tmux", "rxvt-unicode", "alacritty", "kitty", "foot", "wezterm", "vte", "contour", "mintty"};
  std::string_view t(term);
  return std::any_of(kFamilies.begin(), kFamilies.end(),
                     [&](std::string_view f) { return t.substr(0, f.size()) == f; });
}

ScreenPlace screenPlace(int rows, int cols) {
  return ScreenPlace{std::max(0, (rows - TextScreen::kRows) / 2), std::max(0, (cols - TextScreen::kCols) / 2)};
}

std::vector<std::string> sizeMessageLines(int cols, int rows) {
  std::string text = "Rootwise needs a window of at least " + std::to_string(TextScreen::kCols) + " x " +
                     std::to_string(TextScreen::kRows) + " characters. This one is " + std::to_string(cols) +
                     " x " + std::to_string(rows) + ". Please enlarge it.";
  size_t width = static_cast<size_t>(std::max(1, cols - 2));
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = text.find(' ', pos);
    if (next == std::string::npos) next = text.size();
    std::string word = text.substr(pos, next - pos);
    pos = next + 1;
    while (word.size() > width) {  // a word wider than the window is cut
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (line.empty()) line = word;
    else if (line.size() + 1 + word.size() <= width) line += " " + word;
    else lines.push_back(line), line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace rw::machine
