// The field editor: keys in, field text, cursor column and exit code out.
#include "fieldedit/field_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "editor_rig.h"
#include "machine/cp437.h"

namespace rw::fieldedit {
namespace {

using testing::EditorRig;
using testing::Outcome;

// Each row is one editing run: keys go in, and text, absolute cursor column, exit code and beeps
// come out. Setup adjusts the rig before the edit starts.
struct Case {
  const char* what;
  const char* script;
  std::string text;  // the field at entry (its width is the field's)
  std::string expectText;
  int expectCol;  // the field starts at column 10
  int expectCode;
  int expectBeeps = 0;
  std::function<void(EditorRig&)> setup = nullptr;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + "  keys: " + c.script);
    // Each case gets a fresh rig, so beeps, the mouse and the screen all start clean.
    EditorRig rig(c.script);
    if (c.setup) c.setup(rig);
    Outcome out = rig.edit(c.text);
    EXPECT_EQ(out.text, c.expectText);
    EXPECT_EQ(out.col, c.expectCol);
    EXPECT_EQ(out.exitCode, c.expectCode);
    EXPECT_EQ(out.beeps, c.expectBeeps);
    // After every run the width equals the length of the entry text, even for choice rows that
    // entered with width -1.
    EXPECT_EQ(rig.regs.width, static_cast<int>(c.text.size()));
  }
}

// Its cursor columns run from 10 for position 1 to 19, with column 20 one past the end.
const std::string kSmith = "Smith     ";  // a 10-wide field

TEST(FieldEditorExits, EveryKeyOfTheExitTableEndsWithItsCode) {
  // In F1 mode 0 the F1 key saves like F10. The other cases keep the rig's style, in which F1 is
  // ignored.
  auto f1Mode0 = [](EditorRig& r) { r.style.f1Mode = 0; };
  runCases({
      {"Enter", "{Enter}", kSmith, kSmith, 10, kExitEnter},
      {"Up", "{Up}", kSmith, kSmith, 10, kExitUp},
      {"Shift-Tab", "{Shift-Tab}", kSmith, kSmith, 10, kExitUp},
      {"Down", "{Down}", kSmith, kSmith, 10, kExitDown},
      {"Tab", "{Tab}", kSmith, kSmith, 10, kExitDown},
      {"F10", "{F10}", kSmith, kSmith, 10, kExitF10},
      {"F1 in F1 mode 0 saves like F10", "{F1}", kSmith, kSmith, 10, kExitF10, 0, f1Mode0},
      {"F1 in F1 mode 1 is ignored", "{F1}{Right}{Enter}", kSmith, kSmith, 11, kExitEnter},
      {"F5", "{F5}", kSmith, kSmith, 10, kExitF5},
      {"F9", "{F9}", kSmith, kSmith, 10, kExitF9},
      {"F7", "{F7}", kSmith, kSmith, 10, kExitEsc},
      {"Esc in escape mode 1", "{Esc}", kSmith, kSmith, 10, kExitEsc},
      {"F8", "{F8}", kSmith, kSmith, 10, kExitF8},
      {"Ctrl-A", "{Ctrl-A}", kSmith, kSmith, 10, kExitCtrlA},
      {"F6", "{F6}", kSmith, kSmith, 10, kExitF6},
      {"PgDn", "{PgDn}", kSmith, kSmith, 10, kExitPgDn},
      {"F4", "{F4}", kSmith, kSmith, 10, kExitF4},
      {"PgUp", "{PgUp}", kSmith, kSmith, 10, kExitPgUp},
      {"other extended keys are ignored", "{F2}{F3}{Alt-F1}{Ctrl-F1}{Enter}", kSmith, kSmith, 10, kExitEnter},
      {"other control keys are ignored", "{Chr-2}{Chr-7}{Enter}", kSmith, kSmith, 10, kExitEnter},
      {"the column is where the cursor stood", "{Right}{Right}{Right}{Down}", kSmith, kSmith, 13, kExitDown},
  });
}

