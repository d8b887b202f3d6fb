// The text viewer.
//
//   TextBuffer, loading, saving   the 120 lines and the file's bytes
//   Viewer                        the editor: drawing, one step per edited
//                                 line, word wrap, moves, insert and remove
//   showOnly                      the reader for files that do not fit
//   viewTextFile                  the name prompt and its checks
#include "lookup/text_viewer.h"

#include <algorithm>

#include "common/text.h"
#include "common/text_file.h"
#include "common/whole_file.h"
#include "machine/keys.h"

namespace rw::lookup {

using common::blanks;
using common::fitText;
using common::trimRight;

namespace {

// Message numbers for s.msg; the help messages kHelpFirst to kHelpLast go on rows 8 to 12.
constexpr int kTitle = 725, kExplainFirst = 726, kExplainSecond = 727, kHelpFirst = 728, kHelpLast = 732;
constexpr int kNamePrompt = 733, kBadName = 735, kTooBig = 736, kEditorKeys = 737, kSaving = 738;
constexpr int kEndOfFile = 979, kFileLinkPrefix = 345;
constexpr int kStatusRow = 25;
// Lines per reader page: with 24 scrolling rows, the top row keeps the previous page's last line.
constexpr int kReaderPage = 23;
// Where a word is looked for when a typed character runs past the line.
constexpr int kWrapFrom = 55;

// Upper-cases the name and searches from the second character, so letter case is ignored, a name
// starting with .PCX is no picture, and .PCX anywhere later counts, as in A.PCX.TXT.
bool isPictureName(const std::string& name) {
  const std::string upper = common::upperAscii(name);
  const size_t at = upper.find(".PCX", 1);
  return at != std::string::npos;
}

}  // namespace

TextBuffer::TextBuffer() { lines.fill(blanks(kViewerWidth)); }

bool TextBuffer::blank(int line) const { return trimRight(lines[static_cast<size_t>(line)]).empty(); }

// Clears the buffer first, so a refused file leaves it empty. The reader limit of 79 lets a
// 78-character line through and flags longer ones; a longer line or a 121st line means the file is
// too big, and this is checked before the line is stored. An empty file gives lastInUse 1.
Loaded loadTextFile(machine::DosFileSystem& dos, const std::string& dosName, TextBuffer& buffer) {
  buffer = TextBuffer{};
  auto f = dos.open(dosName, machine::OpenMode::kInput);
  if (!f.ok()) return Loaded::kUnreadable;
  common::TextLineReader reader(f.value, kViewerWidth + 1);
  int count = 0;
  while (auto line = reader.next()) {
    if (line->longer || line->text.size() > static_cast<size_t>(kViewerWidth) || count == kViewerLines)
      return Loaded::kTooBig;
    buffer.lines[static_cast<size_t>(++count)] = fitText(line->text, kViewerWidth);
  }
  if (!reader.status().ok()) return Loaded::kUnreadable;
  buffer.lastInUse = std::max(count, 1);
  return Loaded::kEditable;
}

std::string savedText(const TextBuffer& buffer) {
  // One blank line saves as zero bytes, so an empty file saved at once stays empty; otherwise
  // blank lines in range are kept as bare CR LF pairs.
  if (buffer.lastInUse == 1 && buffer.blank(1)) return {};
  std::string out;
  for (int n = 1; n <= buffer.lastInUse; ++n) out += trimRight(buffer.lines[static_cast<size_t>(n)]) + "\r\n";
  return out;
}

machine::DosStatus saveTextFile(machine::DosFileSystem& dos, const std::string& dosName, const TextBuffer& buffer) {
  return common::writeWholeFile(dos, dosName, savedText(buffer));
}

namespace {

// Edits one line at a time: run hands the current line to the field editor and stores the result,
// and the exit code picks the next line and the column col_ for the next edit.
class Viewer {
 public:
  Viewer(session::Session& s, std::string name, TextBuffer& b) : s_(s), name_(std::move(name)), b_(b) {}

  // Edits until F10 saved the file.
  void run();

