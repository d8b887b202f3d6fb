// The text viewer: the editor's keys (keys in, saved lines out), the save's
// bytes, the reader's paging, the name checks and the file loader.
#include "lookup/text_viewer.h"

#include <functional>

#include "common/text.h"
#include "viewer_rig.h"

namespace rw::lookup::testing {
namespace {

// Makes a string of n copies of c, used to fill lines up to and past the 78-character width.
std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// The name typed at the prompt, then the editor.
std::string open(const std::string& name) { return name + "{Enter}"; }

TEST(TextEditor, KeysGiveTheseLines) {
  // 59 a's, a space and 18 b's make 78 characters, so the Z that follows is the 79th and forces a
  // wrap.
  const std::string a59 = repeat('a', 59), b18 = repeat('b', 18);
  struct Case {
    const char* what;
    std::string file;  // before
    std::string keys;  // after the name, up to and with F10
    std::string saved;
    // Cases that give no count expect no beep.
    int beeps = 0;
  } cases[] = {
      {"Enter goes to the next line at column 2", "", "Hello{Enter}World{F10}", "Hello\r\nWorld\r\n"},
      {"F10 at once leaves a new file empty", "", "{F10}", ""},
      {"the lines come back as they were", "one\r\n\r\nthree\r\n", "{F10}", "one\r\n\r\nthree\r\n"},
      {"a word past the 78th character moves with the character", "", a59 + " " + b18 + "Z{F10}",
       a59 + "\r\n" + b18 + "Z\r\n"},
      {"no space from position 55: the character alone goes on", "", repeat('a', 78) + "Zq{F10}",
       repeat('a', 78) + "\r\nZq\r\n"},
      {"a space past the end goes to the next line", "", repeat('a', 78) + " b{F10}",
       repeat('a', 78) + "\r\nb\r\n"},
      {"a line ending in a space: the character starts the next line", "", repeat('a', 77) + " Zq{F10}",
       repeat('a', 77) + "\r\nZq\r\n"},
      {"a word moving onto a line with text gets a blank line of its own", "\r\nnext\r\n",
       a59 + " " + b18 + "Z{F10}", a59 + "\r\n" + b18 + "Z\r\nnext\r\n"},
      {"the character onto a line with text overwrites it, with a beep", "\r\nnext\r\n", repeat('a', 78) + "Z{F10}",
       repeat('a', 78) + "\r\nZext\r\n", 1},
      {"F9 inserts a blank line at the cursor", "one\r\ntwo\r\n", "{Down}{F9}new{F10}", "one\r\nnew\r\ntwo\r\n"},
      {"F7 removes a blank line", "one\r\n\r\ntwo\r\n", "{Down}{F7}{F10}", "one\r\ntwo\r\n"},
      {"Esc removes a blank line too", "one\r\n\r\ntwo\r\n", "{Down}{Esc}{F10}", "one\r\ntwo\r\n"},
      {"F7 on a line with text does nothing", "one\r\ntwo\r\n", "{Down}{F7}{F10}", "one\r\ntwo\r\n"},
      {"F7 on the last blank line goes up to column 2", "one\r\n\r\n", "{Down}{F7}X{F10}", "Xne\r\n"},
      {"Up keeps the cursor column", "", "abc{Enter}def{Up}X{F10}", "abcX\r\ndef\r\n"},
      {"Down keeps the cursor column", "abc\r\ndef\r\n", "ab{Down}X{F10}", "abc\r\ndeX\r\n"},
      {"PgDn goes 24 lines on", "", "{PgDn}P{F10}", repeat('\r', 0) + [] {
         std::string s;
         for (int i = 0; i < 24; ++i) s += "\r\n";
         return s + "P\r\n";
       }()},
      {"PgDn from line 97 on reaches line 120, where typing past the end is dropped",
       "", "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}" + repeat('e', 78) + "f{F10}", [] {
         std::string s;
         for (int i = 0; i < 119; ++i) s += "\r\n";
         return s + repeat('e', 78) + "\r\n";
       }(),
       1},
      {"PgUp from line 24 or before goes to line 1", "one\r\n", "{Down}{Down}{PgUp}X{F10}", "Xne\r\n"},
      {"Down on line 120 beeps and stays", "", "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{Down}L{F10}", [] {
         std::string s;
         for (int i = 0; i < 119; ++i) s += "\r\n";
         return s + "L\r\n";
       }(),
       1},
  };
  // Typing overwrites instead of inserting: in the Up, Down, PgUp and F7 cases the X replaces or
  // extends at the cursor instead of pushing text right. Trailing blank lines are not saved, and
  // an untouched new file saves as zero bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rig clears its folder when it is built, so any starting file is written after it.
    LookupRig rig(open("NOTES.TXT") + c.keys);
    // An empty starting text means NOTES.TXT does not exist before the editor opens.
    if (!c.file.empty()) rig.write("NOTES.TXT", c.file);
    // For a text file the viewer returns an empty string.
    EXPECT_EQ(viewTextFile(*rig.s, std::string(45, ' ')), "");
    EXPECT_EQ(rig.read("NOTES.TXT"), c.saved);
    EXPECT_EQ(rig.backend->beeps(), c.beeps);
    // Every scripted key must have been read, so no case ends early.
    EXPECT_TRUE(rig.backend->scriptDone());
  }
}

TEST(TextEditor, PagesKeepTheScreenRowAndTheLastPageShowsLines97To120) {
  LookupRig rig(open("NOTES.TXT") + "{Down}{Down}{PgDn}{Snap}{PgDn}{PgDn}{PgDn}{Snap}{F10}");
  std::string file;
  for (int i = 1; i <= 120; ++i) file += "line " + std::to_string(i) + "\r\n";
  rig.write("NOTES.TXT", file);
  // Each Snap adds a screen to this file, each one starting with "==== ".
  const std::string dump = (rig.folder / "screens.txt").string();
  rig.backend->setDumpFile(dump);
  viewTextFile(*rig.s, std::string(45, ' '));
  const std::string screens = readBytes(dump);
  // Line 27 on row 3 after the first PgDn (the screen from line 25).
  const size_t first = screens.find("==== ");
  const size_t second = screens.find("==== ", first + 1);
  // The dump is cut at the second marker, so one holds the first snapshot and two holds the
  // second.
  const std::string one = screens.substr(first, second - first), two = screens.substr(second);
  EXPECT_NE(one.find("\n line 25 "), std::string::npos);
  EXPECT_NE(one.find(" 27 "), std::string::npos) << "the line number on row 25";
  EXPECT_NE(two.find("\n line 97 "), std::string::npos) << two;
  EXPECT_NE(two.find("\n line 120 "), std::string::npos);
  // Saving 120 unchanged lines must give back the same bytes.
  EXPECT_EQ(rig.read("NOTES.TXT"), file);
}

TEST(TextEditor, ASaveThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* what;
    // Runs after NOTES.TXT is written and before the editor starts, to break the save in one way.
    std::function<void(LookupRig&)> spoil;
    const char* said;
  } cases[] = {
      {"nothing can be written beside it",
       [](LookupRig& r) { fs::create_directory(r.folder / "NOTES.$$$"); }, "cannot make a file"},
      {"the file became read-only",
       [](LookupRig& r) {
         // Removing every write bit makes NOTES.TXT read-only on the host.
         fs::permissions(r.folder / "NOTES.TXT", fs::perms::owner_write | fs::perms::group_write |
                                                     fs::perms::others_write, fs::perm_options::remove);
       },
       "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // F10 tries to save, and Enter dismisses the reason shown on row 25.
    LookupRig rig(open("NOTES.TXT") + "new text{F10}{Enter}");
    rig.write("NOTES.TXT", "old text\r\n");
    c.spoil(rig);
    viewTextFile(*rig.s, std::string(45, ' '));
    EXPECT_EQ(rig.read("NOTES.TXT"), "old text\r\n");
    EXPECT_EQ(rig.backend->beeps(), 1);
    EXPECT_NE(rig.row(25).find(c.said), std::string::npos) << rig.row(25);
    // In the first case NOTES.$$$ is a folder, so this checks that no regular file was left under
    // that name.
    EXPECT_FALSE(fs::is_regular_file(rig.folder / "NOTES.$$$")) << "no file is left beside it";
    EXPECT_TRUE(rig.backend->scriptDone()) << "the reason waited for Enter";
  }
}

TEST(TextReader, FilesTheEditorCannotHoldAreShown23LinesAtATimeAndNeverWritten) {
  struct Case {
    const char* what;
    std::string file;
    std::string keys;
    std::string lastLine;  // row 24 at the end
  } cases[] = {
      {"121 lines", [] {
         std::string s;
         for (int i = 1; i <= 121; ++i) s += "line " + std::to_string(i) + "\r\n";
         return s;
       }(), "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{Enter}", "End of the file"},
      {"Enter ends at a page", std::string(50, 'x') + "\r\n" + [] {
         std::string s;
         for (int i = 2; i <= 60; ++i) s += "line " + std::to_string(i) + "\r\n";
         return s;
       }() + std::string(200, 'y'), "{Enter}", "line 23"},
      {"a key other than PgDn or Enter asks again", std::string(90, 'l') + "\r\n" + [] {
         // A first line of 90 characters is too long to edit. 30 lines make two pages, and the Up
         // key is answered by asking again.
         std::string s;
         for (int i = 2; i <= 30; ++i) s += "line " + std::to_string(i) + "\r\n";
         return s;
       }(), "{Up}{PgDn}{Enter}", "End of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookupRig rig(open("BIG.TXT") + c.keys);
    rig.write("BIG.TXT", c.file);
    viewTextFile(*rig.s, std::string(45, ' '));
    EXPECT_NE(rig.row(24).find(c.lastLine), std::string::npos) << rig.row(24);
    EXPECT_NE(rig.row(25).find("Too big to edit"), std::string::npos) << rig.row(25);
    // The reader never writes, so the file keeps its exact bytes.
    EXPECT_EQ(rig.read("BIG.TXT"), c.file);
    EXPECT_TRUE(rig.backend->scriptDone());
  }
}

TEST(TextViewerName, AMissingDirectoryOrAWildcardIsRefusedAndPicturesAreLeftToTheCaller) {
  struct Case {
    const char* typed;
    bool refused;
    std::string returned;
  } cases[] = {
      {"NOWHERE\\NOTES.TXT", true, ""},
      {"*.TXT", true, ""},
      {"", false, ""},
      {"$$FAMILY.PCX", false, "FAMILY.PCX"},
      {"family.pcx", false, "family.pcx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Only the name and Enter are scripted, so nothing after the prompt is read.
    LookupRig rig(std::string(c.typed) + "{Enter}");
    // Picture names go back to the caller: a leading $$ is stripped and otherwise the spelling is
    // kept as typed. Refused and empty names return an empty string.
    EXPECT_EQ(viewTextFile(*rig.s, std::string(45, ' ')), c.returned);
    EXPECT_EQ(rig.row(15).find("That directory does not exist") != std::string::npos, c.refused) << rig.row(15);
    EXPECT_EQ(rig.backend->beeps(), c.refused ? 1 : 0);
    // No case may create anything: not a refused path, not a wildcard, not a picture name.
    EXPECT_TRUE(fs::is_empty(rig.folder)) << "nothing is created";
  }
}

TEST(TextFileLoader, LineEndsOfEveryKindAndCtrlZ) {
  struct Case {
    const char* what;
    std::string bytes;
    Loaded loaded;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", Loaded::kEditable, {"a", "b"}},
      {"LF alone", "a\nb", Loaded::kEditable, {"a", "b"}},
      {"CR alone", "a\rb\r", Loaded::kEditable, {"a", "b"}},
      {"blank lines count", "a\r\n\r\n\r\nb\r\n", Loaded::kEditable, {"a", "", "", "b"}},
      {"Ctrl-Z ends the file", std::string("a\r\n\x1a" "b\r\n"), Loaded::kEditable, {"a"}},
      {"NUL bytes are kept", std::string("a\0b\r\n", 5), Loaded::kEditable, {std::string("a\0b", 3)}},
      {"an empty file has one blank line", "", Loaded::kEditable, {""}},
      {"79 characters", std::string(79, 'x'), Loaded::kTooBig, {}},
      {"one line of a megabyte without an end", std::string(1 << 20, 'x'), Loaded::kTooBig, {}},
  };
  // Only whole lines up to 78 characters fit, so a single line of 79 characters is already too
  // big.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The loader reads no keys, so the script is empty.
    LookupRig rig("");
    rig.write("F.TXT", c.bytes);
    TextBuffer b;
    EXPECT_EQ(loadTextFile(rig.s->dos(), "F.TXT", b), c.loaded);
    // When the file is too big, the buffer's contents are not checked.
    if (c.loaded != Loaded::kEditable) continue;
    // Lines are numbered from 1, and lastInUse is the number of lines loaded: an empty file counts
    // one blank line.
    EXPECT_EQ(b.lastInUse, static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(common::trimRight(b.lines[i + 1]), common::trimRight(c.lines[i])) << i;
  }
}

}  // namespace
}  // namespace rw::lookup::testing