TEST(FieldEditorTyping, InsertAndOverwrite) {
  // Worked examples: End on abc in a 5-wide field stands on position 4, column 13, and inserting
  // there works. One step further, on position 5 at column 14, insert beeps even though that
  // position is blank. Typing abcd into a 3-wide field fills it with abc, leaves the cursor at
  // column 13 and beeps on d. In a field of no width the two typed letters beep and every other
  // key passes silently.
  runCases({
      {"overwrite replaces and advances", "ab{Enter}", kSmith, "abith     ", 12, kExitEnter},
      {"insert pushes the rest right", "{Ins}ab{Enter}", kSmith, "abSmith   ", 12, kExitEnter},
      {"Ins toggles back to overwrite", "{Ins}a{Ins}b{Enter}", kSmith, "abmith    ", 12, kExitEnter},
      {"insert into a full field beeps", "{Ins}x{Enter}", "ABCDEFGHIJ", "ABCDEFGHIJ", 10, kExitEnter, 1},
      {"insert on the field's last position beeps", "{End}{Right}{Ins}x{Enter}", "abc  ", "abc  ", 14, kExitEnter, 1},
      {"insert before the last position", "{End}{Ins}x{Enter}", "abc  ", "abcx ", 14, kExitEnter},
      {"typing past the end beeps", "{End}{Right}x{Enter}", "ABCDEFGHIJ", "ABCDEFGHIJ", 20, kExitEnter, 1},
      {"typing fills the field, then beeps", "abcd{Enter}", "   ", "abc", 13, kExitEnter, 1},
      {"code page 437 characters type themselves", "é{Enter}", "   ", "\x82  ", 11, kExitEnter},
      {"a field of no width takes nothing", "x{Ins}y{End}{Del}{Backspace}{Ctrl-F3}{Right}{Enter}", "", "", 10,
       kExitEnter, 2},
  });
}

TEST(FieldEditorTyping, BackspaceAndDel) {
  // Backspace works two ways. With only blanks to the right it blanks the character left of the
  // cursor, so Smith with the cursor at position 6, column 15, becomes Smit. With text to the
  // right it pulls that text left: at position 3 the m goes and Sith remains, and in Smith   xy at
  // position 7 one blank goes and xy moves left.
  runCases({
      {"Backspace in the blank tail blanks the character left of it", "{End}{Backspace}{Enter}", kSmith,
       "Smit      ", 14, kExitEnter},
      {"Backspace past the text leaves it alone", "{End}{Right}{Right}{Backspace}{Enter}", kSmith, kSmith, 16,
       kExitEnter},
      {"Backspace inside text closes the gap", "{Right}{Right}{Backspace}{Enter}", kSmith, "Sith      ", 11,
       kExitEnter},
      {"Backspace before a later word closes the gap",
       "{Right}{Right}{Right}{Right}{Right}{Right}{Backspace}{Enter}", "Smith   xy", "Smith  xy ", 15,
       kExitEnter},
      {"Backspace at position 1 does nothing", "{Backspace}{Enter}", kSmith, kSmith, 10, kExitEnter},
      {"Del removes at the cursor", "{Del}{Enter}", kSmith, "mith      ", 10, kExitEnter},
      {"Del in the middle", "{Right}{Del}{Del}{Enter}", kSmith, "Sth       ", 11, kExitEnter},
      {"Del past the end does nothing", "{End}{Right}{Del}{Enter}", "ABC", "ABC", 13, kExitEnter},
  });
}

TEST(FieldEditorTyping, HomeEndAndArrows) {
  // End goes one past the last non-blank character, never beyond the field's last column, and to
  // position 1 on a blank field.
  runCases({
      {"End goes after the text", "{End}x{Enter}", kSmith, "Smithx    ", 16, kExitEnter},
      {"End on a blank field goes to position 1", "{Right}{Right}{End}{Enter}", "     ", "     ", 10, kExitEnter},
      {"End on a full field stays on its last column", "{End}{Enter}", "ABCDE", "ABCDE", 14, kExitEnter},
      {"Home goes to position 1", "{End}{Home}x{Enter}", kSmith, "xmith     ", 11, kExitEnter},
      {"Left stops at position 1", "{Left}{Left}x{Enter}", kSmith, "xmith     ", 11, kExitEnter},
      {"Right stops one past the end", "{Right}{Right}{Right}{Right}{Enter}", "AB", "AB", 12, kExitEnter},
  });
}

TEST(FieldEditorTyping, ClearAndRestore) {
  // Escape mode 0 makes Esc a clear key instead of an exit. A clear saves the text and blanks the
  // field, and the next clear gives it back. Typing in between replaces what was saved: Jo, typed
  // after Smith was cleared, is saved by the next clear and restored by the one after.
  auto escClears = [](EditorRig& r) { r.style.escapeMode = 0; };
  runCases({
      {"Esc in escape mode 0 clears", "{Esc}{Enter}", kSmith, "          ", 10, kExitEnter, 0, escClears},
      {"Esc twice brings the text back", "{Esc}{Esc}{Enter}", kSmith, kSmith, 10, kExitEnter, 0, escClears},
      {"clear and restore twice over", "{Esc}{Esc}{Esc}{Esc}{Enter}", kSmith, kSmith, 10, kExitEnter, 0,
       escClears},
      {"Ctrl-F3 clears and restores in either escape mode", "{Ctrl-F3}{Ctrl-F3}{Enter}", kSmith, kSmith, 10,
       kExitEnter},
      {"the cursor goes to position 1", "{End}{Ctrl-F3}{Enter}", kSmith, "          ", 10, kExitEnter},
      {"typing after a clear replaces what is saved", "{Ctrl-F3}Jo{Ctrl-F3}{Ctrl-F3}{Enter}", kSmith,
       "Jo        ", 10, kExitEnter},
      {"a blank field cleared stays blank", "{Ctrl-F3}{Ctrl-F3}{Enter}", "   ", "   ", 10, kExitEnter},
  });
}