 private:
  std::string& line(int n) { return b_.lines[static_cast<size_t>(n)]; }
  void drawLine(int n);
  void drawRows();
  // Row 25 in the form colours exchanged, blank.
  void blankStatusRow();
  void drawStatusRow();
  // Moves to line `to` (1..120), scrolling when it leaves the screen.
  void goTo(int to);
  void down(int column);
  void wrap(int ch);
  void pageDown();
  void pageUp();
  void insertLine();
  void removeLine();
  void save();

  session::Session& s_;
  std::string name_;
  TextBuffer& b_;
  int col_ = 2;  // the cursor column the next edit starts at
};

// Lines off screen are skipped, so callers may draw any line. Text starts at screen column 2,
// which makes column 2 the first character for col_.
void Viewer::drawLine(int n) {
  const int row = n - b_.top() + 1;
  if (row < 1 || row > kViewerRows) return;
  s_.con.color(s_.editor.style.fieldFg, s_.editor.style.fieldBg);
  s_.con.locate(row, 2);
  s_.con.print(line(n));
}

void Viewer::drawRows() {
  for (int n = b_.top(); n < b_.top() + kViewerRows; ++n) drawLine(n);
}

void Viewer::blankStatusRow() {
  const common::Options& o = s_.options;
  s_.con.color(o.formB, o.formF);
  s_.con.locate(kStatusRow, 1);
  s_.con.print(blanks(78));
}

void Viewer::drawStatusRow() {
  blankStatusRow();
  s_.con.locate(kStatusRow, 6);
  s_.con.print(name_);
  s_.con.locate(kStatusRow, 33);
  s_.con.print(s_.msg(kEditorKeys));
}

void Viewer::goTo(int to) {
  to = std::clamp(to, 1, kViewerLines);
  const int row = b_.row + (to - b_.current);
  b_.current = to;
  if (row >= 1 && row <= kViewerRows) {
    b_.row = row;
    return;
  }
  b_.row = row < 1 ? 1 : kViewerRows;
  drawRows();
}

void Viewer::down(int column) {
  if (b_.current == kViewerLines) {
    s_.machine.beep();
  } else {
    goTo(b_.current + 1);
  }
  col_ = column;
}

void Viewer::wrap(int ch) {
  if (b_.current == kViewerLines) {
    s_.machine.beep();
    col_ = 2;
    return;
  }
  const int next = b_.current + 1;
  // A space only moves to the next line, with a beep if that line holds text.
  if (ch == ' ') {
    if (!b_.blank(next)) s_.machine.beep();
    goTo(next);
    col_ = 2;
    return;
  }
  const std::string& here = line(b_.current);
  size_t space = std::string::npos;
  // A word moves only when the line ends in a non-blank and its last space is at text position 55
  // or later. Otherwise the character alone overwrites the next line's first character.
  if (here.back() != ' ') {
    const size_t found = here.find_last_of(' ');
    if (found != std::string::npos && found + 1 >= static_cast<size_t>(kWrapFrom)) space = found;
  }
  if (space == std::string::npos) {
    // The character alone starts the next line.
    if (!b_.blank(next)) s_.machine.beep();
    line(next)[0] = static_cast<char>(ch);
    drawLine(next);
    goTo(next);
    col_ = 3;
    return;
  }
  if (!b_.blank(next)) {
    if (b_.lastInUse == kViewerLines && !b_.blank(kViewerLines)) {
      s_.machine.beep();
      goTo(next);
      col_ = 2;
      return;
    }
    for (int n = kViewerLines; n > next; --n) line(n) = line(n - 1);
    line(next) = blanks(kViewerWidth);
    b_.lastInUse = std::min(b_.lastInUse + 1, kViewerLines);
    drawRows();
  }
  // Example: a space at index 59 is position 60. Its 18 following characters plus the typed one
  // start the next line, and the cursor goes to column 21 (81 - 60), just after them.
  const int s = static_cast<int>(space) + 1;  // the space's text position
  const std::string moved = here.substr(space + 1) + static_cast<char>(ch);
  line(next).replace(0, moved.size(), moved);
  line(b_.current).replace(space, here.size() - space, blanks(here.size() - space));
  drawLine(b_.current);
  drawLine(next);
  goTo(next);
  col_ = 81 - s;
}

void Viewer::pageDown() {
  if (b_.current >= 97) {
    b_.current = kViewerLines;
    b_.row = kViewerRows;
  } else {
    b_.current += kViewerRows;
    if (b_.current > 96) b_.row = b_.current - 96;
  }
  drawRows();
}

void Viewer::pageUp() {
  if (b_.current > kViewerRows) {
    b_.current -= kViewerRows;
    if (b_.current < b_.row) b_.row = b_.current;
  } else {
    b_.current = 1;
    b_.row = 1;
  }
  drawRows();
}

void Viewer::insertLine() {
  col_ = 2;
  if (b_.lastInUse == kViewerLines && !b_.blank(kViewerLines)) return;
  for (int n = kViewerLines; n > b_.current; --n) line(n) = line(n - 1);
  line(b_.current) = blanks(kViewerWidth);
  b_.lastInUse = std::min(b_.lastInUse + 1, kViewerLines);
  drawRows();
}

void Viewer::removeLine() {
  col_ = 2;
  if (!b_.blank(b_.current) || b_.current > b_.lastInUse) return;
  if (b_.current == b_.lastInUse) {
    if (b_.current == 1) return;
    --b_.lastInUse;
    goTo(b_.current - 1);
    return;
  }
  for (int n = b_.current; n < b_.lastInUse; ++n) line(n) = line(n + 1);
  line(b_.lastInUse) = blanks(kViewerWidth);
  --b_.lastInUse;
  drawRows();
}

// Whether or not the write succeeds, run returns after this, which ends the editing.
void Viewer::save() {
  blankStatusRow();
  s_.con.locate(kStatusRow, 2);
  s_.con.print(s_.msg(kSaving));
  const machine::DosStatus st = saveTextFile(s_.dos(), name_, b_);
  if (st.ok()) return;
  // The old file is kept whole; the user learns why the text was not saved.
  s_.machine.beep();
  s_.con.locate(kStatusRow, 1);
  s_.con.print(fitText(" " + st.message() + ". Press Enter", 79));
  while (s_.machine.waitKey() != machine::Key::character(machine::ascii::kEnter)) {
  }
}

// Each pass shows the line number at the start of row 25, such as ' 12 ', edits the current line,
// refits it to 78 characters, and extends lastInUse when a later line gained text.
void Viewer::run() {
  drawRows();
  drawStatusRow();
  while (true) {
    const common::Options& o = s_.options;
    s_.con.color(o.formB, o.formF);
    s_.con.locate(kStatusRow, 1);
    s_.con.print(common::numberAsPrinted(b_.current));
    fieldedit::Field f;
    f.text = line(b_.current);
    f.row = b_.row;
    f.col = col_;
    f.width = -1;
    s_.editor.edit(f);
    line(b_.current) = fitText(f.text, kViewerWidth);
    if (b_.current > b_.lastInUse && !b_.blank(b_.current)) b_.lastInUse = b_.current;
    const int code = f.exitCode;
    // Codes of 32 and up are the typed character itself.
    if (code >= 32) {
      wrap(code);
      continue;
    }
    switch (code) {
      case fieldedit::kExitUp:
        if (b_.current > 1) goTo(b_.current - 1);
        col_ = f.col;
        break;
      case fieldedit::kExitDown:
      case fieldedit::kExitF5:
        down(f.col);
        break;
      case fieldedit::kExitPgDn:
        pageDown();
        col_ = f.col;
        break;
      case fieldedit::kExitPgUp:
        pageUp();
        col_ = f.col;
        break;
      case fieldedit::kExitF9:
        insertLine();
        break;
      case fieldedit::kExitEsc:
        removeLine();
        break;
      case fieldedit::kExitF10:
        save();
        return;
      default:
        down(2);
        break;
    }
  }
}

// The reader: the file 23 lines a page, scrolling up from row 24.
void showOnly(session::Session& s, const std::string& name) {
  // If the file cannot be opened, only the notice and the end-of-file line appear.
  s.machine.beep();
  auto f = s.dos().open(name, machine::OpenMode::kInput);
  s.con.color(7, 0);
  s.con.cls();
  s.con.locate(kStatusRow, 2);
  s.con.print(s.msg(kTooBig));
  if (f.ok()) {
    common::TextLineReader reader(f.value, 80);
    int shown = 0;
    while (auto line = reader.next()) {
      s.machine.screen().scrollUp(1, kViewerRows, s.con.attribute());
      s.con.locate(kViewerRows, 1);
      s.con.print(line->text);
      if (++shown % kReaderPage != 0) continue;
      // PgDn shows the next page, Enter or F10 leave the reader, and any other exit asks again.
      while (true) {
        fieldedit::Field answer;
        answer.row = kStatusRow;
        answer.col = 78;
        answer.text = " ";
        answer.noAutoAdvance = true;  // a letter alone does not end the reader
        s.editor.edit(answer);
        if (answer.exitCode == fieldedit::kExitPgDn) break;
        if (answer.exitCode == fieldedit::kExitEnter || answer.exitCode == fieldedit::kExitF10) return;
      }
      s.con.color(7, 0);
    }
  }
  s.con.color(7, 0);
  s.machine.screen().scrollUp(1, kViewerRows, s.con.attribute());
  s.con.locate(kViewerRows, 1);
  s.con.print(s.msg(kEndOfFile));
  // lineInput returns only on Enter, so the end line stays until Enter is pressed.
  s.con.lineInput();
}

}  // namespace

// Edits the name at row 3, column 12, drops the file-link prefix when the name begins with it, and
// returns early on an empty name.
std::string viewTextFile(session::Session& s, const std::string& nameField) {
  s.con.color(7, 0);
  s.con.cls();
  s.con.locate(2, 6);
  s.con.print(s.msg(kTitle));
  s.con.locate(5, 6);
  s.con.print(s.msg(kExplainFirst));
  s.con.locate(6, 6);
  s.con.print(s.msg(kExplainSecond));
  for (int n = kHelpFirst; n <= kHelpLast; ++n) {
    s.con.locate(8 + n - kHelpFirst, 6);
    s.con.print(s.msg(n));
  }
  s.con.locate(3, 6);
  s.con.print(s.msg(kNamePrompt));
  fieldedit::Field field = s.editor.edit(3, 12, nameField);

  std::string name = trimRight(field.text);
  if (name.empty()) return {};
  const std::string prefix = s.msg(kFileLinkPrefix);
  if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0) name = trimRight(name.substr(prefix.size()));
  if (name.empty()) return {};

