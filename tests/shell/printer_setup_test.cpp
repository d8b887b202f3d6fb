// The interactive printer set-up sends each chosen string to the port.
#include "common/text.h"
#include "shell/printer_setup.h"
#include "shell_support.h"

namespace rw::shell::testing {
namespace {

using PrinterSetupTest = ShellFixture;

// The keys choose 4, 20, 1 and 14. Going by the choice table in the start-up tests, the port gets
// choice 4's bytes, then choice 20's, then init[0] read as 27,69. At 14 the set-up ends.
TEST_F(PrinterSetupTest, EachChoiceIsSentUntilTheAnswerIsNoChoice) {
  Session& p = start("4{Enter}20{Enter}1{Enter}14{Enter}5{Enter}");
  p.options.init[0] = "27,69";
  fs::path out = folder / "lpt2.out";
  p.options.lpt = 2;
  machine->dos().printers().mapFile(2, out.string());
  printerSetup(p);
  // 14 is no choice: the set-up ended there and 5 was never sent.
  EXPECT_EQ(readBytes(out), std::string("\x1b@\x1bt\x01\x1b" "6\x1b" "E", 9));
  // The screen lists the stored string for choice 1, so the menu shows what init[0] holds.
  EXPECT_NE(machine->screen().text().find("1: 27,69"), std::string::npos);
}

// Only 27 and 12 reach the port. "2 69" reads as one number and 300 is out of range, so message 85
// and both rejected values stay on the screen while the rest is still sent.
TEST_F(PrinterSetupTest, AValueOutOfRangeIsShownAndTheRestIsSent) {
  Session& p = start("1{Enter}{Enter}");
  p.options.init[0] = "27,2 69,300,12";
  fs::path out = folder / "lpt1.out";
  machine->dos().printers().mapFile(1, out.string());
  printerSetup(p);
  EXPECT_EQ(readBytes(out), "\x1b\x0c");
  std::string screen = machine->screen().text();
  EXPECT_NE(screen.find(common::trimRight(p.msg(85))), std::string::npos);
  EXPECT_NE(screen.find("2 69"), std::string::npos);
  EXPECT_NE(screen.find("300"), std::string::npos);
}

// No file is mapped to port 3, so the set-up beeps once and names LPT3 on row 25 instead of
// sending anything.
TEST_F(PrinterSetupTest, APortWithoutAPrinterIsReportedAndTheSetUpEnds) {
  Session& p = start("{Enter}");
  p.options.lpt = 3;  // not mapped
  printerSetup(p);
  EXPECT_EQ(backend->beeps(), 1);
  EXPECT_NE(row(25).find("LPT3"), std::string::npos);
}

// The mapped command exits with 3, and that failure shows here as a single beep.
TEST_F(PrinterSetupTest, ACommandThatFailsIsReported) {
  Session& p = start("4{Enter}{Enter}");
  machine->dos().printers().mapCommand(1, "cat >/dev/null; exit 3");
  printerSetup(p);
  EXPECT_EQ(backend->beeps(), 1);
}

}  // namespace
}  // namespace rw::shell::testing
