// The program's report list on the scripted screen: it scrolls, and F2 adds
// the report to a text file without ever cutting what the file held.
#include "utility/utility_program.h"

#include <gtest/gtest.h>

#include <fstream>

#include "utility_rig.h"

namespace rw::utility {
namespace {

using testing::EntryRig;

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(UtilityReport, ScrollsAndIsAddedToATextFile) {
  EntryRig rig("{PgDn}{Snap}{Up}{Snap}{F2}{Enter}{F2}{Enter}{Esc}");
  rig.s->msg.set(msgno::kViewerHelp, "Esc = back");
  rig.s->msg.set(msgno::kReportFileName, "File:");
  rig.s->msg.set(msgno::kReportWritten, "Written to %1.");
  common::DosLanguageFiles files(rig.s->dos());
  UtilityProgram program(*rig.s, files);
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  program.showReport(lines);

  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 2u);
  // 30 lines, 23 rows: a page down shows the last 23, one up the line before.
  EXPECT_EQ(snaps[0].row(1), " line 8");
  EXPECT_EQ(snaps[0].row(23), " line 30");
  EXPECT_EQ(snaps[1].row(1), " line 7");
  EXPECT_EQ(snaps[0].row(25), " Esc = back");

  std::string once;
  for (const std::string& l : lines) once += l + "\r\n";
  EXPECT_EQ(fileText(rig.folder / "RWCHECK.TXT"), once + once) << "the second F2 adds to the first";
}

}  // namespace
}  // namespace rw::utility
