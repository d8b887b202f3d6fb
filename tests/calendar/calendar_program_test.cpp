// RWCAL5 in-process on scripted keys: what goes into a file with each line
// end and with the printer codes, a whole year, the viewer's keys, and the
// answers and missing files that end a calendar or the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "calendar_rig.h"

namespace rw::calendar::test {
namespace {

const std::vector<std::string> kEntries = {
    birthLine("Alice Smith", 12, 2, 1),
    birthLine("Wedding day of Tom and Ann Green", 0, 2, 14),
    birthLine("March entry", 0, 3, 1),
};

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

TEST(CalendarProgram, PlainFileWithEachLineEnd) {
  // The committed picture is the CR LF file; the other line ends change nothing else.
  const std::string picture = std::string(RW_FIXTURES) + "/calendar/feb1996_type1_plain.txt";
  if (std::getenv("RW_UPDATE_FIXTURES")) {
    CalendarRig rig("{Ctrl-F3}CAL.TXT{Enter}" "1{Enter}" "1996{Enter}" "2{Enter}" "{Wait 1}S", 'B');
    rig.birthFile(kEntries);
    rig.run();
    std::ofstream(picture, std::ios::binary) << rig.hostFile("CAL.TXT");
  }
  const std::string want = store::test::readHostFile(picture);
  ASSERT_FALSE(want.empty());
  const std::pair<int, std::string> endings[] = {{0, "\r\n"}, {1, "\n\r"}, {2, "\r"}, {3, "\n"}};
  for (const auto& [option, end] : endings) {
    common::Options o;
    o.lineEnding = option;
    CalendarRig rig("{Ctrl-F3}CAL.TXT{Enter}" "1{Enter}" "1996{Enter}" "2{Enter}" "{Wait 1}S", 'B', o);
    rig.birthFile(kEntries);
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.hostFile("CAL.TXT"), replaceAll(want, "\r\n", end)) << "line end option " << option;
  }
}

// A control sequence of the options as the printer gets it: seven bytes.
std::string seq(char first) { return std::string(1, first) + std::string(6, '\0'); }

TEST(CalendarProgram, PrintFileKeepsThePrinterCodesAroundTheTitle) {
  struct Case {
    std::array<int, 7> reg;
    std::string keys;  // after the type
    std::string start, aroundTitle, end;
  } cases[] = {
      // An Epson-type printer: 1/8-inch lines, double width for the title.
      {{18, 0, 0, 0, 0, 0, 0}, "{Enter}", "\x1b" "0" + seq(15),
       seq(18) + "\x1bW\x01" "February  1996\r\n\x1bW" + std::string(1, '\0') + seq(15), "\f\x1b" "2\r"},
      // A PCL printer of the older kind: 5 characters per inch for the title.
      {{27, 40, 115, 48, 80, 0, 0}, "2{Enter}{Enter}", "\x1b&l6C\x1b(10U" + seq(15),
       "\x1b(s5HFebruary  1996\r\n" + seq(15), "\f"},
  };
  for (const Case& c : cases) {
    common::Options o;
    o.reg = c.reg;
    CalendarRig rig("{Ctrl-F3}CAL.PRN{Enter}" "1{Enter}" + c.keys + "1996{Enter}" "2{Enter}" "{Wait 1}S", 'A', o);
    rig.birthFile(kEntries);
    EXPECT_EQ(rig.run(), 0) << rig.screens();
    const std::string f = rig.hostFile("CAL.PRN");
    EXPECT_EQ(f.substr(0, c.start.size()), c.start);
    EXPECT_NE(f.find(c.aroundTitle), std::string::npos) << f.substr(0, 200);
    EXPECT_NE(f.find("Alice Smith"), std::string::npos);
    EXPECT_EQ(f.substr(f.size() - std::min(f.size(), c.end.size())), c.end);
  }
}

TEST(CalendarProgram, WholeYearIsTwelvePagesInOrder) {
  CalendarRig rig("{Ctrl-F3}YEAR.TXT{Enter}" "8{Enter}" "4{Enter}" "16{Enter}" "0{Enter}" "0{Enter}" "96{Enter}" "99{Enter}" "{Wait 1}S",
                  'B');
  rig.birthFile(kEntries);
  EXPECT_EQ(rig.run(), 0);
  const std::string f = rig.hostFile("YEAR.TXT");
  size_t at = 0;
  for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                            "October", "November", "December"}) {
    const size_t found = f.find(std::string(month) + "  1996", at);
    ASSERT_NE(found, std::string::npos) << month << " missing or out of order";
    at = found;
  }
  EXPECT_EQ(std::count(f.begin(), f.end(), '\f'), 12);
  EXPECT_NE(f.find("March entry"), std::string::npos);
  EXPECT_EQ(f.find('\x1b'), std::string::npos) << "the own layout sends no printer codes";
}

TEST(CalendarProgram, NulFileNameWritesNothing) {
  CalendarRig rig("{Ctrl-F3}nul{Enter}" "1{Enter}" "1996{Enter}" "2{Enter}" "{Wait 1}S", 'B');
  rig.birthFile(kEntries);
  EXPECT_EQ(rig.run(), 0);
  for (const auto& e : std::filesystem::directory_iterator(rig.dir.path))
    EXPECT_NE(common::upperAscii(e.path().filename().string()), "NUL");
}

