// The options file: its exact bytes, the value forms and what reading does
// with damaged or missing values.
#include <gtest/gtest.h>

#include "common/options.h"

namespace rw::common {
namespace {

// Reads the file as records of one width and returns record `record`, counting from 1. For
// example, width 11 and record 6 start at byte (6-1)*11 = 55.
std::string line(const std::string& file, size_t width, int record) {
  return file.substr(static_cast<size_t>(record - 1) * width, width);
}

TEST(OptionsFile, DefaultFileHasItsExactLayout) {
  Options o;
  o.captions = {"Birth", "Baptism", "Death", "Id number", "Occupation", "Marriage"};
  std::string f = formatOptionsFile(o);
  ASSERT_EQ(f.size(), kOptionsFileSize);
  // The first 594 bytes are 54 records of 11, each with CR LF at offsets 9 and 10.
  for (size_t i = 0; i < 594; i += 11) EXPECT_EQ(f.substr(i + 9, 2), "\r\n") << i;
  EXPECT_EQ(line(f, 11, 1), "FormF=  3\r\n");
  EXPECT_EQ(line(f, 11, 6), "Comp1=15 \r\n");
  EXPECT_EQ(line(f, 11, 7), "Comp2= 0 \r\n");
  EXPECT_EQ(line(f, 11, 13), "Reg1 =18 \r\n");
  EXPECT_EQ(line(f, 11, 36), "Caplk=  0\r\n");
  EXPECT_EQ(line(f, 11, 41), "Horz =196\r\n");
  EXPECT_EQ(line(f, 11, 54), "NUMBR= 35\r\n");
  // The same file read as 22-byte records. Record 28 starts at 27*22 = 594, right after the 54
  // short records.
  EXPECT_EQ(line(f, 22, 28), "Othr1=Birth         \r\n");
  EXPECT_EQ(line(f, 22, 32), "Othr5=Occupation    \r\n");
  EXPECT_EQ(line(f, 22, 34), "Othr =              \r\n");
  // As 66-byte records, record 13 starts at 12*66 = 792. An empty PathF is 58 spaces.
  EXPECT_EQ(line(f, 66, 13), "PathF=" + std::string(58, ' ') + "\r\n");
  EXPECT_EQ(line(f, 66, 17).substr(0, 6), "Othr =");
  EXPECT_EQ(line(f, 11, 103), "Last1=  [\r\n");
  EXPECT_EQ(line(f, 11, 112), "Vbar =124\r\n");
  EXPECT_EQ(line(f, 11, 138), "Redy2= 0 \r\n");
  EXPECT_EQ(line(f, 11, 139), "NRed1= 0 \r\n");
  EXPECT_EQ(line(f, 11, 180), "Othr =   \r\n");
}

TEST(OptionsFile, ValueFormsAsWritten) {
  struct Case {
    int n;
    const char* number;
    const char* code;
  } cases[] = {{3, "  3", "3 "}, {15, " 15", "15 "}, {0, "  0", "0 "}, {196, "196", "196"}, {-1, " -1", "-1 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(numberValue(c.n), c.number) << c.n;
    // The code form is right-aligned in three characters. For example, "3 " is expected as " 3 ",
    // and "196" stays as it is.
    EXPECT_EQ(codeValue(c.n), std::string(3 - std::string(c.code).size(), ' ') + c.code) << c.n;
  }
}

TEST(OptionsFile, ReadingBackGivesTheSameOptions) {
  Options o;
  o.formF = 14;
  o.numbr = 200;  // three digits still read back whole
  o.captions = {"Born", "Christened", "Died", "Ref no", "Occupation!", "Married"};
  o.pathF = "C:\\FAMILY";
  o.init[1] = "27,69";
  o.last1 = "<";
  o.supr = {27, 83, 1, 0, 0, 0, 0};
  o.nbstr = 13;
  Options back = parseOptionsFile(formatOptionsFile(o));
  EXPECT_EQ(back.formF, 14);
  EXPECT_EQ(back.numbr, 200);
  EXPECT_EQ(back.captions[kOthr2], "Christene");   // 9 characters kept
  EXPECT_EQ(back.captions[kOthr5], "Occupation!");  // Othr5 keeps 11
  // pathF comes back at a fixed 42 characters: 9 of path and 33 spaces.
  EXPECT_EQ(back.pathF, "C:\\FAMILY" + std::string(33, ' '));
  EXPECT_EQ(back.init[1].substr(0, 5), "27,69");
  EXPECT_EQ(back.last1, "<");
  EXPECT_EQ(back.supr, o.supr);
  EXPECT_EQ(back.nbstr, 13);
  EXPECT_EQ(back.nred1, 999);  // 0 reads as 999
}

TEST(OptionsFile, DamagedValuesFallBackToTheirSubstitutes) {
  std::string f = formatOptionsFile(Options{});
  auto set = [&](size_t width, int record, const std::string& value) {
    // Overwrites the value after the six characters of key and '='. For example, width 11 and
    // record 54 start at 583, so the value goes at 589.
    f.replace(static_cast<size_t>(record - 1) * width + 6, value.size(), value);
  };
  set(11, 54, "abc");  // NUMBR not a number -> 0 -> 35
  set(11, 131, " 13");  // Menu out of range -> 1
  set(11, 103, "   ");  // Last1 empty -> [
  set(11, 113, "   ");  // NoMes empty -> #
  set(11, 1, "x12");    // FormF not a number -> 0
  Options o = parseOptionsFile(f);
  EXPECT_EQ(o.numbr, 35);
  EXPECT_EQ(o.menu, 1);
  EXPECT_EQ(o.last1, "[");
  EXPECT_EQ(o.noMes, "#");
  EXPECT_EQ(o.formF, 0);
}

TEST(OptionsFile, LauncherLettersAreReadAndBlankedByARewrite) {
  std::string f = formatOptionsFile(Options{});
  // These two single bytes are the launcher's letters. A rewrite by formatOptionsFile puts spaces
  // back in them.
  f[kDestinationByte] = 'A';
  f[kReportModeByte] = 'W';
  Options o = parseOptionsFile(f);
  EXPECT_EQ(o.destination, 'A');
  EXPECT_EQ(o.reportMode, 'W');
  // With a letter already passed in, the byte in the file does not replace it.
  EXPECT_EQ(parseOptionsFile(f, 'P').destination, 'P');  // an already chosen letter stays
  std::string again = formatOptionsFile(o);
  EXPECT_EQ(again[kDestinationByte], ' ');
  EXPECT_EQ(again[kReportModeByte], ' ');
}

TEST(OptionsFile, LineEndingOfThePrinter) {
  EXPECT_EQ(printerLineEnding(0), "\r\n");
  EXPECT_EQ(printerLineEnding(1), "\n\r");
  EXPECT_EQ(printerLineEnding(2), "\r");
  EXPECT_EQ(printerLineEnding(3), "\n");
  EXPECT_EQ(printerLineEnding(7), "\r\n");
}

}  // namespace
}  // namespace rw::common
