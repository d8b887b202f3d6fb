// RWGED5 as the main menu starts it and as a script runs it: the launcher
// hands over, the program starts up on the same files and hands back; a
// torture file imported and the data set exported again; the command line
// with its exit codes.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e_support.h"

namespace rw::e2e {
namespace {

struct Folder {
  ProgramFolder folder;
  explicit Folder(const std::string& name) : folder(name) {}
  void copyFixture(const std::string& name) {
    fs::copy_file(fs::path(RW_FIXTURES) / "gedcom" / name, folder.path / name);
  }
};

struct CommandRun {
  int exitCode = -1;
  std::string out;
};

// RWGED5 with its arguments and no terminal, as a script would run it.
CommandRun runCommand(const Folder& f, const std::string& arguments) {
  std::string cmd = "cd " + shellQuote(f.folder.path.string()) +
                    " && env -u ROOTWISE_SCRIPT -u ROOTWISE_BACKEND ROOTWISE_TODAY=19930504 " +
                    shellQuote(std::string(RW_BIN_DIR) + "/RWGED5") + " " + arguments + " </dev/null 2>&1";
  CommandRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(GedcomEndToEnd, TheMenuStartsItAndItHandsBack) {
  Folder f("ged_menu");
  // I on the main menu starts RWGED5; 3 goes back; the main program starts
  // again and Q ends it.
  ProgramRun run = runScripted("RW5MAIN", f.folder, kFirstStart + "I" + "{Snap}" + "3" + "C{Snap}Q");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  EXPECT_NE(run.screens.find("RUN RWGED5.EXE"), std::string::npos) << run.screens;
  const size_t menu = run.screens.find("==== snap");
  ASSERT_NE(menu, std::string::npos) << run.screens;
  const std::string choices = run.screens.substr(menu, run.screens.find("==== snap", menu + 1) - menu);
  EXPECT_NE(choices.find("GEDCOM import and export"), std::string::npos) << choices;
  EXPECT_NE(choices.find("2  Import a GEDCOM file into the data set"), std::string::npos) << choices;
  const size_t back = run.screens.rfind("==== snap");
  EXPECT_NE(run.screens.find("Import/export GEDCOM", back), std::string::npos) << run.screens.substr(back);
}

TEST(GedcomEndToEnd, AWrongCommandLineSaysHowAndFails) {
  Folder f("ged_usage");
  CommandRun r = runCommand(f, "/X FILE.GED");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Use: RWGED5 /E file to export, RWGED5 /I file to import"), std::string::npos) << r.out;
}

TEST(GedcomEndToEnd, TortureFileImportedFromTheMenuThenExportedFromTheCommandLine) {
  Folder f("ged_torture");
  f.copyFixture("TGC55C.ged");
  ProgramRun run = runScripted("RW5MAIN", f.folder,
                               kFirstStart + "I" + "2" + "TGC55C.GED{Enter}" + "{Snap}" + "{Enter}" + "3" + "Q");
  EXPECT_EQ(run.exitCode, 0) << run.lastScreen();
  const size_t result = run.screens.find("==== snap");
  ASSERT_NE(result, std::string::npos) << run.screens;
  const std::string shown = run.screens.substr(result, run.screens.find("==== ", result + 1) - result);
  EXPECT_NE(shown.find("Imported from TGC55C.GED"), std::string::npos) << shown;
  EXPECT_NE(shown.find("persons"), std::string::npos) << shown;

  CommandRun exported = runCommand(f, "/E OUT.GED");
  EXPECT_EQ(exported.exitCode, 0) << exported.out;
  EXPECT_NE(exported.out.find("Exported to OUT.GED"), std::string::npos) << exported.out;
  const std::string text = readFile(f.folder.file("OUT.GED"));
  EXPECT_EQ(text.rfind("0 HEAD", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("Joseph Tag /Torture/"), std::string::npos);
  EXPECT_NE(text.find("0 TRLR"), std::string::npos);

  // A script imports the export into a folder that has no data files yet:
  // they are made, and the export from there is the same file.
  Folder again("ged_again");
  fs::copy_file(f.folder.file("RWOPTION.DT5"), again.folder.file("RWOPTION.DT5"));
  fs::copy_file(f.folder.file("OUT.GED"), again.folder.file("OUT.GED"));
  CommandRun imported = runCommand(again, "/I OUT.GED");
  EXPECT_EQ(imported.exitCode, 0) << imported.out;
  EXPECT_TRUE(fs::exists(again.folder.file("RWPERSON.DT5")));
  EXPECT_EQ(runCommand(again, "/E AGAIN.GED").exitCode, 0);
  EXPECT_EQ(readFile(again.folder.file("AGAIN.GED")), text);

  // A file that is not there: the reason on stdout and exit code 1.
  CommandRun missing = runCommand(f, "/i NOSUCH.GED");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.out.find("Cannot read NOSUCH.GED"), std::string::npos) << missing.out;
}

}  // namespace
}  // namespace rw::e2e