TEST(FieldEditorTyping, OneCharacterFields) {
  // A one-wide field ends by itself on its first keystroke unless noAutoAdvance is set, in which
  // case a second letter beeps because the cursor stands past the end. Only typing on position 1
  // ends the field: after Right, typing Y beeps.
  auto noAdvance = [](EditorRig& r) { r.regs.noAutoAdvance = true; };
  runCases({
      {"one keystroke ends the field", "Y", " ", "Y", 11, kExitEnter},
      {"no auto-advance waits for Enter, then beeps past the end", "YN{Enter}", " ", "Y", 11, kExitEnter, 1,
       noAdvance},
      {"no auto-advance still leaves on Down", "Y{Down}", " ", "Y", 11, kExitDown, 0, noAdvance},
      {"insert mode refuses the one position", "{Ins}Y{Enter}", " ", " ", 10, kExitEnter, 1},
      {"only the first position advances", "{Right}Y{Enter}", "N", "N", 11, kExitEnter, 1},
  });
}

TEST(FieldEditorChoice, KeyPastTheRowTextIsReturnedAsItsCode) {
  auto choice = [](int col) {
    return [col](EditorRig& r) {
      // Width -1 marks a choice row. Its text starts at column 2, so 1 Apple fills columns 2 to 8.
      // A key typed at column 9 ends the edit and returns the key's own code, while a key typed at
      // column 4 overwrites the A and moves on.
      r.regs.width = -1;
      r.regs.col = col;
    };
  };
  runCases({
      {"a key past the end returns its code", "x", "1 Apple", "1 Apple", 9, 'x', 0, choice(9)},
      {"a digit past the end", "{Right}3", "1 Apple", "1 Apple", 9, '3', 0, choice(8)},
      {"Enter reports the column", "{Left}{Enter}", "1 Apple", "1 Apple", 6, kExitEnter, 0, choice(7)},
      {"a key inside the text overwrites it", "a{Enter}", "1 Apple", "1 apple", 5, kExitEnter, 0, choice(4)},
      {"exit codes still work", "{F10}", "1 Apple", "1 Apple", 9, kExitF10, 0, choice(9)},
  });
}

TEST(FieldEditorDrawing, FieldIsReversedWhileEditedAndNormalAfter) {
  // The field colours are 7 on 1, so the field is drawn as textAttribute(1, 7) while it is edited
  // and as textAttribute(7, 1) afterwards. The first hook looks after ab and the second after Ins,
  // so they see the overwrite start 12 and the insert start 0 of the shapes set below.
  EditorRig rig("ab{Alt-F9}{Ins}{Alt-F9}{Enter}");
  std::array<uint8_t, 80> during{};
  int shapeStart = -1, shapeStartInsert = -1;
  bool visible = false;
  rig.then([&] {
    during = rig.screen().rowAttributes(5);
    shapeStart = rig.screen().cursorStart();
    visible = rig.screen().cursorVisible();
  });
  rig.then([&] { shapeStartInsert = rig.screen().cursorStart(); });
  rig.style.cursor = CursorShapes{12, 13, 0, 13};
  rig.edit("Smith");
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(during[c - 1], machine::textAttribute(1, 7)) << c;
  EXPECT_EQ(during[14], 0x07);  // beside the field nothing changed
  EXPECT_EQ(shapeStart, 12);
  EXPECT_EQ(shapeStartInsert, 0);
  EXPECT_TRUE(visible);
  auto after = rig.screen().rowAttributes(5);
  for (int c = 10; c <= 14; ++c) EXPECT_EQ(after[c - 1], machine::textAttribute(7, 1)) << c;
  EXPECT_EQ(rig.screen().rowText(5).substr(9, 5), "abith");
  // The cursor is hidden once the edit ends.
  EXPECT_FALSE(rig.screen().cursorVisible());
}

TEST(FieldEditorDrawing, StatusRowUsesTheStatusPairAndChoiceRowsTheNormalPair) {
  {
    // On row 25 the field keeps the status pair, 1 on 3, both during and after the edit, with no
    // reversal.
    EditorRig rig("{Alt-F9}{Enter}");
    std::array<uint8_t, 80> during{};
    rig.then([&] { during = rig.screen().rowAttributes(25); });
    rig.regs.row = 25;
    rig.regs.col = 70;
    rig.edit("Y");
    EXPECT_EQ(during[69], machine::textAttribute(1, 3));
    EXPECT_EQ(rig.screen().rowAttributes(25)[69], machine::textAttribute(1, 3));
  }
  {
    // A choice row is drawn in the normal pair 7 on 1, and the cursor sits at the given column 5,
    // not at the start of the text.
    EditorRig rig("{Alt-F9}{Enter}");
    std::array<uint8_t, 80> during{};
    int cursorCol = 0;
    rig.then([&] {
      during = rig.screen().rowAttributes(8);
      cursorCol = rig.screen().cursorCol();
    });
    rig.regs.row = 8;
    rig.regs.col = 5;
    rig.regs.width = -1;
    rig.edit("1 Apple");
    EXPECT_EQ(rig.screen().rowText(8).substr(1, 7), "1 Apple");
    EXPECT_EQ(during[1], machine::textAttribute(7, 1));
    EXPECT_EQ(cursorCol, 5);
  }
}

