// RWUTIL5 as the main menu's Utilities item starts it: the data-file check
// and back to RW5MAIN, the calendar entries handed over to RWCAL5 and from
// there back to RW5MAIN, and the stop that ends to DOS.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace rw::e2e {
namespace {

struct Folder {
  ProgramFolder folder;
  explicit Folder(const std::string& name) : folder(name) {}
};

TEST(UtilitiesEndToEnd, TheCheckFromTheMainMenuAndBack) {
  Folder f("util_check");
  // U starts the utilities; 2 checks the empty files; Esc leaves the
  // report, 3 goes back to the main program (C: the first words again).
  ProgramRun run = runScripted("RW5MAIN", f.folder, kFirstStart + "U2{Snap}{Esc}3C{Snap}Q");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  EXPECT_NE(run.screens.find("RUN RWUTIL5.EXE"), std::string::npos) << run.screens;
  const size_t report = run.screens.find("==== snap");
  ASSERT_NE(report, std::string::npos) << run.screens;
  EXPECT_NE(run.screens.find("0 addresses checked; no problems.", report), std::string::npos) << run.screens;
  EXPECT_NE(run.screens.find("Returning to Rootwise", report), std::string::npos);
  const size_t back = run.screens.rfind("==== snap");
  EXPECT_NE(run.screens.find("0 persons in this database", back), std::string::npos) << run.screens.substr(back);
}

TEST(UtilitiesEndToEnd, CalendarEntriesHandedToTheCalendarAndBackToTheMainProgram) {
  if (!fs::exists(fs::path(RW_BIN_DIR) / "RWCAL5")) GTEST_SKIP() << "RWCAL5 is not built";
  Folder f("util_calendar");
  // A couple married on 14 February 1920, typed in the family entry screen.
  const std::string couple = "CJohn Smith{Enter}{F10}Mary Jones{Enter}{F10}02141920{Enter}Boston{F10}{F6}{F10}{Enter}";
  // F9: the screen; the utilities' calendar item with every entry, Enter
  // starts RWCAL5: type 1, February 1920 on the screen (M: the page moves to
  // the right, where the 14th is a Saturday), then back.
  const std::string utilities = "{F9}U1{Enter}{Enter}{Enter}{Enter}";
  // The calendar takes waiting keys while it reads its entries (Esc stops it): the wait lets them arrive later.
  const std::string calendar = "1{Enter}1920{Enter}2{Enter}{Wait 1}M{Snap}{Enter}{Enter}";
  ProgramRun run = runScripted("RW5MAIN", f.folder, kFirstStart + couple + utilities + calendar + "{Snap}Q");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  EXPECT_EQ(readFile(f.folder.file("BIRTH2.DTA")),
            "John Smith & Mary Jones                      0   0214\r\n");
  const size_t month = run.screens.find("==== snap");
  ASSERT_NE(month, std::string::npos) << run.screens;
  EXPECT_NE(run.screens.find("John Smith", month), std::string::npos) << run.screens.substr(month);
  const size_t back = run.screens.rfind("==== snap");
  EXPECT_NE(run.screens.find("2 persons in this database", back), std::string::npos) << run.screens.substr(back);
}

TEST(UtilitiesEndToEnd, StopEndsToDosWithTheDestinationBlanked) {
  Folder f("util_stop");
  ASSERT_EQ(runScripted("RW5MAIN", f.folder, kFirstStart + "Q").exitCode, 0);
  std::string options = readFile(f.folder.file("RWOPTION.DT5"));
  ASSERT_EQ(options.size(), 1980u);
  options[1975] = 'D';
  std::ofstream(f.folder.file("RWOPTION.DT5"), std::ios::binary) << options;
  ProgramRun run = runScripted("RWUTIL5", f.folder, "S");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  EXPECT_EQ(run.screens.find("==== hand-over"), std::string::npos) << run.screens;
  EXPECT_EQ(readFile(f.folder.file("RWOPTION.DT5"))[1975], ' ');
}

TEST(UtilitiesEndToEnd, ALanguageFileWithoutItsTextsAsksForANewerOne) {
  TempFolder folder("util_oldlang");
  {
    std::ofstream out(folder.file("LANGUAGE.RW5"), std::ios::binary);
    for (int i = 1; i <= 991; ++i) out << "message " << i << "\r\n";
  }
  ProgramRun run = runScripted("RWUTIL5", folder, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.lastScreen().find("You need a newer version of the language file."), std::string::npos)
      << run.lastScreen();
}

}  // namespace
}  // namespace rw::e2e
