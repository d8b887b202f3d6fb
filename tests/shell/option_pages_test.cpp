// The option pages: range checks, navigation and what they write.
#include <sstream>
#include <vector>

#include "common/options_file.h"
#include "common/text.h"
#include "shell/option_pages.h"
#include "shell_support.h"

namespace rw::shell::testing {
namespace {

using OptionPagesTest = ShellFixture;

TEST_F(OptionPagesTest, AValueOutOfRangeBeepsAndTheFieldIsEditedAgain) {
  // Page 1: from the prompt Down goes to the first field (form foreground).
  Session& p = start("{Down}16{Enter}12{Enter}{F10}{F10}{F10}");
  common::writeOptionsFile(machine->dos(), common::Options{});
  runOptionPages(p, texts());
  EXPECT_EQ(backend->beeps(), 1);
  common::Options back;
  ASSERT_TRUE(common::readOptionsFile(machine->dos(), back));
  EXPECT_EQ(back.formF, 12);
  EXPECT_EQ(back.dataF, 7);  // the field after it was left as it was
}

TEST_F(OptionPagesTest, MenuOutOfRangeFallsBackToOneWithoutABeep) {
  // Down from the prompt, then eleven fields on: the menu item.
  Session& p = start("{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"
                         "13{Enter}{F10}{F10}{F10}");
  common::Options start;
  start.menu = 5;
  common::writeOptionsFile(machine->dos(), start);
  runOptionPages(p, texts());
  EXPECT_EQ(backend->beeps(), 0);
  common::Options back;
  ASSERT_TRUE(common::readOptionsFile(machine->dos(), back));
  EXPECT_EQ(back.menu, 1);
}

// The screens of a dump file, each as its 25 rows.
std::vector<std::vector<std::string>> snaps(const std::string& dump) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("==== ", 0) == 0) {
      out.emplace_back();
      continue;
    }
    if (!out.empty()) out.back().push_back(line);
  }
  return out;
}

TEST_F(OptionPagesTest, PagesShowTheirTextsAndValues) {
  Session& p = start("{Snap}{F10}{Snap}{F10}{Snap}{F10}");
  std::string dump = (folder / "screens.txt").string();
  backend->setDumpFile(dump);
  common::Options o;
  o.formF = 14;
  o.lpt = 2;
  o.pathF = "C:\\FAMILY";
  common::writeOptionsFile(machine->dos(), o);
  runOptionPages(p, texts());
  const auto pages = snaps(readBytes(dump));
  ASSERT_GE(pages.size(), 3u);
  for (const auto& page : pages) ASSERT_GE(page.size(), 24u);
  auto has = [](const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; };

  // Page 1: its caption lines, each value at column 35 or 36 of its row.
  EXPECT_TRUE(has(pages[0][0], common::trimRight(texts().optionText[1]))) << pages[0][0];
  EXPECT_EQ(pages[0][2].substr(34, 3), " 14") << "FormF on row 3";
  EXPECT_EQ(pages[0][18].substr(35, 9), "C:\\FAMILY") << "PathF on row 19";
  // Page 2: a line character and what it draws; the LPT option; the test-page hint.
  EXPECT_TRUE(has(pages[1][3], " 196 ─")) << pages[1][3];
  EXPECT_EQ(pages[1][8].substr(34, 2), " 2") << "LPT on row 9";
  EXPECT_TRUE(has(pages[1][23], common::trimRight(p.msg(848)))) << pages[1][23];
  // Page 3: its heading and the surname markers.
  EXPECT_TRUE(has(pages[2][0], common::trimRight(p.msg(983)))) << pages[2][0];
  EXPECT_EQ(pages[2][2].substr(35, 1), "[") << "Last1 on row 3";
  EXPECT_EQ(pages[2][3].substr(35, 1), "]") << "Last2 on row 4";
}

TEST_F(OptionPagesTest, TheTestPagePrintsThroughThePrinterPort) {
  Session& p = start("{F10}T{F10}{F10}");
  fs::path out = folder / "printer.out";
  machine->dos().printers().mapFile(1, out.string());
  common::writeOptionsFile(machine->dos(), common::Options{});
  runOptionPages(p, texts());
  std::string printed = readBytes(out);
  ASSERT_FALSE(printed.empty());
  // The regular set goes out whole, its zeros included, then a blank.
  EXPECT_EQ(printed.substr(0, 8), std::string("\x12\0\0\0\0\0\0 ", 8));
  EXPECT_EQ(printed.back(), '\f');                     // ends with a form feed
  EXPECT_NE(printed.find(std::string(78, '\b')), std::string::npos);
  EXPECT_NE(printed.find("\x1b" "E"), std::string::npos);  // bold on ...
  EXPECT_NE(printed.find("\x1b" "F"), std::string::npos);  // ... and off
}

}  // namespace
}  // namespace rw::shell::testing