TEST(CalendarProgram, ViewerMovesOverThePage) {
  CalendarRig rig("1{Enter}" "1996{Enter}" "2{Enter}" "{Wait 1}{Snap}" "M{Snap}" "{Down}{Snap}" "{Left}{Up}{Snap}"
                  "{Enter}" "S");
  rig.birthFile(kEntries);
  EXPECT_EQ(rig.run(), 0);
  const std::string screens = rig.screens();
  const CalendarPage page(layoutOfType(1), englishWords(), 1996, 2, true);
  auto shown = [&](int row, int left) { return machine::cp437ToUtf8(common::trimRight(page.row(row).substr(left - 1, 79))); };
  // First snap: the weekday row, then rows 5.. from column 1 (the month name in the first cell).
  EXPECT_NE(screens.find(shown(4, 1)), std::string::npos);
  EXPECT_NE(screens.find("February"), std::string::npos);
  EXPECT_NE(screens.find("Alice Smith"), std::string::npos);
  // "M" moves like the right arrow: 72 columns on.
  EXPECT_NE(screens.find(shown(4, 73)), std::string::npos);
  EXPECT_NE(screens.find(shown(5, 73)), std::string::npos);
}

TEST(CalendarProgram, AnswersThatEndTheCalendarOrTheProgram) {
  struct Case {
    const char* keys;
    int code;
    bool asksAgain;  // came back to the after-calendar question
  } cases[] = {
      {"7{Enter}S", 0, true},                            // no such type: the calendar ends
      {"1{Enter}0{Enter}", 0, false},                    // year 0: the program ends
      {"1{Enter}1996{Enter}13{Enter}", 0, false},        // month 13: the program ends
      {"1{Enter}1996{Enter}2{Enter}{Wait 1}{Esc}S", 0, true},  // Esc in the viewer
      {"1{Enter}1996{Enter}2{Enter}{Esc}{Snap}S", 0, true},    // Esc while the entries are read
  };
  for (const Case& c : cases) {
    CalendarRig rig(c.keys);
    rig.birthFile(kEntries);
    EXPECT_EQ(rig.run(), c.code) << c.keys;
    EXPECT_EQ(rig.screens().find("C = another calendar") != std::string::npos || rig.shows("C = another calendar"),
              c.asksAgain)
        << c.keys;
  }
}

TEST(CalendarProgram, MissingEntriesFileIsSaidAndTheCalendarEnds) {
  CalendarRig rig("1{Enter}1996{Enter}2{Enter}{Snap}{Enter}C" "1{Enter}1996{Enter}2{Enter}{Enter}S");
  EXPECT_EQ(rig.run(), 0);
  EXPECT_NE(rig.screens().find("The calendar entries were not found:"), std::string::npos);
  EXPECT_NE(rig.screens().find("C:\\BIRTH2.DTA"), std::string::npos);
}

TEST(CalendarProgram, SidewaysPagesAndTheirGlyphFile) {
  struct Case {
    const char* what;
    bool glyphFile;
    const char* shown;
  } cases[] = {
      {"printed from the glyph file in the current folder", true, "C = another calendar"},
      {"no glyph file: said, and the calendar ends", false, "SIDEWAYS.DTA, the sideways print characters, was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalendarRig rig("{Ctrl-F3}SIDE.PRN{Enter}" "2{Enter}" "1996{Enter}" "2{Enter}" "{Wait 1}{Snap}{Enter}S", 'A');
    rig.birthFile(kEntries);
    if (c.glyphFile)
      std::filesystem::copy_file(std::string(RW_SOURCE_DIR) + "/data/SIDEWAYS.DTA", rig.file("SIDEWAYS.DTA"));
    EXPECT_EQ(rig.run(), 0);
    EXPECT_NE(rig.screens().find(c.shown), std::string::npos) << rig.screens();
    const std::string f = rig.hostFile("SIDE.PRN");
    if (!c.glyphFile) {
      EXPECT_EQ(f.find("\x1bL"), std::string::npos);
      continue;
    }
    const CalendarPage page(layoutOfType(2), englishWords(), 1996, 2);
    // A line end and 18/216-inch spacing, one strip per two columns, then back to 1/6 inch and the next sheet.
    EXPECT_EQ(f.substr(0, 5), "\r\n\x1b" "3\x12");
    size_t strips = 0;
    for (size_t at = f.find("       \x1bL"); at != std::string::npos; at = f.find("       \x1bL", at + 1)) ++strips;
    EXPECT_EQ(strips, 2u * static_cast<size_t>((page.pageWidth() + 1) / 2)) << "two passes per strip";
    EXPECT_EQ(f.substr(f.size() - 4), "\x1b" "2\r\f");
  }
}

TEST(CalendarProgram, StopBlanksTheHandedOverLetter) {
  CalendarRig rig("7{Enter}S", 'D');
  EXPECT_EQ(rig.run(), 0);
  EXPECT_EQ(rig.hostFile("RWOPTION.DT5")[common::kDestinationByte], ' ');
}

}  // namespace
}  // namespace rw::calendar::test
