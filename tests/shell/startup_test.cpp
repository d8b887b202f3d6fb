// Start-up pieces: the data path, its DOS-name check, hot keys and the
// printer strings.
#include "common/options_file.h"
#include "common/text.h"
#include "shell/main_menu.h"
#include "shell/printer_setup.h"
#include "shell_support.h"

namespace rw::shell::testing {
namespace {

// Drive letters are upper-cased and a bare letter gets a colon. A folder is upper-cased, loses its
// trailing blanks and gets a closing backslash. An empty pathF stays empty.
TEST(DataPath, IsDerivedFromPathF) {
  struct Case {
    const char* pathF;
    const char* path;
  } cases[] = {{"", ""},           {"c", "C:"},        {"C:", "C:"},           {"c:\\data", "C:\\DATA\\"},
               {"C:\\DATA\\   ", "C:\\DATA\\"}, {"a:\\", "A:\\"}};
  for (const auto& c : cases) EXPECT_EQ(common::dataPathOf(c.pathF), c.path) << c.pathF;
}

// As the cases show, only the name before the last backslash is measured. LONGNAME9 passes because
// the final name X.Y has a dot, and a path with no closing backslash always fits.
TEST(DataPath, LongFolderNamesNeedADot) {
  struct Case {
    const char* path;
    bool fits;
  } cases[] = {
      {"C:\\GENEALOG\\", true},       // 8 characters
      {"C:\\GENEALOGY\\", false},     // 9 characters, no dot
      {"C:\\GENEALOGY.DAT\\", true},  // a dot after it
      {"C:\\FAMILY\\SMITHSONS\\", false},
      {"C:\\ABCDEFGHI", true},        // no closing backslash: nothing to measure
      {"C:\\LONGNAME9\\X.Y\\", true}, // a dot anywhere after the previous backslash counts
  };
  for (const auto& c : cases) EXPECT_EQ(pathNamesFit(c.path), c.fits) << c.path;
}

// Lower-case letters and '(' are passed over, while '*' is taken. menuPlace puts items 1 to 12 on
// rows 4 to 15, and the loop checks that menuItemAt maps every place back to its own item.
TEST(MenuHotKeys, AreTheFirstDigitCapitalOrMarkOfTheLabel) {
  EXPECT_EQ(hotKeyOf("Family group screen      "), 'F');
  EXPECT_EQ(hotKeyOf("(L) Custom report        "), 'L');
  EXPECT_EQ(hotKeyOf("4.5-style box chart      "), '4');
  EXPECT_EQ(hotKeyOf("all lower case           "), ' ');
  EXPECT_EQ(hotKeyOf("* star first"), '*');
  EXPECT_EQ(hotKeyOf("\x8e" "rger"), '\x8e');  // A-umlaut counts
  EXPECT_EQ(menuPlace(1).row, 4);
  EXPECT_EQ(menuPlace(12).row, 15);
  EXPECT_EQ(menuPlace(13).col, 41);
  EXPECT_EQ(menuPlace(25).row, 16);
  for (int item = 1; item <= 26; ++item) EXPECT_EQ(menuItemAt(menuPlace(item).row, menuPlace(item).col), item);
}

// Choices 1 to 3 read init[0] to init[2] as decimal numbers split by a comma, slash or backslash,
// and blanks around a separator are allowed. Digits split only by a blank join into one number;
// that number is rejected, listed, and gives no bytes.
TEST(PrinterStrings, ChoicesSendTheirExactBytes) {
  common::Options o;
  o.init = {"27,69", "27/69 , 27\\70", "27 69"};
  std::vector<std::string> rejected;
  EXPECT_EQ(printerChoiceBytes(o, 1), "\x1b" "E");
  EXPECT_EQ(printerChoiceBytes(o, 2), "\x1b" "E\x1b" "F");
  EXPECT_EQ(printerChoiceBytes(o, 3, &rejected), "");  // 27 69 reads as 2769
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(common::trimRight(rejected[0]), "27 69");
  const std::pair<int, std::string> fixed[] = {
      {4, "\x1b@"},         {5, "\x1b" "E"},       {6, "\x1b&l0O"},        {7, "\x1b&l1O"},
      {8, "\x1b&l7.27C"},   {9, "\x1b&l5.55C"},   {10, "\x1b&l6D"},       {11, "\x1b&l6.8571C"},
      {12, "\x1b&l8D"},     {13, "\x1b(10U"},      {20, std::string("\x1bt\x01\x1b" "6", 5)},
      {0, ""},               {14, ""},              {19, ""},               {21, ""},
  };
  // Choices 0, 14, 19 and 21 are not choices and give empty strings.
  for (const auto& [choice, bytes] : fixed) EXPECT_EQ(printerChoiceBytes(o, choice), bytes) << choice;
  common::Options blank;
  // When the init strings are blank, choice 1 has nothing to send.
  EXPECT_EQ(printerChoiceBytes(blank, 1), "");
}

using LauncherTest = ShellFixture;

// init[1] "27,40" makes choice 2 give "\x1b(". With true the port gets choice 4's bytes, then
// choice 2's. With false only choice 2's bytes are added after them, so the mapped file holds both
// sends.
TEST_F(LauncherTest, AutomaticStringsGoToThePortBeforeThePrintingProgram) {
  Session& p = start("");
  p.options.init[1] = "27,40";
  p.options.nbstr = 2;
  p.options.nastr = 4;
  fs::path out = folder / "lpt1.out";
  machine->dos().printers().mapFile(1, out.string());
  sendAutomaticPrinterStrings(p, true);
  EXPECT_EQ(readBytes(out), "\x1b@\x1b(");
  sendAutomaticPrinterStrings(p, false);
  EXPECT_EQ(readBytes(out), "\x1b@\x1b(\x1b(");
}

// Item 2 names a program that is not in the folder, so the launch beeps once and leaves its
// message on row 20 rather than ending the program.
TEST_F(LauncherTest, AProgramThatIsNotInstalledLeavesTheUserInTheMenu) {
  Session& p = start("");
  p.options.destination = 'D';
  launch(*program, 2);  // RWGED5 is not part of this system
  EXPECT_EQ(backend->beeps(), 1);
  EXPECT_NE(row(20).find("RWGED5.EXE is not installed"), std::string::npos);
}

}  // namespace
}  // namespace rw::shell::testing
