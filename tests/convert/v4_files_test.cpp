// Reading the version 4 formats: record pointers, record counts, unused
// placeholders, and the directories the user types.
#include <gtest/gtest.h>

#include "convert/converter.h"
#include "convert/v4_files.h"
#include "v4_builder.h"

namespace rw::convert::testing {
namespace {

// A control character in either byte marks the pointer as damaged and gives value 0. "A " decodes
// to 33·222 because 'A' is 65, which is 32+33, and a blank is the digit 0.
TEST(V4Pointer, DecodesTwoCharactersIntoARecordNumber) {
  struct Case {
    std::string bytes;
    uint32_t value;
    bool blank;
    bool damaged;
  };
  for (const Case& c : std::vector<Case>{
           {"  ", 0, true, false},                  // none
           {" !", 1, false, false},                 // the first record
           {"! ", 222, false, false},               // the second "digit"
           {"!!", 223, false, false},
           {"\xFD\xFD", 49283, false, false},       // the largest value
           {"A ", 33 * 222, false, false},          // a trailing blank is a digit 0
           {"\x01 ", 0, false, true},               // a control character: damage
           {" \x1F", 0, false, true},
           {"\0\0", 0, false, true},
       }) {
    // The cases hold unprintable bytes, so the printed bytes identify which case failed.
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    const V4Pointer p = decodePointer(c.bytes);
    EXPECT_EQ(c.value, p.value);
    EXPECT_EQ(c.blank, p.blank);
    EXPECT_EQ(c.damaged, p.damaged);
  }
}

// Checks every record number both ways. The decoder must restore it, and the converter's encoder
// must match this builder's ptr byte for byte. ASSERT stops at the first mismatch instead of
// reporting thousands.
TEST(V4Pointer, EncodingRoundTripsEveryRecordNumber) {
  for (uint32_t n = 0; n <= kLargestV4Record; ++n) {
    ASSERT_EQ(n, decodePointer(encodePointer(n)).value) << n;
    ASSERT_EQ(ptr(n), encodePointer(n)) << n;
  }
}

// Record counts divide the file length by the record length and round halves to even. 805/230 is
// 3.5 and gives 4, while 575/230 is 2.5 and gives 2. A negative length gives 0. 911/91 is just
// over 10 and gives 10, so one extra trailing byte adds no record.
TEST(V4RecordCount, RoundsHalfToEven) {
  struct Case {
    int64_t length;
    size_t recordLength;
    uint64_t count;
  };
  for (const Case& c : std::vector<Case>{{0, 230, 0},
                                         {-1, 230, 0},
                                         {114, 230, 0},
                                         {115, 230, 0},   // a half: to the even 0
                                         {116, 230, 1},
                                         {230 + 115, 230, 2},  // 1.5 -> 2
                                         {460 + 115, 230, 2},  // 2.5 -> 2
                                         {690 + 115, 230, 4},  // 3.5 -> 4
                                         {690 + 114, 230, 3},
                                         {98 * 7 + 49, 98, 8},
                                         {91 * 10 + 1, 91, 10},  // a trailing end-of-file byte
                                         {60 * 49283, 60, 49283}}) {
    EXPECT_EQ(c.count, roundedRecordCount(c.length, c.recordLength)) << c.length << " / " << c.recordLength;
  }
}

// A record named *UNKNOWN in any case is a placeholder even with marriages, a date 2 or a sex set.
// Any other name, or a date 1, date 3, parents, notes, id or text, makes it a real record.
TEST(V4Placeholder, OnlyTheBlankUnknownRecordIsUnused) {
  struct Case {
    const char* name;
    V4PersonSpec person;
    bool placeholder;
  };
  for (const Case& c : std::vector<Case>{
           {"blank *UNKNOWN", {.name = "*UNKNOWN"}, true},
           {"any case", {.name = "*Unknown"}, true},
           {"with own marriages", {.name = "*UNKNOWN", .marriages = {3}}, true},
           {"with a date 2", {.name = "*UNKNOWN", .dates = {"", "1900"}}, true},
           {"with a sex", {.name = "*UNKNOWN", .sex = "M"}, true},
           {"another name", {.name = "*UNKNOWN2"}, false},
           {"with a date 1", {.name = "*UNKNOWN", .dates = {"1900"}}, false},
           {"with a date 3", {.name = "*UNKNOWN", .dates = {"", "", "1900"}}, false},
           {"with parents", {.name = "*UNKNOWN", .parents = 1}, false},
           {"with a note", {.name = "*UNKNOWN", .notes = {1}}, false},
           {"with an id", {.name = "*UNKNOWN", .id = "7"}, false},
           {"with a text", {.name = "*UNKNOWN", .text = "x"}, false},
       }) {
    // Each case is built with the builder's byte offsets and passed to the converter as raw bytes.
    const std::string rec = v4Person(c.person);
    EXPECT_EQ(c.placeholder, isUnusedPlaceholder(reinterpret_cast<const uint8_t*>(rec.data()))) << c.name;
  }
}

}  // namespace
}  // namespace rw::convert::testing