// ---------------------------------------------------------------- mouse

struct MouseCase {
  const char* what;
  const char* moveKeys;  // keys before the mouse moves
  int dx, dy;            // driver units the mouse drifts from the reference point
  int expectCode;        // -1: the drift does nothing and Enter ends
  int expectCol;
};

TEST(FieldEditorMouse, VerticalDriftLeavesTheFieldPastThreeUnitsOrAtPosition1) {
  // Vertical drift from the reference point leaves the field only beyond three units, except at
  // position 1, where one unit is enough. Horizontal drift acts as a single arrow key either way:
  // -2 moves from column 12 to 11, and +5 moves from 11 to 12.
  const MouseCase cases[] = {
      {"1 unit down mid-field does nothing", "{Right}{Right}", 0, 1, -1, 12},
      {"3 units down mid-field does nothing", "{Right}{Right}", 0, 3, -1, 12},
      {"3 units up mid-field does nothing", "{Right}{Right}", 0, -3, -1, 12},
      {"4 units down mid-field goes down", "{Right}{Right}", 0, 4, kExitDown, 12},
      {"4 units up mid-field goes up", "{Right}{Right}", 0, -4, kExitUp, 12},
      {"1 unit down at position 1 goes down", "", 0, 1, kExitDown, 10},
      {"1 unit up at position 1 goes up", "", 0, -1, kExitUp, 10},
      {"left drift is a Left arrow", "{Right}{Right}", -2, 0, -1, 11},
      {"right drift is a Right arrow", "{Right}", 5, 0, -1, 12},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // {Alt-F9} makes the drift happen after the moves have been handled. Enter ends the run
    // whenever the drift itself does nothing.
    EditorRig rig(std::string(c.moveKeys) + "{Alt-F9}{Enter}");
    rig.m().mouse().reset();
    rig.then([&] {
      auto& mouse = rig.m().mouse();
      mouse.setPosition(mouse.x() + c.dx, mouse.y() + c.dy);
    });
    Outcome out = rig.edit(kSmith);
    EXPECT_EQ(out.exitCode, c.expectCode == -1 ? kExitEnter : c.expectCode);
    EXPECT_EQ(out.col, c.expectCol);
    if (c.dx != 0) {
      // After a horizontal step the pointer is set back to x = 100, so the next drift is measured
      // afresh.
      EXPECT_EQ(rig.m().mouse().x(), 100);
    }
  }
}

TEST(FieldEditorMouse, ChoiceRowsLeaveOnAnyVerticalDrift) {
  EditorRig rig("{Alt-F9}{Enter}");
  rig.m().mouse().reset();
  // A small upward drift, to y 98, leaves a choice row with the Up code.
  rig.then([&] { rig.m().mouse().setPosition(100, 98); });
  rig.regs.width = -1;
  rig.regs.col = 6;
  EXPECT_EQ(rig.edit("1 Apple").exitCode, kExitUp);
}

