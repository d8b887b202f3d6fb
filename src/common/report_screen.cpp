/*
 * Turns report bytes into console calls: each run of ordinary bytes goes out in one print, and
 * carriage return, line feed, form feed, bell and tab are acted on between runs. The
 * carriage-return flag outlives a single write call, so a CR LF pair split across two writes still
 * ends only one line; clear resets it. The prompt helpers place text on row 25 from column 40,
 * block on the machine's keyboard and blank that row afterwards.
 */
#include "common/report_screen.h"

#include <algorithm>

#include "machine/keys.h"

namespace rw::common {

namespace {

constexpr int kPromptRow = 25;
constexpr int kPromptCol = 40;
constexpr int kTabStop = 8;

}  // namespace

void ReportScreen::write(std::string_view bytes) {
  size_t run = 0;  // start of the printable run not yet shown
  auto flushRun = [&](size_t end) {
    if (end > run) con_->print(bytes.substr(run, end - run));
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto ch = static_cast<uint8_t>(bytes[i]);
    // Read and reset for every byte, so the flag only survives when the very next byte is a line
    // feed.
    const bool wasCarriageReturn = afterCarriageReturn_;
    afterCarriageReturn_ = false;
    switch (ch) {
      case '\r':
        flushRun(i);
        con_->newline();
        afterCarriageReturn_ = true;
        break;
      case '\n':
        flushRun(i);
        if (!wasCarriageReturn) con_->newline();
        break;
      case '\f':
        flushRun(i);
        clear();
        break;
      case '\a':
        flushRun(i);
        con_->machine().beep();
        break;
      case '\t': {
        flushRun(i);
        int col = con_->col();
        // Next stop after the current column, kept within the row: column 1 gives 9 (eight
        // blanks), column 9 gives 17, and the last column gives at least one blank through the max
        // below.
        int next = std::min(((col - 1) / kTabStop + 1) * kTabStop + 1, machine::TextScreen::kCols);
        con_->print(std::string(static_cast<size_t>(std::max(next - col, 1)), ' '));
        break;
      }
      default:
        // Skips the run update below, so this byte stays in the pending run.
        continue;  // part of the run
    }
    run = i + 1;
  }
  flushRun(bytes.size());
}

void ReportScreen::highlight(std::string_view text) {
  const int foreground = con_->foreground();
  con_->color(kHighlightColour);
  write(text);
  con_->color(foreground);
}

void ReportScreen::clear() {
  con_->cls();
  afterCarriageReturn_ = false;
}

void ReportScreen::prompt(std::string_view text) {
  // Cut to the row: a prompt running past column 80 would scroll the page
  // it is meant to hold.
  con_->locate(kPromptRow, kPromptCol);
  // Keeps kCols - 40 + 1 characters, which ends exactly in the last column when starting at column
  // 40.
  con_->print(text.substr(0, static_cast<size_t>(machine::TextScreen::kCols - kPromptCol + 1)));
}

void ReportScreen::clearBottomRow() {
  auto& screen = con_->screen();
  for (int c = 1; c <= machine::TextScreen::kCols; ++c) screen.put(kPromptRow, c, ' ', con_->attribute());
}

bool ReportScreen::pauseForKey(std::string_view text) {
  prompt(text);
  machine::Key key = con_->machine().waitKey();
  if (key.ch == machine::ascii::kEsc) return false;
  clearBottomRow();
  return true;
}

void ReportScreen::awaitEnter(std::string_view text) {
  prompt(text);
  // Every key other than Enter is read and dropped.
  while (con_->machine().waitKey().ch != machine::ascii::kEnter) {
  }
  clearBottomRow();
}

}  // namespace rw::common
