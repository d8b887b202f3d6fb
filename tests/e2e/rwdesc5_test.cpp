// RWDESC5 run as the main program's launcher runs it: menu item 7 hands
// over with the output destination in the options file, the report program
// asks its questions, and going back writes the destination the user chose
// there and starts RW5MAIN again.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace rw::e2e {
namespace {

struct Folder {
  ProgramFolder folder;
  explicit Folder(const std::string& name) : folder(name) {}
  char destination() const {
    std::string bytes = readFile(folder.file("RWOPTION.DT5"));
    return bytes.size() == 1980 ? bytes[1975] : '?';
  }
};

TEST(DescendantsEndToEnd, MenuItemSevenRunsTheReportAndTheMenuComesBackWithItsDevice) {
  Folder f("desc_roundtrip");
  // Main menu: F9 makes the screen the device, D starts the report.  The
  // report: start person 1 (the files are empty: not a valid number), then
  // F9 on its menu (screen -> print file) and 1 back to the main program,
  // whose menu shows that device; Q ends it.
  ProgramRun run = runScripted("RW5MAIN", f.folder, kFirstStart + "{F9}D" + "1{Enter}{Snap}" + "{F9}1" + "C{Snap}Q");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  EXPECT_NE(run.screens.find("RUN RWDESC5.EXE"), std::string::npos);
  EXPECT_NE(run.screens.find("Not a valid person number."), std::string::npos) << run.screens;
  EXPECT_NE(run.screens.find("Returning to Rootwise"), std::string::npos);
  const size_t back = run.screens.rfind("==== snap");
  ASSERT_NE(back, std::string::npos) << run.screens;
  EXPECT_NE(run.screens.find("File with printer codes", back), std::string::npos) << run.screens.substr(back);
  EXPECT_EQ(f.destination(), ' ') << "the main program's exit blanks the letter";
}

TEST(DescendantsEndToEnd, HandOverByteReadAndWrittenBack) {
  Folder f("desc_bytes");
  ASSERT_EQ(runScripted("RW5MAIN", f.folder, kFirstStart + "Q").exitCode, 0);
  auto setLetter = [&](char letter) {
    std::string bytes = readFile(f.folder.file("RWOPTION.DT5"));
    bytes[1975] = letter;
    std::ofstream(f.folder.file("RWOPTION.DT5"), std::ios::binary) << bytes;
  };
  // The letter B: a plain file; F7 at the file name ends the report.  Stop
  // with S: a blank letter is written and the program ends to DOS.
  setLetter('B');
  ProgramRun stop = runScripted("RWDESC5", f.folder, "{F7}{Snap}S");
  EXPECT_EQ(stop.exitCode, 0) << stop.lastScreen();
  EXPECT_NE(stop.screens.find("Report file name:"), std::string::npos) << stop.screens;
  EXPECT_EQ(f.destination(), ' ');
  // Unchanged letter going back: the byte is left as found (here 'B').
  setLetter('B');
  ProgramRun back = runScripted("RWDESC5", f.folder, "{F7}1", {{"PATH", "/nonexistent"}});
  EXPECT_EQ(f.destination(), 'B') << back.lastScreen();
}

}  // namespace
}  // namespace rw::e2e