TEST(FieldEditorMouse, ButtonsAndTerminalMovement) {
  {
    SCOPED_TRACE("left button goes down");
    // The left button acts as Down.
    EditorRig rig("{Right}{Click 3,3}{Enter}");
    rig.m().mouse().reset();
    EXPECT_EQ(rig.edit(kSmith).exitCode, kExitDown);
  }
  {
    SCOPED_TRACE("right button goes up");
    EditorRig rig("{Right}{Alt-F9}{Enter}");
    rig.m().mouse().reset();
    // A report with button value 2, the right button, acts as Up.
    rig.then([&] { rig.m().mouse().report(3, 3, 2); });
    EXPECT_EQ(rig.edit(kSmith).exitCode, kExitUp);
  }
  {
    SCOPED_TRACE("a cell down in the terminal is 8 units: down even mid-field");
    // A terminal mouse moves by cells, and one row down is 8 driver units. That is past the
    // three-unit threshold, even away from position 1.
    EditorRig rig("{Right}{Right}{Wait 1}{Mouse 10,10}{Mouse 11,10}{Enter}");
    rig.m().mouse().reset();
    Outcome out = rig.edit(kSmith);
    EXPECT_EQ(out.exitCode, kExitDown);
    EXPECT_EQ(out.col, 12);
  }
  {
    SCOPED_TRACE("a key read with the movement is left for the next field");
    // The move from 10,10 to 9,10 is one row up and ends the field. The x read in the same poll
    // stays in the input for whoever reads next.
    EditorRig rig("ab{Wait 1}{Mouse 10,10}{Mouse 9,10}x");
    rig.m().mouse().reset();
    Outcome out = rig.edit(kSmith);
    EXPECT_EQ(out.exitCode, kExitUp);
    EXPECT_EQ(out.text, "abith     ");
    EXPECT_EQ(rig.m().inkey(), "x");
  }
  {
    SCOPED_TRACE("without a mouse driver the pointer is not read");
    // Without reset the rig has no mouse driver, so the click is never seen and Enter ends the
    // field.
    EditorRig rig("{Right}{Click 3,3}{Enter}");
    EXPECT_EQ(rig.edit(kSmith).exitCode, kExitEnter);
  }
  {
    SCOPED_TRACE("the click that ended one field does not end the next");
    // The click ends the first edit with Down; the second edit must not see that click again, and
    // it waits for Enter.
    EditorRig rig("{Click 3,3}{Enter}");
    rig.m().mouse().reset();
    EXPECT_EQ(rig.edit(kSmith).exitCode, kExitDown);
    EXPECT_EQ(rig.edit(kSmith).exitCode, kExitEnter);
  }
}

// ---------------------------------------------------------------- stored texts

std::string slotText(const std::string& text) { return common::fitText(text + "<", kAltKeyText); }

TEST(FieldEditorStoredTexts, AltKeysTypeTheirSlots) {
  struct StoredCase {
    const char* key;
    int slot;
  } cases[] = {{"{Alt-Q}", 1}, {"{Alt-1}", 11}, {"{Alt-4}", 14}, {"{Alt-A}", 15}, {"{Alt-L}", 23},
               {"{Alt-5}", 24}, {"{Alt-9}", 28}, {"{Alt-Z}", 29}, {"{Alt-M}", 35}, {"{Alt-0}", 36},
               {"{Alt-Minus}", 37}, {"{Alt-Equals}", 38}};
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.key);
    EditorRig rig(std::string("X") + c.key + "{Enter}");
    // Slot n holds sn followed by the marker, so typing X and then the Alt key shows which slot
    // was read. Alt-4 gives Xs14, and the cursor ends at 10 + 4 = 14.
    for (int n = 1; n <= kAltKeySlots; ++n) rig.macros.slots[n - 1] = slotText("s" + std::to_string(n));
    Outcome out = rig.edit(common::blanks(20));
    std::string typed = "Xs" + std::to_string(c.slot);
    EXPECT_EQ(out.text, common::fitText(typed, 20));
    EXPECT_EQ(out.col, 10 + static_cast<int>(typed.size()));
    EXPECT_EQ(out.beeps, 0);
  }
}

TEST(FieldEditorStoredTexts, TypingOverwritesAndStopsAtTheMarkerOrTheFieldEnd) {
  struct TypeCase {
    const char* what;
    std::string slot15;  // the slot's 78 characters
    std::string field;
    std::string expect;
    int col;
    int beeps;
  } cases[] = {
      {"an empty slot types nothing", emptyAltKeySlot(), kSmith, kSmith, 11, 0},
      {"overwrites from the cursor; blanks before the marker are typed", slotText("van "), kSmith, "Svan      ",
       15, 0},
      {"stops at the first marker", slotText("ab<cd"), kSmith, "Sabth     ", 13, 0},
      {"past the field's end it beeps", slotText("Jones"), "abc", "aJo", 13, 1},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Right puts the cursor on position 2 before Alt-A types slot 15. Typing van with its blank
    // overwrites m, i, t and h, giving Svan and ending at column 15. In the 3-wide field, Jones
    // types Jo after the a and then beeps once at the end.
    EditorRig rig("{Right}{Alt-A}{Enter}");
    rig.macros.slots[14] = c.slot15;
    Outcome out = rig.edit(c.field);
    EXPECT_EQ(out.text, c.expect);
    EXPECT_EQ(out.col, c.col);
    EXPECT_EQ(out.beeps, c.beeps);
  }
}

