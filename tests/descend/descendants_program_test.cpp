// RWDESC5 in-process on the small family: a start person chosen by name, the
// questions answered, the relationship person found, the chart on the
// screen with relationship names and the menu after it; and the answers
// that end a report early.
#include <gtest/gtest.h>

#include <fstream>

#include "common/options_file.h"
#include "descend/descendants_program.h"
#include "descend_rig.h"
#include "machine/machine.h"

namespace rw::descend::test {
namespace {

struct ProgramRig : DescendRig {
  explicit ProgramRig(std::string_view keys, char letter = 'D') : DescendRig(keys) {
    smallFamily();
    store::closeDataFiles(*store);
    std::string language;
    for (int n = 1; n <= 660; ++n) language += messages(n) + "\r\n";
    std::ofstream(file("LANGUAGE.RWC"), std::ios::binary) << language;
    common::Options o;
    o.pathF = "C:\\";
    o.outpt = 2;
    std::string bytes = common::formatOptionsFile(o);
    bytes[common::kDestinationByte] = letter;
    std::ofstream(file("RWOPTION.DT5"), std::ios::binary) << bytes;
    backend->setDumpFile(file("screens.txt").string());
  }

  // Runs the program until it ends (the scripted keys end with S: stop).
  int run() {
    common::DosLanguageFiles files(machine->dos());
    session::Session s(*machine, *console, store::descendantsStore());
    DescendantsProgram program(s, files);
    return runToEnd(program);
  }

