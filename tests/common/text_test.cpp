// Number parser, number keys, date stamp and fixed-width fields.
#include <gtest/gtest.h>

#include "common/text.h"

namespace rw::common {
namespace {

// Leading blanks and blanks between digits are skipped, one sign is taken, reading stops at the
// first other character, and values past 32 bits saturate: "1 2 3" gives 123, "12a4" gives 12,
// "--3" gives 0 and "99999999999" gives 2147483647.
TEST(ParseNumber, ReadsTypedAndStoredTextAsTheScreensDo) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"", 0},          {"   ", 0},          {"abc", 0},         {"42", 42},
      {"  42", 42},     {"-17", -17},        {"+8", 8},          {"1 2 3", 123},
      {"12a4", 12},     {"- 5", -5},         {"3.9", 3},         {"--3", 0},
      {"2147483647", 2147483647},            {"-2147483648", -2147483648LL},
      {"99999999999", 2147483647},           {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

// Year, month and day become four, two and two zero-padded digits; a width of 11 adds three blanks
// on the right.
TEST(DateStamp, IsEightDigitsWithBlanksToWidth11) {
  machine::Date d{1993, 5, 4};
  EXPECT_EQ(dateStamp(d), "19930504");
  EXPECT_EQ(dateStamp(d, 11), "19930504   ");
}

// fitText pads with blanks or cuts on the right to the exact width, and upperAscii changes only
// the letters a to z, so bytes above 0x7F pass through.
TEST(FixedWidth, CutsPadsTrimsAndFoldsOnlyAsciiLetters) {
  EXPECT_EQ(fitText("Smith", 8), "Smith   ");
  EXPECT_EQ(fitText("Smithsonian", 5), "Smith");
  EXPECT_EQ(trimRight("  a b  "), "  a b");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(upperAscii("van der Berg \x81"), "VAN DER BERG \x81");  // u-umlaut stays
}

}  // namespace
}  // namespace rw::common
