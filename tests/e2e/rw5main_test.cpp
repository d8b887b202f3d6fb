// RW5MAIN as the user starts it: the real executable, scripted and in tmux.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace rw::e2e {
namespace {

TEST(MainProgramEndToEnd, WithoutALanguageFileItAsksOnceThenEnds) {
  TempFolder folder("nolang");
  ProgramRun run = runScripted("RW5MAIN", folder, "{Snap}{Enter}");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.screens.find("Insert diskette with LANGUAGE.RW5 file and press Enter"), std::string::npos);
  EXPECT_NE(run.lastScreen().find("Can not find LANGUAGE.RW5 file"), std::string::npos);
  EXPECT_NE(run.lastScreen().find("R  O  O  T  W  I  S  E"), std::string::npos);  // the start-up picture
}

TEST(MainProgramEndToEnd, ALanguageFileInAnyCaseIsFoundAndItsTextsShown) {
  TempFolder folder("lang");
  {
    std::ofstream out(folder.file("language.rw5"), std::ios::binary);
    for (int i = 1; i <= 991; ++i) out << "message " << i << "\r\n";
  }
  // No options file yet: the start-up texts stand over the picture and the
  // program asks before it writes one.
  ProgramRun run = runScripted("RW5MAIN", folder, "{Snap}");
  std::string screen = run.screens.substr(0, run.screens.find("==== end"));
  EXPECT_NE(screen.find("message 2"), std::string::npos);
  EXPECT_NE(screen.find("\nmessage 5"), std::string::npos);
  EXPECT_EQ(screen.find("Can not find"), std::string::npos);
  EXPECT_EQ(screen.find("newer version"), std::string::npos);
}

TEST(MainProgramEndToEnd, ATooShortLanguageFileAsksForANewerOne) {
  TempFolder folder("short");
  {
    std::ofstream out(folder.file("LANGUAGE.RW5"), std::ios::binary);
    for (int i = 1; i <= 986; ++i) out << "message " << i << "\r\n";
  }
  ProgramRun run = runScripted("RW5MAIN", folder, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.lastScreen().find("You need a newer version of the"), std::string::npos);
  EXPECT_NE(run.lastScreen().find(" language file.  986"), std::string::npos);
}

