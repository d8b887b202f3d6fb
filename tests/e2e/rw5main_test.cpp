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

TEST(MainProgramEndToEnd, ALanguageFileInAnyCaseIsFoundAndRead) {
  TempFolder folder("lang");
  {
    std::ofstream out(folder.file("language.rw5"), std::ios::binary);
    for (int i = 1; i <= 991; ++i) out << "message " << i << "\r\n";
  }
  ProgramRun run = runScripted("RW5MAIN", folder, "");
  EXPECT_NE(run.screens.find("Reading LANGUAGE.RW5"), std::string::npos);
  EXPECT_EQ(run.screens.find("Can not find"), std::string::npos);
  EXPECT_EQ(run.screens.find("newer version"), std::string::npos);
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
  std::string after = tmux.capture();
  EXPECT_NE(after.find("\nicanon"), std::string::npos) << after;  // the terminal is cooked again
  EXPECT_EQ(after.find("R  O  O  T  W  I  S  E"), std::string::npos) << after;  // the screen was given back
}

}  // namespace
}  // namespace rw::e2e
