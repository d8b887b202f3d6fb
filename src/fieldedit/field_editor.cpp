// The field editor.
//
//   constants                  mouse drift, the label box, the help box text
//   Editor                     one edit: drawing, keys, the cursor, the exit
//   typing and moving          characters, insert, backspace, clear/restore
//   mouse                      drift from the parked pointer as cursor keys
//   conveniences               help box, stored texts, label printing,
//                              messages on row 25
//   FieldEditor                the editor a program keeps, and its style
#include "fieldedit/field_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "common/text.h"
#include "common/window.h"
#include "machine/cp437.h"
#include "machine/keys.h"

namespace rw::fieldedit {
namespace {

using machine::Key;
namespace scan = machine::scan;
namespace ascii = machine::ascii;

// The last screen column, used to clip field drawing and the status row.
constexpr int kLastCol = machine::TextScreen::kCols;
// The bottom screen row, which serves as the status row; a field placed here keeps the status
// colours.
constexpr int kStatusRow = machine::TextScreen::kRows;

// Mouse: the pointer is parked here and its drift read as cursor keys.  A
// small vertical drift inside a field is ignored so that a shaky hand
// moving sideways does not leave the field.
constexpr int kMouseCentre = 100;
// Vertical drift of at most this many units is ignored in mid-field, unless the cursor is at
// position 1 or in a choice row.
constexpr int kMouseSlack = 3;
constexpr int kLeftButton = 1, kRightButton = 2;
// Interval between polls while waiting for the mouse buttons to be released.
constexpr uint64_t kButtonPollMs = 55;

// Label printing reads the address box back from the screen.
constexpr int kBoxCornerRow = 17, kBoxCornerCol = 19;
// Label printing proceeds only if this character sits at the box corner.
constexpr uint8_t kBoxCorner = 218;  // the upper-left corner of the box frame
constexpr int kLabelFirstCol = 20;
constexpr int kLabelWidth = 40;
constexpr int kLabelLines = 6;
// Message number in the message table.
constexpr int kPrinterNotReadyMessage = 66;
constexpr int kStandardReady[] = {0, 16, 80, 88, 144, 200, 208};

// Alt-minus may type a text of the screen's when its own stored text is empty.
constexpr int kAltMinusSlot = 37;

// The special-character help box (Alt-F2), drawn at one of two columns so
// that it does not cover the cursor.
constexpr int kHelpTopRow = 4;
// The help box goes at column 5 when the cursor is right of column 40, otherwise at 47, so the
// 32-wide box does not hide the cursor.
constexpr int kHelpLeftCol = 5, kHelpRightCol = 47;
constexpr int kHelpSwitchCol = 40;
// Held as UTF-8 and converted to cp437 when printed.
constexpr std::string_view kHelpBox[] = {
    "┌──────────────────────────────┐",
    "│ Typing special characters    │",
    "│                              │",
    "│ Hold down Alt, type the      │",
    "│ character's code on the      │",
    "│ numeric keypad, then let go  │",
    "│ of Alt.  Some of the codes:  │",
    "│  130 é  138 è  133 à  160 á  │",
    "│  129 ü  132 ä  148 ö  161 í  │",
    "│  135 ç  164 ñ  225 ß  156 £  │",
    "│                              │",
    "│ In a terminal you can also   │",
    "│ type the character itself:   │",
    "│ it is changed into the PC's  │",
    "│ character set for you.       │",
    "│                              │",
    "│ Enter or Esc closes the box. │",
    "└──────────────────────────────┘",
};

// A two-byte string starting with NUL is an extended key, with its scan code in the second byte.
// Any other string is read by its first byte, so callers must not pass an empty string.
Key keyFromInkey(const std::string& in) {
  if (in.size() >= 2 && in[0] == '\0') return Key::extended(static_cast<uint8_t>(in[1]));
  return Key::character(static_cast<uint8_t>(in[0]));
}

struct Colours {
  int fg = 7, bg = 0;
};

// One edit session, built afresh by every FieldEditor::edit call. State such as the insert mode
// and the clear/restore text therefore does not carry from one field to the next. It works on a
// copy of the text and writes the results back to the Field only in finish.
class Editor {
 public:
  Editor(machine::Console& con, const FieldStyle& style, Field& field, const FieldHooks& hooks,
         AltKeyMacros& macros, const common::MessageTable& msg)
      : con_(con), m_(con.machine()), style_(style), regs_(field), hooks_(hooks), macros_(macros), msg_(msg) {}