TEST(MainProgramEndToEnd, Rw5StartsInAFreshFolderInTmuxAndCtrlCLeavesACleanTerminal) {
  if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder("tmux");
  std::string home = folder.file("home");
  std::string command = "env HOME=" + shellQuote(home) + " TERM=xterm-256color " +
                        shellQuote(std::string(RW_SOURCE_DIR) + "/rw5") + " " + shellQuote(home + "/family") +
                        "; echo RW5-ENDED; stty -a | grep -o -- '-\\?icanon' ; sleep 60";
  Tmux tmux(command);
  ASSERT_TRUE(tmux.waitFor("R  O  O  T  W  I  S  E")) << tmux.capture();
  EXPECT_TRUE(fs::exists(home + "/family/LANGUAGE.RW5"));  // the shipped files were copied in
  tmux.sendKeys("C-c");
  ASSERT_TRUE(tmux.waitFor("RW5-ENDED", 30)) << tmux.capture();
  // stty answers a moment after the marker: "icanon" or "-icanon".
  ASSERT_TRUE(tmux.waitFor("icanon", 30)) << tmux.capture();
  std::string after = tmux.capture();
  EXPECT_NE(after.find("\nicanon"), std::string::npos) << after;  // the terminal is cooked again
  EXPECT_EQ(after.find("R  O  O  T  W  I  S  E"), std::string::npos) << after;  // the screen was given back
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

// A folder with the shipped language files and a first start done: options
// written with colours, the data directory the folder itself.
struct Prepared {
  ProgramFolder folder;
  explicit Prepared(const std::string& name) : folder(name) {}
};

std::string optionsByte(const TempFolder& f, size_t offset) {
  std::string bytes = readFile(f.file("RWOPTION.DT5"));
  return bytes.size() > offset ? bytes.substr(offset, 1) : std::string();
}

TEST(MainMenuEndToEnd, TheLauncherLeavesTheDestinationAndHandsOver) {
  Prepared p("launch");
  // A stand-in for the utility program: it keeps what it was handed.
  std::string fake = p.folder.file("RWUTIL5");
  {
    std::ofstream out(fake);
    out << "#!/bin/sh\ncp RWOPTION.DT5 HANDED.DT5\necho \"$ROOTWISE_SCRIPT\" > KEYS.TXT\n";
  }
  fs::permissions(fake, fs::perms::owner_all);
  ProgramRun run = runScripted("RW5MAIN", p.folder, kFirstStart + "{F9}U{Esc}");
  EXPECT_EQ(run.exitCode, 0);
  std::string handed = readFile(p.folder.file("HANDED.DT5"));
  ASSERT_EQ(handed.size(), 1980u) << run.lastScreen();
  EXPECT_EQ(handed[1975], 'D');  // F9 turned the printer into the screen
  EXPECT_EQ(readFile(p.folder.file("KEYS.TXT")), "{Esc}\n");  // the keys left over go along
  EXPECT_NE(run.screens.find("RUN RWUTIL5.EXE"), std::string::npos);
}

TEST(MainMenuEndToEnd, ExitBlanksTheDestinationLetter) {
  Prepared p("exit");
  ProgramRun first = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
  ASSERT_EQ(first.exitCode, 0);
  std::string bytes = readFile(p.folder.file("RWOPTION.DT5"));
  ASSERT_EQ(bytes.size(), 1980u);
  bytes[1975] = 'A';
  std::ofstream(p.folder.file("RWOPTION.DT5"), std::ios::binary) << bytes;
  ProgramRun again = runScripted("RW5MAIN", p.folder, "C{Snap}Q");
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_NE(again.screens.find("File with printer codes"), std::string::npos) << again.screens;
  EXPECT_EQ(optionsByte(p.folder, 1975), " ");
  EXPECT_NE(again.lastScreen().find("goodbye"), std::string::npos);
}

TEST(MainMenuEndToEnd, LabelsSharingAHotKeyActInDispatchOrder) {
  Prepared p("sharedkey");
  // Item 1 now also starts with Q, the hot key of Quit: item 1 comes first in
  // the dispatch, so Q no longer quits.
  std::string lang = readFile(p.folder.file("LANGUAGE.RW5"));
  std::vector<std::string> lines;
  for (size_t start = 0; start < lang.size();) {
    size_t end = lang.find("\r\n", start);
    lines.push_back(lang.substr(start, end - start));
    start = end + 2;
  }
  lines[189 - 1] = "Quick family entry";
  std::string rebuilt;
  for (const auto& l : lines) rebuilt += l + "\r\n";
  std::ofstream(p.folder.file("LANGUAGE.RW5"), std::ios::binary) << rebuilt;
  ProgramRun run = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
  EXPECT_EQ(run.exitCode, 3);  // still in the menu when the keys ran out
  EXPECT_EQ(run.lastScreen().find("goodbye"), std::string::npos);
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

struct MenuCase {
  const char* name;
  const char* keys;      // after the first start, at the main menu
  int exitCode;          // 0 = the program quit; 3 = still in the menu
  const char* seen;      // text on the last screen
};

TEST(MainMenuEndToEnd, NavigationReachesTheItemsItShould) {
  const MenuCase cases[] = {
      // From item 1 Up wraps to row 16: Quit.
      {"up wraps to the bottom row", "{Up}{Enter}", 0, "goodbye"},
      // Down from row 16 wraps to row 4 and Enter takes item 1, the family entry screen.
      {"down wraps to the top row", "{Up}{Down}{Enter}", 3, "Family Entry"},
      // Right then Up: row 16 of the right column, the timeline program.
      {"right column bottom row", "{Right}{Up}{F10}{Snap}", 3, "RWTIME5.EXE is not installed"},
      {"tab moves down like Down", "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Enter}", 0,
       "goodbye"},
      {"home and end do nothing", "{Home}{End}{Up}{Enter}", 0, "goodbye"},
      {"a hot key acts at once", "q", 0, "goodbye"},
      // The mouse: a cell up moves the bar up (to Quit), the left button chooses.
      {"mouse up and click", "{Mouse 10,10}{Mouse 9,10}{Wait 1}{Click 9,10}", 0, "goodbye"},
      {"mouse right and up", "{Mouse 10,10}{Mouse 10,11}{Wait 1}{Mouse 9,11}{Wait 1}{Click 9,11}{Snap}", 3,
       "RWTIME5.EXE is not installed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Prepared p(std::string("nav") + std::to_string(&c - cases));
    ProgramRun run = runScripted("RW5MAIN", p.folder, kFirstStart + c.keys);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.screens.find(c.seen), std::string::npos) << run.lastScreen();
  }
}

TEST(MainMenuEndToEnd, WithTheEnterOptionLettersOnlyMoveTheBar) {
  Prepared p("enteropt");
  ProgramRun first = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
  ASSERT_EQ(first.exitCode, 0);
  // Enter option on, the menu starting at item 12.
  std::string bytes = readFile(p.folder.file("RWOPTION.DT5"));
  bytes.replace(52 * 11 + 6, 3, "  1");   // record 53: Enter
  bytes.replace(130 * 11 + 6, 3, " 12");  // record 131: Menu
  std::ofstream(p.folder.file("RWOPTION.DT5"), std::ios::binary) << bytes;
  ProgramRun lettersOnly = runScripted("RW5MAIN", p.folder, "CQ");
  EXPECT_EQ(lettersOnly.exitCode, 3);  // Q only moved the bar
  ProgramRun thenEnter = runScripted("RW5MAIN", p.folder, "CQ{Enter}");
  EXPECT_EQ(thenEnter.exitCode, 0);
  // The first highlight is item 12 (row 15): Down then Enter is Quit.
  ProgramRun fromItem12 = runScripted("RW5MAIN", p.folder, "C{Down}{Enter}");
  EXPECT_EQ(fromItem12.exitCode, 0);
}

TEST(MainMenuEndToEnd, TheInformationScreensShowBothPagesAndReturn) {
  Prepared p("info");
  ProgramRun run = runScripted("RW5MAIN", p.folder, kFirstStart + "H{Snap}{Enter}{Snap}{Enter}{Snap}Q");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.screens.find("Page 1 of 2"), std::string::npos);
  EXPECT_NE(run.screens.find("ABOUT ROOTWISE"), std::string::npos);
  EXPECT_NE(run.lastScreen().find("goodbye"), std::string::npos);
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

TEST(MainProgramEndToEnd, ADataPathThatLeadsNowhereSendsTheUserToTheOptions) {
  struct Case {
    const char* pathF;
    const char* seen;
  } cases[] = {
      {"Q:\\FAMILY", "Error code 271"},                        // a drive that is not there
      {"C:\\RWOPTION.DT5", "Error code 259"},                  // a file, not a folder
      {"C:\\..\\..\\ETC", "Error code 259"},                   // cannot climb out of the drive
      {"C:\\FAMILYHISTORY", "longer than 8 characters"},        // not a DOS name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pathF);
    Prepared p(std::string("path") + std::to_string(&c - cases));
    ProgramRun first = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
    ASSERT_EQ(first.exitCode, 0);
    std::string bytes = readFile(p.folder.file("RWOPTION.DT5"));
    std::string value = c.pathF;
    value.resize(42, ' ');
    bytes.replace(12 * 66 + 6, 42, value);  // record 13 of 66 bytes: PathF
    std::ofstream(p.folder.file("RWOPTION.DT5"), std::ios::binary) << bytes;
    // The path error, then Enter: the option pages to correct it.
    ProgramRun run = runScripted("RW5MAIN", p.folder, "{Snap}{Enter}{Snap}");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.screens.find(c.seen), std::string::npos) << run.screens;
    EXPECT_NE(run.lastScreen().find("page 1 of 3"), std::string::npos);
    EXPECT_EQ(fs::exists(p.folder.path / "ETC"), false);
  }
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

// The attribute byte at (row, col) of the last screen of a run dumped with
// attributes.
int attributeAt(const ProgramRun& run, int row, int col) {
  std::string screen = run.lastScreen();
  size_t pos = 0;
  for (int line = 1; line < 25 + row; ++line) pos = screen.find('\n', pos) + 1;
  return std::stoi(screen.substr(pos + static_cast<size_t>(col - 1) * 2, 2), nullptr, 16);
}

TEST(MainMenuEndToEnd, TheBarAndTheHotKeysShowInTheirColours) {
  Prepared p("colours");
  ProgramRun first = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
  ASSERT_EQ(first.exitCode, 0);
  ProgramRun run = runScripted("RW5MAIN", p.folder, "C{Down}{Snap}", {{"ROOTWISE_SCREEN_DUMP_ATTRIBUTES", "1"}});
  // The bar is on item 2 (row 5), light grey on black, 26 columns from 14.
  EXPECT_EQ(attributeAt(run, 5, 14), 0x07);
  EXPECT_EQ(attributeAt(run, 5, 39), 0x07);
  EXPECT_EQ(attributeAt(run, 5, 40), 0x70);  // the divider keeps the box colours
  // Item 1 is no longer lit: black on light grey, its hot key red.
  EXPECT_EQ(attributeAt(run, 4, 16), 0x70);
  EXPECT_EQ(attributeAt(run, 4, 15), 0x74);
  // The banner in the form colours: cyan on blue.
  EXPECT_EQ(attributeAt(run, 2, 24), 0x13);
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

TEST(MainMenuEndToEnd, BackupCopiesTheFiveDataFilesToDriveAAndTheMenuComesBack) {
  Prepared p("backup");
  TempFolder stick("stick");
  ProgramRun first = runScripted("RW5MAIN", p.folder, kFirstStart + "Q");
  ASSERT_EQ(first.exitCode, 0);
  ProgramRun run = runScripted("RW5MAIN", p.folder, "CMA{Enter}{Snap}Q", {{"ROOTWISE_DRIVE_A", stick.path.string()}});
  EXPECT_EQ(run.exitCode, 0) << run.screens;
  EXPECT_NE(run.screens.find("DONE"), std::string::npos) << run.screens;
  for (const char* f : {"RWPERSON.DT5", "RWMARR.DT5", "RWLOCATE.DT5", "RWSOURCE.DT5", "RWMAIL.DT5"}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(fs::exists(stick.path / f));
    EXPECT_EQ(readFile(stick.file(f)), readFile(p.folder.file(f)));
    EXPECT_EQ(fs::last_write_time(stick.path / f), fs::last_write_time(p.folder.path / f));
  }
  EXPECT_NE(run.lastScreen().find("goodbye"), std::string::npos);  // back in the menu, then Quit
}

}  // namespace
}  // namespace rw::e2e

namespace rw::e2e {
namespace {

TEST(MainProgramEndToEnd, WhyItCouldNotStartStaysOnTheTerminal) {
  if (!Tmux::available()) GTEST_SKIP() << "tmux is not installed";
  TempFolder folder("tmuxnolang");
  std::string command = "cd " + shellQuote(folder.path.string()) + " && env TERM=xterm-256color " +
                        shellQuote(std::string(RW_BIN_DIR) + "/RW5MAIN") + "; echo RW5-ENDED; sleep 60";
  Tmux tmux(command);
  ASSERT_TRUE(tmux.waitFor("Insert diskette with LANGUAGE.RW5")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitFor("RW5-ENDED", 30)) << tmux.capture();
  EXPECT_NE(tmux.capture().find("Can not find LANGUAGE.RW5 file"), std::string::npos) << tmux.capture();
}

}  // namespace
TEST(MainProgramEndToEnd, AnOptionsFileThatCannotBeWrittenEndsTheProgramWithItsReason) {
  // A folder where the options file belongs: nothing can be written there,
  // not even by root, so the first-start questions could only repeat.
  Prepared p("optionsdir");
  fs::create_directory(p.folder.path / "RWOPTION.DT5");
  ProgramRun run = runScripted("RW5MAIN", p.folder, kFirstStart + kFirstStart + kFirstStart);
  EXPECT_EQ(run.exitCode, 1) << run.lastScreen();
  EXPECT_NE(run.lastScreen().find("RWOPTION.DT5"), std::string::npos) << run.lastScreen();
  EXPECT_EQ(run.screens.find("YOUR DATABASE IS EMPTY"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(p.folder.path / "RWOPTION.DT5"));
}

}  // namespace rw::e2e
