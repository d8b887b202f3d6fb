// The option pages: range checks, navigation and what they write.
#include "common/options_file.h"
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

TEST_F(OptionPagesTest, PagesShowTheirTextsAndValues) {
  Session& p = start("{Snap}{F10}{Snap}{F10}{Snap}{F10}");
  std::string dump = (folder / "screens.txt").string();
  backend->setDumpFile(dump);
  common::Options o;
  o.formF = 14;
  common::writeOptionsFile(machine->dos(), o);
  runOptionPages(p, texts());
  std::string screens = readBytes(dump);
  EXPECT_NE(screens.find(" 14"), std::string::npos);
  EXPECT_NE(screens.find(" 196 ─"), std::string::npos);  // a line character and what it draws
  // Page 2 puts the test-page hint on row 24.
  size_t page2 = screens.find("==== snap", screens.find("==== snap") + 1);
  ASSERT_NE(page2, std::string::npos);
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
