// The screen side of a report: text written to the screen device the way
// the PC's screen takes it (carriage return ends a line, form feed clears,
// bell beeps, tab moves to the next stop), names in the highlight colour,
// and the prompts on the bottom row that hold the report between pages.
#pragma once

#include <string_view>

#include "machine/console.h"

namespace rw::common {

// Bright white: the colour of highlighted names on the screen.
constexpr int kHighlightColour = 15;

class ReportScreen {
 public:
  ReportScreen() = default;
  explicit ReportScreen(machine::Console& console) : con_(&console) {}

  // Writes report text in the console's colours.  A line feed right after a
  // carriage return belongs to the same line end; alone it ends a line too.
  void write(std::string_view bytes);
  // Writes text in the highlight colour, then goes back to the colour it had.
  void highlight(std::string_view text);
  // Clears the screen in the console's colours.
  void clear();

  // Shows `prompt` at row 25, column 40 and waits for a key.  Esc answers
  // false and leaves the prompt standing; any other key clears row 25 and
  // answers true.
  bool pauseForKey(std::string_view prompt);
  // Shows `prompt` at row 25, column 40 and waits for Enter; then clears
  // row 25.
  void awaitEnter(std::string_view prompt);

 private:
  void prompt(std::string_view text);
  void clearBottomRow();

  machine::Console* con_ = nullptr;
  bool afterCarriageReturn_ = false;
};

}  // namespace rw::common