  void run();

 private:
  // --- the field on the screen ---
  int cursorColumn() const { return start_ + pos_ - 1; }
  Colours normalColours() const {
    if (regs_.row == kStatusRow) return {style_.statusFg, style_.statusBg};
    return {style_.fieldFg, style_.fieldBg};
  }
  // An ordinary field is shown in reversed colours while it is being edited. Status-row and choice
  // fields keep their normal pair.
  Colours editColours() const {
    if (regs_.row == kStatusRow) return {style_.statusFg, style_.statusBg};
    if (choice_) return {style_.fieldFg, style_.fieldBg};
    return {style_.fieldBg, style_.fieldFg};
  }
  void drawFrom(int from, Colours c);
  void drawField(Colours c) { drawFrom(1, c); }
  void drawChar(int at) {
    drawSpan(at, at, editColours());
  }
  void drawSpan(int first, int last, Colours c);
  void showCursor();

  // --- editing ---
  std::optional<int> handleKey(const Key& key);
  std::optional<int> handleControl(uint8_t ch);
  std::optional<int> handleExtended(uint8_t code);
  std::optional<int> typeCharacter(uint8_t ch);
  void backspace();
  void deleteAtCursor();
  void moveLeft() {
    if (pos_ >= 2) --pos_;
  }
  void moveRight() {
    if (pos_ <= width_) ++pos_;
  }
  void moveToEnd();
  void clearOrRestore();
  std::optional<int> mouseExit();
  void waitForButtonsUp();

  // --- conveniences ---
  void showHelpBox();
  void closeHelpBox();
  void recordStoredText();
  void typeStoredText(int slot);
  void printLabel();
  bool printerReady(int status) const;
  void messageOnStatusRow(std::string_view text);
  void waitForEnter();
  void clearStatusRow();
  void reportFailure(std::string_view text);

  void finish(int code);

  machine::Console& con_;
  machine::Machine& m_;
  const FieldStyle& style_;
  Field& regs_;
  const FieldHooks& hooks_;
  AltKeyMacros& macros_;
  const common::MessageTable& msg_;

