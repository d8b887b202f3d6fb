// CONVRW5 as the user starts it: the real executable on a version 4 data
// set, then the main program on what it wrote.
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace rw::e2e {
namespace {

void copyVersion4Fixture(const TempFolder& folder, const std::string& to) {
  fs::create_directories(folder.path / to);
  for (const auto& e : fs::directory_iterator(fs::path(RW_FIXTURES) / "v4" / "family"))
    if (e.path().extension() != ".txt") fs::copy_file(e.path(), folder.path / to / e.path().filename());
}

TEST(ConverterEndToEnd, ConvertedDataOpensInTheMainProgram) {
  TempFolder folder("convrw5");
  fs::copy_file(fs::path(RW_DATA_DIR) / "LANGUAGE.RW5", folder.file("LANGUAGE.RW5"));
  copyVersion4Fixture(folder, "RW");
  fs::create_directories(folder.path / "RW5");
  ProgramRun conv = runScripted("CONVRW5", folder, "{Enter}C:\\RW{Enter}C:\\RW5{Enter}{Enter}{Enter}{Enter}",
                                {{"ROOTWISE_DRIVE_C", folder.path.string()}});
  EXPECT_EQ(conv.exitCode, 0);
  EXPECT_NE(conv.lastScreen().find("Finished"), std::string::npos);
  EXPECT_NE(conv.lastScreen().find("a printer, and then run the Quality check."), std::string::npos);
  EXPECT_TRUE(fs::exists(folder.path / "RW5" / "RWPERSON.DT5"));
  EXPECT_EQ(fs::file_size(folder.path / "RWOPTION.DT5"), 1980u);

  // The options file names the new data directory: the main program opens
  // the converted files and counts the four persons and two marriages.
  ProgramRun main = runScripted("RW5MAIN", folder, "", {{"ROOTWISE_DRIVE_C", folder.path.string()}});
  const std::string screen = main.lastScreen();
  EXPECT_NE(screen.find("C:\\RW5\\"), std::string::npos) << screen;
  EXPECT_NE(screen.find("4 persons in this database"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2 marriages in this database"), std::string::npos) << screen;
}

TEST(ConverterEndToEnd, WithoutALanguageFileItEndsAfterAskingOnce) {
  TempFolder folder("convrw5_nolang");
  ProgramRun run = runScripted("CONVRW5", folder, "{Enter}", {{"ROOTWISE_DRIVE_C", folder.path.string()}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.screens.find("Can not find LANGUAGE.RW5 file"), std::string::npos);
}

}  // namespace
}  // namespace rw::e2e