TEST(FieldEditorStoredTexts, AltF10RecordsTheFieldInTheKeysSlot) {
  struct RecordCase {
    const char* what;
    const char* script;
    std::string field;
    int slot;
    std::string stored;  // the 78 characters of the slot afterwards
    int beeps;
  } cases[] = {
      {"Alt-A records slot 15, trailing blanks dropped", "{Alt-F10}{Alt-A}{Enter}", kSmith, 15,
       slotText("Smith"), 0},
      {"Alt-1 records slot 11", "{Alt-F10}{Alt-1}{Enter}", kSmith, 11, slotText("Smith"), 0},
      {"Alt-equals records slot 38", "{Alt-F10}{Alt-Equals}{Enter}", kSmith, 38, slotText("Smith"), 0},
      {"blanks up to the cursor are kept", "{End}{Right}{Alt-F10}{Alt-S}{Enter}", kSmith, 16, slotText("Smith "),
       0},
      {"a key without a slot beeps and stores nothing", "{Alt-F10}x{Enter}", kSmith, 16, emptyAltKeySlot(), 1},
  };
  // Alt-F10 followed by an Alt key stores the field text in that key's slot and in its file
  // record, while the field text itself stays unchanged. Trailing blanks are dropped unless the
  // cursor stands beyond them: with the cursor at position 7, column 16, Smith and one blank are
  // kept. x has no slot, so it beeps and slot 16 stays empty.
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRig rig(c.script);
    ASSERT_TRUE(loadAltKeyMacros(rig.m().dos(), rig.macros));
    Outcome out = rig.edit(c.field);
    EXPECT_EQ(out.text, c.field);
    EXPECT_EQ(out.exitCode, kExitEnter);
    EXPECT_EQ(out.beeps, c.beeps);
    EXPECT_EQ(rig.macros.slots[c.slot - 1], c.stored);
    std::string file = testing::readHostFile(rig.folder.path() / "ALTKEYS.DT5");
    ASSERT_EQ(file.size(), 3078u);
    EXPECT_EQ(file.substr((c.slot - 1) * 81, 81), c.stored + "*\r\n");
  }
}

TEST(FieldEditorStoredTexts, FieldBlinksWhileWaitingForTheAltKey) {
  EditorRig rig("{Alt-F10}{Alt-F9}{Alt-A}{Alt-F9}{Enter}");
  uint8_t waiting = 0, after = 0;
  rig.then([&] { waiting = rig.screen().cell(5, 10).attr; });
  rig.then([&] { after = rig.screen().cell(5, 10).attr; });
  ASSERT_TRUE(loadAltKeyMacros(rig.m().dos(), rig.macros));
  rig.edit(kSmith);
  // While the editor waits for the Alt key after Alt-F10, the field's foreground is raised by 16;
  // after the key it returns to 1 on 7.
  EXPECT_EQ(waiting, machine::textAttribute(1 + 16, 7));
  EXPECT_EQ(after, machine::textAttribute(1, 7));
}

// The field starts at column 1 and is exactly as long as the text, so End and Right put the cursor
// past the text and all of it is stored. 77 characters fit with the marker, while 78 fill the
// field and lose it. Both replay whole into 79 blanks without a beep.
TEST(FieldEditorStoredTexts, TextsOf77And78CharactersRoundTrip) {
  for (int length : {77, 78}) {
    SCOPED_TRACE(length);
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    EditorRig rig("{End}{Right}{Alt-F10}{Alt-Q}{Enter}{Alt-Q}{Enter}");
    ASSERT_TRUE(loadAltKeyMacros(rig.m().dos(), rig.macros));
    rig.regs.col = 1;
    rig.edit(text);
    std::string file = testing::readHostFile(rig.folder.path() / "ALTKEYS.DT5");
    std::string expectSlot = length == 77 ? text + "<" : text;
    EXPECT_EQ(file.substr(0, 81), expectSlot + "*\r\n");

    rig.regs.col = 1;
    Outcome out = rig.edit(common::blanks(79));
    EXPECT_EQ(out.text, common::fitText(text, 79));
    EXPECT_EQ(out.beeps, 0);
  }
}

TEST(FieldEditorStoredTexts, AltMinusTypesTheScreensTextWhenItsSlotIsEmpty) {
  struct SurnameCase {
    const char* what;
    const char* script;
    // With slot 37 empty, Alt-Minus types what hooks.altMinusText gives, adding a blank first only
    // when the cursor follows a non-blank character. With no hook nothing is typed, and a text
    // stored in the slot is typed in place of the hook's.
    bool screenGivesText;  // the children area gives the family's surname
    std::string slot37;    // "" = empty slot
    std::string expect;
  } cases[] = {
      {"after a given name a blank is put in", "Mary{Alt-Minus}{Enter}", true, "", "Mary Smith          "},
      {"after a blank none is added", "Mary {Alt-Minus}{Enter}", true, "", "Mary Smith          "},
      {"at the start of the field", "{Alt-Minus}{Enter}", true, "", "Smith               "},
      {"a screen without a text of its own", "Mary{Alt-Minus}{Enter}", false, "", "Mary                "},
      {"a stored text wins", "Mary{Alt-Minus}{Enter}", true, "-x", "Mary-x              "},
  };
  for (const SurnameCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRig rig(c.script);
    if (!c.slot37.empty()) rig.macros.slots[36] = slotText(c.slot37);
    if (c.screenGivesText) rig.hooks.altMinusText = [] { return std::string("Smith"); };
    EXPECT_EQ(rig.edit(common::blanks(20)).text, c.expect);
  }
}