  auto& dos = s.dos();
  // An existence-test result of 259, or a * or ? in the name, refuses it with a message held for 4
  // seconds.
  if (dos.existenceTest(name) == 259 || name.find_first_of("*?") != std::string::npos) {
    s.machine.beep();
    s.con.locate(15, 6);
    s.con.print(s.msg(kBadName));
    s.machine.waitSeconds(4);
    return {};
  }
  // Picture names return before any file is created or read.
  if (isPictureName(name)) return name;

  // A new name becomes an empty file at once, as opening it for records did;
  // a file that is there is only read now (a read-only one can still be
  // looked at, and its save says why it cannot be written).
  if (dos.existenceTest(name) != 0) {
    auto created = dos.open(name, machine::OpenMode::kRandom);
    if (!created.ok()) {
      s.machine.beep();
      s.con.locate(15, 6);
      s.con.print(fitText(created.status.message(), 74));
      s.machine.waitSeconds(4);
      return {};
    }
    created.value.close();
  }
  TextBuffer buffer;
  const Loaded loaded = loadTextFile(dos, name, buffer);
  // Too-big and unreadable files both go to the reader.
  if (loaded != Loaded::kEditable) {
    showOnly(s, name);
    return {};
  }
  s.con.color(s.editor.style.fieldFg, s.editor.style.fieldBg);
  s.con.cls();
  Viewer(s, name, buffer).run();
  return {};
}

}  // namespace rw::lookup