  // Its length never changes during an edit. Every insert or delete pads or drops one character,
  // so the text stays width_ long.
  std::string text_;
  int width_ = 0;
  int start_ = 1;        // screen column of the field's first character
  // width + 1 means the cursor stands just past the last character.
  int pos_ = 1;          // 1..width + 1
  bool choice_ = false;  // the whole row is the field; typing past its end chooses
  bool insert_ = false;
  // Empty means there is nothing to restore.
  std::string saved_;    // the text the clear/restore key will bring back
  bool helpShowing_ = false;
  std::optional<common::Window> helpWindow_;
};

// Draws text positions first..last, clamped to the field and clipped at the screen edge. With
// start_ 70 and a 20-wide field, drawing from 1 prints only kLastCol - 69 characters.
void Editor::drawSpan(int first, int last, Colours c) {
  first = std::max(first, 1);
  last = std::min(last, width_);
  int col = start_ + first - 1;
  if (first > last || col > kLastCol) return;
  int count = std::min(last - first + 1, kLastCol - col + 1);
  con_.color(c.fg, c.bg);
  con_.locate(regs_.row, col);
  con_.print(std::string_view(text_).substr(static_cast<size_t>(first - 1), static_cast<size_t>(count)));
}

void Editor::drawFrom(int from, Colours c) { drawSpan(from, width_, c); }

// The insert and overwrite cursor shapes come from the style, so toggling Ins only changes the
// cursor shape.
void Editor::showCursor() {
  auto& screen = m_.screen();
  int start = insert_ ? style_.cursor.insertStart : style_.cursor.normalStart;
  int end = insert_ ? style_.cursor.insertEnd : style_.cursor.normalEnd;
  // Only real changes touch the screen, so an idle field is not redrawn.
  if (screen.cursorStart() != start || screen.cursorEnd() != end) screen.setCursorShape(start, end);
  if (!screen.cursorVisible()) screen.setCursorVisible(true);
  screen.setCursor(regs_.row, cursorColumn());
}

void Editor::run() {
  // Width -1 requests choice mode. The width is then overwritten with the text length, which is
  // how the caller learns the width.
  choice_ = regs_.width == -1;
  text_ = regs_.text;
  width_ = static_cast<int>(text_.size());
  regs_.width = width_;
  if (choice_) {
    start_ = 2;
    // In a choice row the text starts at screen column 2, so entry column 5 gives pos 4 and cursor
    // column 2 + 4 - 1 = 5.
    pos_ = std::clamp(regs_.col - 1, 1, width_ + 1);
  } else {
    start_ = regs_.col;
    pos_ = 1;
  }
  drawField(editColours());

  if (m_.mouse().present()) {
    m_.mouse().setPosition(kMouseCentre, kMouseCentre);
    waitForButtonsUp();
  }

  while (true) {
    showCursor();
    std::string in = m_.inkey();  // sleeps briefly on the input when idle
    std::optional<Key> key;
    if (!in.empty()) key = keyFromInkey(in);
    // The mouse is checked on every poll, even when no key arrived, so drift alone can end the
    // edit.
    if (auto code = mouseExit()) {
      // The key read in the same poll belongs to whatever comes next.
      if (key) m_.unreadKey(*key);
      finish(*code);
      return;
    }
    if (!key) continue;
    // Any key closes the help box. Enter, Esc and Alt-F2 are used up by closing it, while any
    // other key is then handled normally.
    if (helpShowing_) {
      closeHelpBox();
      bool closingKey = *key == Key::character(ascii::kEnter) || *key == Key::character(ascii::kEsc) ||
                        *key == Key::extended(scan::kAltF2);
      if (closingKey) continue;
    }
    if (auto code = handleKey(*key)) {
      finish(*code);
      return;
    }
  }
}

// Writes the text, exit code and cursor column back to the Field, then redraws in the normal
// colours, leaving the console in that pair.
void Editor::finish(int code) {
  if (helpShowing_) closeHelpBox();
  regs_.text = text_;
  regs_.exitCode = code;
  regs_.col = cursorColumn();
  m_.screen().setCursorVisible(false);
  drawField(normalColours());
}

std::optional<int> Editor::handleKey(const Key& key) {
  if (key.isExtended()) return handleExtended(key.scan);
  // Codes below 32 are control keys; everything else is typed.
  if (key.ch >= 32) return typeCharacter(key.ch);
  return handleControl(key.ch);
}

std::optional<int> Editor::typeCharacter(uint8_t ch) {
  if (pos_ > width_) {
    // Printable codes are 32 or above, so they never clash with the named exit codes, which are 0
    // to 13.
    if (choice_) return ch;
    m_.beep();
    return std::nullopt;
  }
  if (insert_) {
    // Insertion needs a blank last character to drop, and a cursor before the last position.
    // Inserting x at pos 2 of "ab  " gives "axb ".
    if (text_.back() != ' ' || pos_ >= width_) {
      m_.beep();
      return std::nullopt;
    }
    text_.insert(static_cast<size_t>(pos_ - 1), 1, static_cast<char>(ch));
    text_.pop_back();
    drawFrom(pos_, editColours());
    ++pos_;
    return std::nullopt;
  }
  text_[static_cast<size_t>(pos_ - 1)] = static_cast<char>(ch);
  drawChar(pos_);
  ++pos_;
  // A one-character field ends after its single keystroke as if Enter had been pressed, unless the
  // screen asked it not to.
  if (width_ == 1 && pos_ == 2 && !regs_.noAutoAdvance) return kExitEnter;
  return std::nullopt;
}

std::optional<int> Editor::handleControl(uint8_t ch) {
  switch (ch) {
    case ascii::kEnter:
      return kExitEnter;
    case ascii::kBackspace:
      backspace();
      return std::nullopt;
    case ascii::kTab:
      return kExitDown;
    case ascii::kCtrlA:
      return kExitCtrlA;
    case ascii::kEsc:
      if (style_.escapeMode != 0) return kExitEsc;
      clearOrRestore();
      return std::nullopt;
    case ascii::kCtrlL:
      printLabel();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::optional<int> Editor::handleExtended(uint8_t code) {
  switch (code) {
    case scan::kDown:
      return kExitDown;
    case scan::kUp:
    case scan::kShiftTab:
      return kExitUp;
    case scan::kHome:
      pos_ = 1;
      return std::nullopt;
    case scan::kEnd:
      moveToEnd();
      return std::nullopt;
    case scan::kLeft:
      moveLeft();
      return std::nullopt;
    case scan::kRight:
      moveRight();
      return std::nullopt;
    case scan::kIns:
      insert_ = !insert_;
      return std::nullopt;
    case scan::kDel:
      deleteAtCursor();
      return std::nullopt;
    case scan::kF10:
      return kExitF10;
    case scan::kF1:
      if (style_.f1Mode == 0) return kExitF10;
      return std::nullopt;
    case scan::kF4:
      return kExitF4;
    case scan::kF5:
      return kExitF5;
    case scan::kF6:
      return kExitF6;
    case scan::kF7:
      // F7 ends with the same code as Esc.
      return kExitEsc;
    case scan::kF8:
      return kExitF8;
    case scan::kF9:
      return kExitF9;
    case scan::kPgUp:
      return kExitPgUp;
    case scan::kPgDn:
      return kExitPgDn;
    case scan::kCtrlF3:
      clearOrRestore();
      return std::nullopt;
    case scan::kAltF2:
      showHelpBox();
      return std::nullopt;
    case scan::kAltF10:
      recordStoredText();
      return std::nullopt;
    default:
      // Any other extended key that is an Alt slot key types that slot's stored text.
      if (int slot = altKeySlot(code)) typeStoredText(slot);
      return std::nullopt;
  }
}

// When everything from the cursor on is blank, only the previous character is blanked. Otherwise
// the tail shifts left: pos 3 in "abc " gives "ac  ", with a blank appended to keep the width.
void Editor::backspace() {
  if (pos_ <= 1) return;
  bool blankTail = std::all_of(text_.begin() + (pos_ - 1), text_.end(), [](char c) { return c == ' '; });
  --pos_;
  if (blankTail) {
    text_[static_cast<size_t>(pos_ - 1)] = ' ';
    drawChar(pos_);
    return;
  }
  text_.erase(static_cast<size_t>(pos_ - 1), 1);
  text_.push_back(' ');
  drawFrom(pos_, editColours());
}

void Editor::deleteAtCursor() {
  if (pos_ > width_) return;
  text_.erase(static_cast<size_t>(pos_ - 1), 1);
  text_.push_back(' ');
  drawFrom(pos_, editColours());
}

// "ab  " puts the cursor at pos 3. A full "abcd" stops at pos 4 rather than 5.
void Editor::moveToEnd() {
  size_t last = text_.find_last_not_of(' ');
  if (last == std::string::npos) {
    pos_ = 1;
  } else {
    // Just after the text, but never off the field when it is full.
    pos_ = std::min(static_cast<int>(last) + 2, width_);
  }
}

// Toggles between blanking and restoring the field. A non-blank field is saved and blanked. A
// blank field gets the saved text back, and the saved text is then forgotten. A blank field with
// nothing saved is saved blank and stays blank.
void Editor::clearOrRestore() {
  bool blank = text_.find_first_not_of(' ') == std::string::npos;
  if (!blank || saved_.empty()) {
    saved_ = text_;
    text_.assign(static_cast<size_t>(width_), ' ');
  } else {
    text_ = saved_;
    saved_.clear();
  }
  drawField(editColours());
  pos_ = 1;
}

std::optional<int> Editor::mouseExit() {
  auto& mouse = m_.mouse();
  if (!mouse.present()) return std::nullopt;
  // Horizontal drift moves the cursor one step per poll, whatever its size, and the pointer is
  // then re-centred.
  if (mouse.x() != kMouseCentre) {
    if (mouse.x() < kMouseCentre)
      moveLeft();
    else
      moveRight();
    mouse.setPosition(kMouseCentre, kMouseCentre);
  }
  // Up and down leave the field at once where that cannot cost the user a
  // sideways move: on the first position and in a choice row.
  bool anyDrift = pos_ == 1 || choice_;
  int y = mouse.y();
  // With pos 5 in a normal field, y 102 is ignored and y 96 leaves upward. Vertical drift is not
  // re-centred here, but the next field's run re-centres the pointer.
  if (y < kMouseCentre && (anyDrift || y < kMouseCentre - kMouseSlack)) return kExitUp;
  if (y > kMouseCentre && (anyDrift || y > kMouseCentre + kMouseSlack)) return kExitDown;
  if (mouse.buttons() & kLeftButton) return kExitDown;
  if (mouse.buttons() & kRightButton) return kExitUp;
  return std::nullopt;
}

void Editor::waitForButtonsUp() {
  // The click that ended the previous field must not end this one too.
  while (m_.mouse().buttons() != 0) m_.waitMillis(kButtonPollMs);
}

void Editor::showHelpBox() {
  helpWindow_.emplace(m_.screen(), common::WindowArea{}, 0, common::kPlain);
  // A cursor at column 60 puts the box at column 5; a cursor at column 30 puts it at column 47.
  int col = cursorColumn() > kHelpSwitchCol ? kHelpLeftCol : kHelpRightCol;
  con_.color(style_.statusFg, style_.statusBg);
  int row = kHelpTopRow;
  for (std::string_view line : kHelpBox) {
    con_.locate(row++, col);
    con_.print(machine::utf8ToCp437(line));
  }
  helpShowing_ = true;
}

void Editor::closeHelpBox() {
  helpWindow_.reset();
  helpShowing_ = false;
}

void Editor::recordStoredText() {
  Colours c = editColours();
  // Adding 16 to the foreground makes the field blink while the editor waits for the Alt key that
  // picks the slot.
  drawField({(c.fg & 15) + 16, c.bg});
  Key key = m_.waitKey();
  int slot = key.isExtended() ? altKeySlot(key.scan) : 0;
  if (slot == 0) {
    m_.beep();
  } else {
    // Blanks the user typed after the text count when the cursor stands
    // beyond them ("Smith " to type a name and a blank).
    std::string trimmed = common::trimRight(text_);
    // With "Smith     " and the cursor at pos 7, the trimmed length 5 is below 6, so "Smith " is
    // stored and the blank is kept.
    std::string stored = static_cast<int>(trimmed.size()) < pos_ - 1
                             ? text_.substr(0, static_cast<size_t>(pos_ - 1))
                             : trimmed;
    stored += kAltKeyEndMarker;
    if (!storeAltKeyMacro(m_.dos(), macros_, slot, stored)) {
      m_.beep();
      reportFailure("The stored text could not be written to " + macros_.fileName +
                    "; it lasts until the program ends.");
    }
  }
  drawField(c);
}

void Editor::typeStoredText(int slot) {
  std::string typed = altKeyTextToType(macros_, slot);
  // If slot 37 is empty, the screen's hook supplies the text. A blank is put before it when the
  // preceding character is not blank.
  if (slot == kAltMinusSlot && typed.empty() && hooks_.altMinusText) {
    typed = hooks_.altMinusText();
    if (pos_ > 1 && text_[static_cast<size_t>(pos_ - 2)] != ' ') typed.insert(typed.begin(), ' ');
  }
  for (char ch : typed) {
    // Typing overwrites from the cursor and stops with a beep at the field's end, dropping the
    // rest of the text.
    if (pos_ > width_) {
      m_.beep();
      return;
    }
    text_[static_cast<size_t>(pos_ - 1)] = ch;
    drawChar(pos_);
    ++pos_;
  }
}

bool Editor::printerReady(int status) const {
  if (status == machine::lpt::kStatusNoPort) return false;
  if (std::find(std::begin(kStandardReady), std::end(kStandardReady), status) != std::end(kStandardReady))
    return true;
  // A zero entry in extraReady never matches, so 0 stands for "no extra value".
  return std::any_of(style_.extraReady.begin(), style_.extraReady.end(),
                     [status](int v) { return v > 0 && v == status; });
}

void Editor::printLabel() {
  if (!hooks_.addressLabel) return;
  const auto address = hooks_.addressLabel();
  if (!address) return;
  auto& printers = m_.dos().printers();
  const int port = style_.printerNumber;
  // When the printer is not ready, the user sees the message and must press Enter, and printing is
  // then still attempted.
  if (!printerReady(printers.status(port))) {
    messageOnStatusRow(msg_(kPrinterNotReadyMessage));
    waitForEnter();
    clearStatusRow();
  }

  // The address lines the label map names, in its order.
  std::string label;
  int lines = 0;
  // Each selected address line becomes a blank plus 40 characters plus CRLF, and out-of-range
  // entries are skipped. The default map {1,2,3,4,5,0} gives five lines, and one more CRLF pads
  // them to the height of 6.
  for (int line : style_.labelLines) {
    if (line < 1 || line > kLabelLines) continue;
    label += ' ' + common::fitText((*address)[static_cast<size_t>(line - 1)], kLabelWidth) + "\r\n";
    ++lines;
  }
  for (; lines < style_.labelHeight; ++lines) label += "\r\n";

  const std::string portName = "LPT" + std::to_string(port);
  auto opened = printers.open(port);
  machine::DosStatus status = opened.status;
  // The first failure wins: an open error, then a write error, then a close error. Closing is
  // still attempted after a failed write.
  if (status.ok()) status = opened.value.write(label);
  if (opened.ok()) {
    machine::DosStatus closed = opened.value.close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    m_.beep();
    reportFailure("Label not printed on " + portName + ": " + status.message() + ".");
  }
}

void Editor::messageOnStatusRow(std::string_view text) {
  con_.color(style_.statusFg, style_.statusBg);
  con_.locate(kStatusRow, 2);
  // Starts at column 2, so the text is cut to one less than the screen width.
  con_.print(common::fitText(text, kLastCol - 1));
}

// Keys other than Enter are read and discarded.
void Editor::waitForEnter() {
  while (m_.waitKey() != Key::character(ascii::kEnter)) {
  }
}

void Editor::clearStatusRow() {
  con_.color(style_.statusFg, style_.statusBg);
  con_.locate(kStatusRow, 1);
  con_.print(common::blanks(kLastCol));
  // A field on the status row itself comes back at once.
  if (regs_.row == kStatusRow) drawField(editColours());
}

void Editor::reportFailure(std::string_view text) {
  constexpr std::string_view kPrompt = " Press Enter";
  // The text is cut to leave room for the prompt, so the prompt is never cut off.
  std::string shown = common::trimRight(common::fitText(text, kLastCol - 1 - kPrompt.size()));
  messageOnStatusRow(shown + std::string(kPrompt));
  waitForEnter();
  clearStatusRow();
}

}  // namespace

std::optional<std::array<std::string, 6>> addressBoxOnScreen(const machine::TextScreen& screen) {
  // Address lines sit on rows 18 to 23, in columns 20 to 59, below the frame corner.
  if (screen.cell(kBoxCornerRow, kBoxCornerCol).ch != kBoxCorner) return std::nullopt;
  std::array<std::string, 6> lines;
  for (int line = 1; line <= kLabelLines; ++line)
    for (int col = kLabelFirstCol; col < kLabelFirstCol + kLabelWidth; ++col)
      lines[static_cast<size_t>(line - 1)] += static_cast<char>(screen.cell(kBoxCornerRow + line, col).ch);
  return lines;
}

// A new Editor is built for each edit; only the style, macros and messages persist.
int FieldEditor::edit(Field& f, const FieldHooks& hooks) {
  Editor(*con_, style, f, hooks, *macros_, *msg_).run();
  return f.exitCode;
}

// The width stays 0, so this is never a choice row.
Field FieldEditor::edit(int row, int col, const std::string& text, const FieldHooks& hooks) {
  Field f;
  f.row = row;
  f.col = col;
  f.text = text;
  edit(f, hooks);
  return f;
}

// The copy shares the same console, stored texts and messages; only the colours of its style
// differ.
FieldEditor FieldEditor::withColours(int fieldFg, int fieldBg, int statusFg, int statusBg) const {
  FieldStyle s = style;
  s.fieldFg = fieldFg;
  s.fieldBg = fieldBg;
  s.statusFg = statusFg;
  s.statusBg = statusBg;
  return FieldEditor(*con_, *macros_, *msg_, s);
}

}  // namespace rw::fieldedit