// ---------------------------------------------------------------- help box

TEST(FieldEditorHelpBox, AltF2ShowsTheBoxAndTheNextKeyRestoresTheScreen) {
  // The box's top-left corner is on row 4: at column 47 for fields that start left of column 41,
  // otherwise at column 5. Enter, Esc and Alt-F2 only close the box. Any other key closes it and
  // is then handled too, as Down ends the field.
  struct HelpCase {
    const char* what;
    int fieldCol;
    const char* keys;  // after the box was looked at
    int boxCol;
    int expectCode;
  } cases[] = {
      {"left of column 41 the box stands right; Enter only closes it", 10, "{Enter}{F10}", 47, kExitF10},
      {"right of column 40 the box stands left; Esc only closes it", 50, "{Esc}{F10}", 5, kExitF10},
      {"Alt-F2 again only closes it", 10, "{Alt-F2}{F5}", 47, kExitF5},
      {"another key closes it and acts", 10, "{Down}", 47, kExitDown},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRig rig(std::string("{Alt-F2}{Alt-F9}") + c.keys);
    machine::Console& con = *rig.con;
    con.color(2, 0);
    // Every row is filled with a letter, so any cell the box fails to restore shows up.
    for (int r = 1; r <= 24; ++r) {
      con.locate(r, 1);
      con.print(std::string(80, static_cast<char>('A' + r % 26)));
    }
    machine::ScreenImage before{};
    std::string boxTop, boxText;
    rig.then([&] {
      boxTop = machine::cp437ToUtf8(std::string(1, static_cast<char>(rig.screen().cell(4, c.boxCol).ch)));
      for (int r = 4; r <= 24; ++r) boxText += rig.screen().rowText(r);
    });
    rig.regs.col = c.fieldCol;
    rig.regs.text = kSmith;
    // What the screen holds once the field is drawn: the restore must give it back.
    Outcome out;
    {
      before = rig.screen().save();
      out = rig.edit(kSmith);
    }
    EXPECT_EQ(out.exitCode, c.expectCode);
    EXPECT_EQ(boxTop, "┌");
    EXPECT_NE(boxText.find("Alt"), std::string::npos);
    EXPECT_NE(boxText.find("numeric keypad"), std::string::npos);
    EXPECT_NE(boxText.find("type the character itself"), std::string::npos);
    // Apart from the field itself, every cell is as before the box.
    auto after = rig.screen().save();
    for (int r = 1; r <= 24; ++r) {
      // Row 5 holds the field, whose colours the edit changes anyway, so it is left out.
      if (r == 5) continue;
      for (int col = 1; col <= 80; ++col) {
        // A saved screen holds two bytes per cell, row after row of 80 cells.
        size_t i = static_cast<size_t>(((r - 1) * 80 + col - 1) * 2);
        ASSERT_EQ(after[i], before[i]) << r << "," << col;
        ASSERT_EQ(after[i + 1], before[i + 1]) << r << "," << col;
      }
    }
  }
}

// ---------------------------------------------------------------- labels

// Draws an address box as the mailing-address window shows it.
void drawAddressBox(machine::Console& con, const std::vector<std::string>& lines) {
  // The top edge starts at row 17, column 19. The six address lines stand on rows 18 to 23 from
  // column 20, each fitted to 40 characters.
  con.color(7, 0);
  con.locate(17, 19);
  con.print(std::string(1, static_cast<char>(218)) + std::string(40, static_cast<char>(196)));
  for (int i = 0; i < 6; ++i) {
    con.locate(18 + i, 20);
    con.print(common::fitText(i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : "", 40));
  }
}

// A printed label line is a leading blank, the line fitted to 40 characters, then CR LF.
std::string labelLine(const std::string& text) { return " " + common::fitText(text, 40) + "\r\n"; }

