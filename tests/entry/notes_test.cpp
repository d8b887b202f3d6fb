// The notes editor: which lines the keys leave, when the editor ends, where
// it draws, and which file a linked note line opens (text viewer, picture,
// or a refusal).
#include "entry/notes.h"

#include <optional>

#include "../lookup/viewer_rig.h"
#include "common/text.h"
#include "fieldedit/field_editor.h"
#include "machine/cp437.h"

namespace rw::entry {
namespace {

using common::fitText;
using lookup::kFamilyEntryMode;
using lookup::kFamilyGroupMode;
using lookup::testing::LookupRig;
using lookup::testing::readBytes;
namespace fs = std::filesystem;

// Builds a NoteLines by starting every line as kNoteWidth spaces and fitting each given string to
// kNoteWidth in order, so notes({"one"}) is "one" padded out with the other lines blank; callers
// pass no more strings than NoteLines holds.
NoteLines notes(std::initializer_list<std::string> lines) {
  NoteLines n;
  n.fill(std::string(kNoteWidth, ' '));
  size_t i = 0;
  for (const std::string& l : lines) n[i++] = fitText(l, kNoteWidth);
  return n;
}

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// 78 bytes with letters of code page 437 in it.
const std::string kWide = "Emigr\x82 \x85 Z\x81rich, " + repeat('x', 54) + " \x9a" "ber \x84";

NoteLines sevenFull() {
  NoteLines n;
  for (size_t i = 0; i < n.size(); ++i) n[i] = std::string(1, static_cast<char>('1' + i)) + kWide.substr(1);
  return n;
}

// Each case runs the editor in family-group mode on its own key script, then compares the lines
// and the beep count.
TEST(NotesEditor, KeysGiveTheseLinesAndEndWhereTheyShould) {
  // The beep case types one byte past the end of kWide, which only beeps if kWide fills all 78
  // columns.
  ASSERT_EQ(kWide.size(), 78u);
  struct Case {
    const char* what;
    NoteLines before;
    std::string keys;  // the script must be used up exactly: the editor ended there
    NoteLines after;
    int beeps = 0;
  } cases[] = {
      {"Enter on a blank line 3 with lines 4 to 7 blank ends", notes({"one", "two"}), "{Enter}{Enter}{Enter}",
       notes({"one", "two"})},
      {"a blank line 3 with text on line 5 goes on to line 4", notes({"one", "two", "", "", "five"}),
       "{Enter}{Enter}{Enter}four{F10}", notes({"one", "two", "", "four", "five"})},
      {"a blank line left with Up still moves up", notes({"one"}), "{Down}{Up}X{F10}", notes({"Xne"})},
      {"Up on line 1 stays on line 1", notes({"one"}), "{Up}X{F10}", notes({"Xne"})},
      {"Down on a blank last line ends", notes({}), "{Down}", notes({})},
      {"F10 on a blank line ends, keeping what was typed above", notes({}), "abc{Enter}{F10}", notes({"abc"})},
      {"Esc and the other keys go to the next line", notes({"one", "two"}), "{Esc}{F9}X{F10}",
       notes({"one", "two", "X"})},
      {"seven full lines: Enter past line 7 ends", sevenFull(),
       "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", sevenFull()},
      {"a line blanked in the middle goes on while text follows", notes({"one", "two", "three"}),
       "{Down}{Ctrl-F3}{Enter}{Enter}{Enter}", notes({"one", "", "three"})},
      {"typing past the 78th column beeps and keeps the line", notes({kWide}), "{End}{Right}q{F10}", notes({kWide}),
       1},
      {"a full line of code page 437 letters is typed byte for byte", notes({}),
       machine::cp437ToUtf8(kWide) + "{F10}", notes({kWide})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig's scripted backend feeds c.keys to the editor in order.
    LookupRig rig(c.keys);
    NoteLines lines = c.before;
    notesEditor(*rig.s, lines, kFamilyGroupMode);
    EXPECT_EQ(lines, c.after);
    // A script left unread means the editor ended before its last key, so this check pins down
    // exactly where each case ends.
    EXPECT_TRUE(rig.backend->scriptDone());
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
  }
}

TEST(NotesEditor, LinesSitOnTheRowsOfTheScreenMode) {
  struct Case {
    int mode;
    int firstRow;
    std::string row17;  // the caption on the family entry screen
  } cases[] = {
      {kFamilyGroupMode, 17, " first"},
      {kFamilyEntryMode, 18, "           Notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    LookupRig rig("first{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
    NoteLines lines = notes({"", "2", "3", "4", "5", "6", "seventh"});
    notesEditor(*rig.s, lines, c.mode);
    EXPECT_EQ(common::trimRight(rig.row(c.firstRow)), " first");
    EXPECT_EQ(common::trimRight(rig.row(c.firstRow + 6)), " seventh");
    EXPECT_EQ(common::trimRight(rig.row(17)).substr(0, c.row17.size()), c.row17);
    EXPECT_EQ(rig.row(25).substr(0, 15), "Up/Down = move ");
  }
}

// The heading shows the name without its padding: "Anna Ortega" fitted to 40 columns still ends
// "Anna Ortega " on row 16, while the seven lines fill rows 17 to 23 and row 24 holds a space, a
// 78-character rule and a space.
TEST(NotesEditor, ShowNotesDrawsTheHeadingTheRuleAndTheSevenLines) {
  LookupRig rig("");
  showNotes(*rig.s, fitText("Anna Ortega", 40), notes({"one", "", "", "", "", "", "seven"}));
  EXPECT_EQ(rig.row(16), fitText(std::string(19, ' ') + "Notes for Anna Ortega ", 80));
  EXPECT_EQ(rig.row(17), fitText(" one", 80));
  EXPECT_EQ(rig.row(23), fitText(" seven", 80));
  std::string rule = " ";
  for (int i = 0; i < 78; ++i) rule += "─";
  EXPECT_EQ(rig.row(24), rule + " ");
}

TEST(NotesLinks, TheCurrentLineFirstThenTheFirstLineThatLinks) {
  const NoteLines n = notes({"plain", "$$FIRST.TXT", "$$SECOND.PCX", "$" + repeat('N', 60)});
  struct Case {
    int current;
    std::string prefix;
    std::string name;
  } cases[] = {
      {1, "$$", "FIRST.TXT"},
      {3, "$$", "SECOND.PCX"},
      {4, "$$", "FIRST.TXT"},
      {4, "$N", repeat('N', 45)},  // 45 characters, the rest of the line left out
      {1, "@@", ""},
      {1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " " + c.prefix);
    EXPECT_EQ(linkedFileName(n, c.current, c.prefix), fitText(c.name, kLinkedNameWidth));
  }
  // The extension is matched without regard to case, but ".PCX" alone, with no name before it, is
  // not a picture.
  EXPECT_TRUE(isPictureName("family.pcx"));
  EXPECT_FALSE(isPictureName(".PCX"));
  EXPECT_FALSE(isPictureName("LETTER.TXT"));
}

std::string picture() { return readBytes(fs::path(RW_FIXTURES) / "pcx" / "palette_8bit_1plane.pcx"); }

// Each case lays down a text file, two pictures and a mapped drive D, prints a marker on row 3,
// runs the editor, and then checks the lines, the pictures, the beeps, the pause, the restored
// screen and the viewer's field.
TEST(NotesLinks, F5AndCtrlAOpenTheLinkedFileOrSayWhyNot) {
  struct Case {
    const char* what;
    NoteLines before;
    std::string keys;
    std::optional<std::string> viewerName;  // the name the viewer's field showed; none: no viewer
    int pictures = 0;
    int beeps = 0;
    bool refused = false;  // message and a 4-second pause
    // Left empty, the lines must come back as they went in.
    std::optional<NoteLines> after = std::nullopt;
  } cases[] = {
      {"F5 opens a text file in the viewer", notes({"$$LETTER.TXT"}), "{F5}{Snap}{Enter}{F10}{F10}", "LETTER.TXT"},
      {"from a line without a link, the first line that links", notes({"plain", "$$LETTER.TXT", "$$OTHER.TXT"}),
       "{F5}{Snap}{Enter}{F10}{F10}", "LETTER.TXT"},
      {"the current line's link comes first", notes({"plain", "$$LETTER.TXT", "$$OTHER.TXT"}),
       "{Down}{Down}{F5}{Snap}{Enter}{F10}{F10}", "OTHER.TXT"},
      {"no link: the viewer with a blank name", notes({"plain"}), "{F5}{Snap}{Enter}{F10}", ""},
      {"Ctrl-A on a text link does nothing", notes({"$$LETTER.TXT"}), "{Ctrl-A}{F10}", std::nullopt},
      {"F5 shows a picture, then the same line again", notes({"$$family.pcx"}), "{F5}xZ{F10}", std::nullopt, 1, 0,
       false, notes({"Z$family.pcx"})},
      {"Ctrl-A shows a picture too", notes({"$$FAMILY.PCX"}), "{Ctrl-A}x{F10}", std::nullopt, 1},
      {"a picture name typed in the viewer's field is shown", notes({"$$LETTER.TXT"}),
       "{F5}{End}{Backspace}{Backspace}{Backspace}PCX{Enter}x{F10}", std::nullopt, 1},
      {"'..' within drive D: reaches its root", notes({"$$D:\\SUB\\..\\INSIDE.PCX"}), "{F5}x{F10}", std::nullopt, 1},
      {"'..' never leaves drive D:'s folder", notes({"$$D:..\\..\\FAMILY.PCX"}), "{F5}{F10}", std::nullopt, 0, 1},
      {"a missing picture beeps", notes({"$$NONE.PCX"}), "{F5}{F10}", std::nullopt, 0, 1},
      {"a wildcard is refused", notes({"$$*.PCX"}), "{F5}{F10}", std::nullopt, 0, 1, true},
      {"a question mark is a wildcard too", notes({"$$FAMIL?.PCX"}), "{Ctrl-A}{F10}", std::nullopt, 0, 1, true},
      {"a drive that is not mapped is refused", notes({"$$Q:\\FAMILY.PCX"}), "{F5}{F10}", std::nullopt, 0, 1, true},
      {"a folder that is not there is refused", notes({"$$NOWHERE\\FAMILY.PCX"}), "{F5}{F10}", std::nullopt, 0, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookupRig rig(c.keys);
    // Every screen drawn goes to this dump, so the viewer's "File:" field can be searched for
    // afterwards.
    const fs::path dump = rig.folder / "screens.txt";
    rig.backend->setDumpFile(dump.string());
    rig.write("LETTER.TXT", "Dear cousin\r\n");
    rig.write("FAMILY.PCX", picture());
    rig.write("LETTER.PCX", picture());
    fs::create_directories(rig.folder / "D" / "SUB");
    std::ofstream(rig.folder / "D" / "INSIDE.PCX", std::ios::binary) << picture();
    // Drive D is rooted at the D folder, so "D:\SUB\..\INSIDE.PCX" reaches INSIDE.PCX, while
    // "D:..\..\FAMILY.PCX" would climb out of D to the rig's FAMILY.PCX and must beep instead.
    rig.machine->dos().mapDrive('D', (rig.folder / "D").string());
    rig.s->con.locate(3, 3);
    rig.s->con.print("the screen before");
    // Elapsed time is read from the backend, so the 4-second pause of a refusal can be measured
    // without waiting in real time.
    const uint64_t start = rig.backend->elapsedMillis();

    NoteLines lines = c.before;
    notesEditor(*rig.s, lines, kFamilyGroupMode);

    EXPECT_TRUE(rig.backend->scriptDone());
    // In the picture case, 'x' dismisses the picture and 'Z' then overwrites column 1 of the same
    // line, so "$$family.pcx" becomes "Z$family.pcx".
    EXPECT_EQ(lines, c.after.value_or(c.before));
    EXPECT_EQ(rig.backend->picturesShown(), c.pictures);
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
    // Only the refused cases may reach 4000 ms; a missing file or one outside drive D beeps with
    // no pause.
    EXPECT_EQ(rig.backend->elapsedMillis() - start >= 4000, c.refused);
    EXPECT_EQ(rig.read("LETTER.TXT"), "Dear cousin\r\n");
    EXPECT_EQ(rig.row(3).substr(0, 20), "  the screen before ") << "the screen comes back";
    const std::string screens = readBytes(dump);
    if (c.viewerName) {
      // The viewer's field line is looked for padded to 80 columns and followed by a newline, so a
      // name that matches only in part fails.
      EXPECT_NE(screens.find(fitText("     File: " + *c.viewerName, 80) + "\n"), std::string::npos) << screens;
    } else {
      EXPECT_EQ(screens.find("File:"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace rw::entry
