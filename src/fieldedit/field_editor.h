// The field editor: every text field of every screen is typed through it.
// A screen sets up a Field, calls FieldEditor::edit, and dispatches on the
// exit code that comes back.
//
// Beyond typing, every field offers: insert and overwrite (Ins), clearing
// and restoring the field (Ctrl-F3, or Esc when the escape mode is 0), the
// stored texts of the Alt keys (Alt-F10 then an Alt key records the field),
// a help box on typing special characters (Alt-F2), printing the address box
// as a label (Ctrl-L), and mouse movement standing in for the cursor keys.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/language.h"
#include "fieldedit/alt_keys.h"
#include "machine/console.h"

namespace rw::fieldedit {

// Why editing ended.
enum ExitCode : int {
  kExitEnter = 0,   // Enter, or the one keystroke of a one-character field
  kExitUp = 1,      // Up, Shift-Tab, mouse up, right button
  kExitDown = 2,    // Down, Tab, mouse down, left button
  kExitF10 = 3,     // F10 (and F1 when the F1 mode is 0)
  kExitF5 = 4,
  kExitF9 = 5,
  kExitEsc = 6,     // F7, and Esc when the escape mode is 1
  kExitF8 = 7,
  kExitCtrlA = 8,
  kExitF6 = 10,
  kExitPgDn = 11,
  kExitF4 = 12,
  kExitPgUp = 13,
  // In choice mode any other value is the code of the printable key typed
  // past the end of the row's text.
};

struct CursorShapes {
  int normalStart = 6, normalEnd = 7;
  int insertStart = 0, insertEnd = 7;
};

// How every field of a program looks and behaves: built once from the
// options (and rebuilt when they change), shared by all its screens.
struct FieldStyle {
  CursorShapes cursor;
  int fieldFg = 7, fieldBg = 0;    // the field colour pair
  int statusFg = 0, statusBg = 7;  // the pair used on row 25
  int escapeMode = 1;   // option Esc: 1 = Esc ends with code 6, 0 = Esc clears/restores
  int f1Mode = 1;       // option F1: 1 = F1 is ignored, 0 = F1 ends like F10
  // Label printing (Ctrl-L in the address box).
  int printerNumber = 1;
  std::array<int, 6> labelLines{1, 2, 3, 4, 5, 0};
  int labelHeight = 6;
  // The Redy1 and Redy2 options: printer status values the user declared
  // ready besides the standard ones (0 = no extra value).
  std::array<int, 2> extraReady{0, 0};
};

// One field: what a screen sets before each edit and reads afterwards.
struct Field {
  std::string text;     // the field; its length is the field width (cp437)
  int row = 1;          // screen row of the field
  int col = 1;          // cursor column at entry; the cursor column at exit
  int width = 0;        // -1 asks for choice mode; set to the text length
  int exitCode = 0;
  bool noAutoAdvance = false;
};

// What is special to one screen, given by that screen for its fields.
struct FieldHooks {
  // Alt-minus when its stored text is empty: the text it types instead
  // (the children area types the family's surname).  Empty: nothing.
  std::function<std::string()> altMinusText;
  // Ctrl-L: the six lines of the address shown, 40 characters each; no
  // value where the screen shows no address (Ctrl-L does nothing).
  std::function<std::optional<std::array<std::string, 6>>()> addressLabel;
};

// The address box of the mailing-address window, read back as the screen
// shows it: its frame corner at (17, 19), the six lines below it.
std::optional<std::array<std::string, 6>> addressBoxOnScreen(const machine::TextScreen& screen);

// The field editor of a program: the console it draws on, the stored texts
// of the Alt keys, the messages it shows, and the style of every field.
class FieldEditor {
 public:
  FieldEditor(machine::Console& con, AltKeyMacros& macros, const common::MessageTable& msg, FieldStyle fieldStyle = {})
      : con_(&con), macros_(&macros), msg_(&msg), style(fieldStyle) {}

  // Edits the field until an exit and returns the exit code (also in
  // `f.exitCode`).  The console's colours are left at the field's normal
  // pair.  Uses the machine's keyboard, mouse (only after the program reset
  // the driver), speaker, screen, and printer ports and DOS files (label,
  // stored texts).
  int edit(Field& f, const FieldHooks& hooks = {});
  // A one-off field: the text at (row, col), edited; returns the field.
  Field edit(int row, int col, const std::string& text, const FieldHooks& hooks = {});

  // The same editor with other colours (the option pages draw in fixed ones).
  FieldEditor withColours(int fieldFg, int fieldBg, int statusFg, int statusBg) const;

  machine::Console& console() const { return *con_; }
  machine::Machine& machine() const { return con_->machine(); }
  AltKeyMacros& macros() const { return *macros_; }
  const common::MessageTable& messages() const { return *msg_; }

 private:
  machine::Console* con_;
  AltKeyMacros* macros_;
  const common::MessageTable* msg_;

 public:
  FieldStyle style;
};

}  // namespace rw::fieldedit