TEST(FieldEditorLabels, CtrlLPrintsTheAddressBoxOnTheLabelPrinter) {
  const std::vector<std::string> address = {"Anna Ortega", "12 Mill Lane", "Leeds", "LS1 4AB", "England",
                                            "sixth line"};
  struct LabelCase {
    const char* what;
    std::array<int, 6> map;
    int height;
    std::string expect;
  } cases[] = {
      {"five lines and one blank", {1, 2, 3, 4, 5, 0}, 6,
       labelLine("Anna Ortega") + labelLine("12 Mill Lane") + labelLine("Leeds") + labelLine("LS1 4AB") +
           labelLine("England") + "\r\n"},
      {"lines in the map's order, blank lines to the height", {3, 1, 0, 7, 0, 0}, 4,
       labelLine("Leeds") + labelLine("Anna Ortega") + "\r\n\r\n"},
      {"more lines than the height", {1, 2, 3, 0, 0, 0}, 2,
       labelLine("Anna Ortega") + labelLine("12 Mill Lane") + labelLine("Leeds")},
  };
  // labelLines picks box lines by number, in the order given, and 0 or a number past the six lines
  // prints nothing. Blank lines then pad the label to labelHeight, so {3, 1, 0, 7, 0, 0} prints
  // Leeds and Anna Ortega and then two blank lines to reach 4. When there are more lines than the
  // height, all of them are printed and none is cut.
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.what);
    EditorRig rig("{Ctrl-L}{Enter}");
    auto printed = rig.folder.path() / "lpt2.prn";
    // Printer 2 writes into a host file, so the case can read back what was printed.
    rig.m().dos().printers().mapFile(2, printed.string());
    drawAddressBox(*rig.con, address);
    // Row 18, column 20 puts the field on the box's first line, which is where Ctrl-L prints.
    rig.regs.row = 18;
    rig.regs.col = 20;
    rig.style.printerNumber = 2;
    rig.style.labelLines = c.map;
    rig.style.labelHeight = c.height;
    Outcome out = rig.edit(common::fitText("Anna Ortega", 40));
    EXPECT_EQ(out.exitCode, kExitEnter);
    EXPECT_EQ(out.beeps, 0);
    EXPECT_EQ(testing::readHostFile(printed), c.expect);
  }
}

// The field at row 5, column 10 lies outside any box on an otherwise empty screen, so nothing is
// printed and the printer file is never created.
TEST(FieldEditorLabels, CtrlLOutsideTheAddressBoxDoesNothing) {
  EditorRig rig("{Ctrl-L}{Enter}");
  auto printed = rig.folder.path() / "lpt1.prn";
  rig.m().dos().printers().mapFile(1, printed.string());
  Outcome out = rig.edit(kSmith);
  EXPECT_EQ(out.exitCode, kExitEnter);
  EXPECT_FALSE(std::filesystem::exists(printed));
}

TEST(FieldEditorLabels, PrinterNotReadyIsShownUntilEnterAndAPortThatFailsIsReported) {
  EditorRig rig("{Ctrl-L}{Alt-F9}{Enter}{Alt-F9}{Enter}{F10}");
  std::string notReady, failure, cleared;
  rig.then([&] { notReady = rig.screen().rowText(25); });
  rig.then([&] { failure = rig.screen().rowText(25); });
  drawAddressBox(*rig.con, {"Anna Ortega"});
  rig.con->color(7, 0);
  rig.con->locate(25, 1);
  rig.con->print("F10 = done");
  rig.regs.row = 18;
  rig.regs.col = 20;
  // Port 3 is not set up. The first Enter answers message 66 on row 25, and the second answers the
  // failure naming LPT3, with one beep. Afterwards row 25 is blanked in the status pair rather
  // than restored to F10 = done.
  rig.style.printerNumber = 3;  // no such port
  Outcome out = rig.edit(common::fitText("Anna Ortega", 40));
  EXPECT_EQ(out.exitCode, kExitF10);
  EXPECT_EQ(out.text, common::fitText("Anna Ortega", 40));
  EXPECT_EQ(notReady.substr(1, 43), "Printer not ready. Check it and press Enter");
  EXPECT_NE(failure.find("LPT3"), std::string::npos) << failure;
  EXPECT_NE(failure.find("Press Enter"), std::string::npos) << failure;
  EXPECT_EQ(out.beeps, 1);
  EXPECT_EQ(rig.screen().rowText(25), std::string(80, ' '));
  EXPECT_EQ(rig.screen().rowAttributes(25)[0], machine::textAttribute(1, 3));
}

TEST(FieldEditorLabels, ReadyValuesOfTheOptionsCount) {
  // A file that cannot be created reads as a printer out of paper (56).
  for (int extra : {0, 56}) {
    SCOPED_TRACE(extra);
    EditorRig rig("{Ctrl-L}{Alt-F9}{Enter}{Alt-F9}{Enter}{F10}");
    std::string first;
    rig.then([&] { first = rig.screen().rowText(25); });
    rig.then([] {});
    rig.m().dos().printers().mapFile(1, (rig.folder.path() / "missing" / "lpt1.prn").string());
    ASSERT_EQ(rig.m().dos().printers().status(1), 56);
    drawAddressBox(*rig.con, {"Anna Ortega"});
    rig.regs.row = 18;
    rig.regs.col = 20;
    // Status 56 from the missing folder counts as ready when extraReady lists it, so the not-ready
    // prompt appears only when extra is 0.
    rig.style.extraReady = {0, extra};
    rig.edit(common::fitText("Anna Ortega", 40));
    bool askedToCheck = first.find("Printer not ready") != std::string::npos;
    EXPECT_EQ(askedToCheck, extra == 0) << first;
  }
}

}  // namespace
}  // namespace rw::fieldedit