  std::string screens() { return store::test::readHostFile(file("screens.txt")); }
};

TEST(DescendantsProgram, StartPersonByNameRelationshipNamesOnTheScreen) {
  // Alice by name (F10 takes her), no numbers, no ids, no blank lines, no
  // notes, lines per page as offered, a relationship person: number 11
  // (Eve, her daughter), generations as offered, start; the chart (a key
  // typed while it prints is taken by the Esc check), a key at its end; S
  // stops.
  ProgramRig rig("Alice Smith{Enter}{F10}" "{Enter}{Enter}{Enter}{Enter}{Enter}" "Y" "11{Enter}"
                 "{Enter}{Enter}" "{Snap}" "x" "x" "S");
  EXPECT_EQ(rig.run(), 0);
  const std::string screens = rig.screens();
  const size_t chart = screens.find("==== snap");
  ASSERT_NE(chart, std::string::npos) << screens << rig.row(1) << "\n" << rig.row(2) << "\n" << rig.row(3) << "\n" << rig.row(12) << "\n" << rig.row(13) << "\n" << rig.row(22) << "\n" << rig.row(23) << "\n" << rig.row(24);
  const std::string page = screens.substr(chart);
  EXPECT_NE(page.find("Descendants of Alice Smith"), std::string::npos) << page;
  EXPECT_NE(page.find("Related to Eve White"), std::string::npos) << page;
  EXPECT_NE(page.find("* Alice Smith (1878) - (1960) m. (June 1904) Carl White (1875) - (1944)"), std::string::npos)
      << page;
  EXPECT_NE(page.find("\n  (mother)"), std::string::npos) << page;
  EXPECT_NE(page.find("\n  * Eve White (1905) -"), std::string::npos) << page;
  EXPECT_NE(page.find("\n    (self)"), std::string::npos) << page;
  // Stopping writes a blank destination letter.
  EXPECT_EQ(store::test::readHostFile(rig.file("RWOPTION.DT5"))[common::kDestinationByte], ' ');
  // The Alt keys the field editor types come from a file that start-up
  // makes when the data folder has none: 38 empty slots.
  EXPECT_EQ(store::test::readHostFile(rig.file("ALTKEYS.DT5")).size(), 38u * 81u);
}

// The answers for a report of Robert (4) on the printer or in a file, from
// the first question to the start: everything as offered.
constexpr const char* kPaperQuestions = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";

TEST(DescendantsProgram, PrinterPorts) {
  {
    SCOPED_TRACE("a port without a printer: the report ends with the reason on the screen");
    ProgramRig rig(std::string("{Snap}") + "S", 'P');
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.screens().find("LPT1 is not connected to a printer"), std::string::npos) << rig.screens();
  }
  {
    SCOPED_TRACE("a print command receives the whole chart");
    ProgramRig rig(std::string("4{Enter}") + kPaperQuestions + "{Enter}" + "S", 'P');
    rig.machine->dos().printers().mapCommand(1, "cat > '" + rig.file("printed.prn").string() + "'");
    EXPECT_EQ(rig.run(), 0);
    const std::string printed = store::test::readHostFile(rig.file("printed.prn"));
    EXPECT_NE(printed.find("* Robert Smith (1876) -"), std::string::npos) << printed;
    EXPECT_NE(printed.find("* Lucy Smith"), std::string::npos) << printed;
    EXPECT_EQ(printed.substr(printed.size() - 3), "\f\r\n");
  }
}

TEST(DescendantsProgram, EscapeWhilePrintingEndsThePaper) {
  // Enough descendants that the printing is still going when the key is
  // looked at: Robert's son Peter with 24 children and 20 grandchildren.
  ProgramRig rig(std::string("4{Enter}") + kPaperQuestions + "{Enter}{Esc}" + "S", 'P');
  store::openDataFiles(*rig.store);
  store::readNextNumbers(*rig.store);
  std::vector<uint32_t> children;
  for (int i = 1; i <= 24; ++i) children.push_back(rig.person("Child" + std::to_string(i) + " Smith"));
  rig.marry(8, 0, children);
  std::vector<uint32_t> grandchildren;
  for (int i = 1; i <= 20; ++i) grandchildren.push_back(rig.person("Grandchild" + std::to_string(i) + " Smith"));
  rig.marry(children[0], 0, grandchildren);
  store::closeDataFiles(*rig.store);
  rig.machine->dos().printers().mapFile(1, rig.file("lpt1.prn").string());
  EXPECT_EQ(rig.run(), 0);
  const std::string printed = store::test::readHostFile(rig.file("lpt1.prn"));
  EXPECT_EQ(printed.find("Child24 Smith"), std::string::npos) << "stopped before the end: " << printed;
  const std::string cancelled = rig.messages(490);
  EXPECT_NE(printed.find("\r\n" + cancelled + "\r\n\f"), std::string::npos) << printed;
}

TEST(DescendantsProgram, ReportFileNames) {
  struct Case {
    const char* what;
    std::string keys;
    const char* shown;  // on the screen at the end, or empty
    const char* written;  // the file that holds the chart, or empty
  };
  // Ctrl-F3 empties the offered name.
  const std::vector<Case> cases = {
      {"a folder that does not exist is asked again", std::string("{Ctrl-F3}NOSUCH\\R.TXT{Enter}{Ctrl-F3}R.TXT{Enter}4{Enter}") + kPaperQuestions + "S",
       "", "R.TXT"},
      {"a name that is a folder cannot be written: the reason is shown", "{Ctrl-F3}SUB{Enter}{Snap}S", "Access denied: C:\\SUB", ""},
      {"the quit key at the name ends the report", "{F7}{Snap}S", "Report cancelled", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig(c.keys, 'B');
    std::filesystem::create_directory(rig.file("SUB"));
    EXPECT_EQ(rig.run(), 0);
    if (*c.shown != 0) {
      EXPECT_NE(rig.screens().find(c.shown), std::string::npos) << rig.screens();
    }
    if (*c.written != 0) {
      EXPECT_NE(store::test::readHostFile(rig.file(c.written)).find("* Robert Smith"), std::string::npos);
    }
  }
}

TEST(DescendantsProgram, ReportsThatEndEarly) {
  struct Case {
    const char* what;
    std::string keys;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"empty start person", "{Enter}{Snap}S", "No start person - no report."},
      {"number beyond the last", "99{Enter}{Snap}S", "Not a valid person number."},
      {"name that nobody has", "Nobody Here{Enter}{Snap}{F7}S", "No matching person found."},
      {"relationship person outside the family", "4{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}Y2{Enter}x{Snap}{Enter}S",
       "This person is not a descendant of the start person."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRig rig(c.keys);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.screens().find(c.shown), std::string::npos) << rig.screens();
  }
}

}  // namespace
}  // namespace rw::descend::test
