// The shipped RELATION.RW5: one ready-made relationship text per record, male
// form in bytes 1..39, female form in bytes 40..78, the record map fixed by the
// descendants report.  Kept as a text file of 79-character CR LF lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "language_rwc_support.h"

namespace {

// Each record is 81 bytes: 78 bytes of text, then a blank, CR and LF, as the first test checks at
// offset 78.
constexpr size_t kRecord = 81;
// 585 records of 81 bytes make 47385 bytes, which is the least size the first test accepts.
constexpr size_t kStandardRecords = 585;  // the report warns below 47380 bytes

struct Relation {
  std::string male, female;
};

class RelationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = rw::testdata::readDataFile("RELATION.RW5");
    ASSERT_TRUE(bytes) << "RELATION.RW5 missing from " << RW_DATA_DIR;
    file_ = *bytes;
  }
  // Records are numbered from 1, so record 3 starts at byte 162. The male form is bytes 0..38 and
  // the female form bytes 39..77 of the record, each with trailing blanks trimmed.
  Relation record(size_t r) const {
    std::string rec = file_.substr((r - 1) * kRecord, kRecord);
    return {rw::common::trimRight(rec.substr(0, 39)), rw::common::trimRight(rec.substr(39, 39))};
  }
  // The record of a cousin of degree c, n times removed, in the standard block.
  static size_t removedCousin(int c, int n) {
    // Cousins of degree 1..30 sit in records 121..150, and the removed cousins follow. Degree c
    // has 30 - c removals, so degree c starts after the blocks of the lower degrees. For example,
    // c = 2, n = 1 gives 150 + 29 + 1 = 180.
    size_t r = 150 + static_cast<size_t>(n);
    for (int i = 1; i < c; ++i) r += static_cast<size_t>(30 - i);
    return r;
  }
  std::string file_;
};

TEST_F(RelationFile, HoldsEveryStandardRecordAsA79CharacterLine) {
  // Extra records past the standard block are allowed, but only whole records, and only up to
  // 80000 bytes.
  ASSERT_GE(file_.size(), kStandardRecords * kRecord);
  ASSERT_EQ(file_.size() % kRecord, 0u);
  EXPECT_LE(file_.size(), 80000u) << "a longer file is read as one with the extended block";
  // ASSERT stops the test at the first unprintable byte, while every record's line ending is still
  // checked.
  for (size_t r = 1; r <= file_.size() / kRecord; ++r) {
    std::string rec = file_.substr((r - 1) * kRecord, kRecord);
    EXPECT_EQ(rec.substr(78), " \r\n") << "record " << r;
    for (unsigned char c : rec.substr(0, 78)) ASSERT_TRUE(c >= 32 && c < 127) << "record " << r;
  }
}

// Only the standard block must read as English; extended records are left out.
TEST_F(RelationFile, EveryTextIsWellFormedEnglish) {
  for (size_t r = 1; r <= kStandardRecords; ++r)
    for (const std::string& text : {record(r).male, record(r).female})
      for (const std::string& problem : rw::testdata::englishProblems(text)) ADD_FAILURE() << "record " << r << ": " << problem;
}

TEST_F(RelationFile, RecordsSitWhereTheReportLooksForThem) {
  struct Expect {
    size_t record;
    const char* male;
    const char* female;
  };
  const std::vector<Expect> expected = {
      {1, "(father)", "(mother)"},
      {2, "(grandfather)", "(grandmother)"},
      {3, "(great-grandfather)", "(great-grandmother)"},
      {6, "(4th great-grandfather)", "(4th great-grandmother)"},
      {23, "(21st great-grandfather)", "(21st great-grandmother)"},
      {31, "(son)", "(daughter)"},
      {32, "(grandson)", "(granddaughter)"},
      {61, "(uncle)", "(aunt)"},
      {62, "(great-uncle)", "(great-aunt)"},
      {66, "(5th great-uncle)", "(5th great-aunt)"},
      {91, "(nephew)", "(niece)"},
      {92, "(grandnephew)", "(grandniece)"},
      {96, "(4th great-grandnephew)", "(4th great-grandniece)"},
      {121, "(1st cousin)", "(1st cousin)"},
      {150, "(30th cousin)", "(30th cousin)"},
  };
  // These records anchor the start of each block: direct ancestors from 1, descendants from 31,
  // uncles from 61, nephews from 91 and cousins from 121.
  for (const Expect& e : expected) {
    EXPECT_EQ(record(e.record).male, e.male) << "record " << e.record;
    EXPECT_EQ(record(e.record).female, e.female) << "record " << e.record;
  }
}

TEST_F(RelationFile, RemovedCousinsFollowTheBlockOrder) {
  // Removal is worded "once", "twice" or "<n> times".
  auto removal = [](int n) {
    return n == 1 ? std::string("once") : n == 2 ? std::string("twice") : std::to_string(n) + " times";
  };
  // The bound c + n <= 30 gives degree c exactly the 30 - c records that removedCousin assumes.
  for (int c = 1; c <= 29; ++c)
    for (int n = 1; c + n <= 30; ++n) {
      std::string want = "(" + std::to_string(c) + rw::testdata::ordinalSuffix(c) + " cousin " + removal(n) + " removed)";
      Relation got = record(removedCousin(c, n));
      EXPECT_EQ(got.male, want) << "degree " << c << ", removed " << n;
      EXPECT_EQ(got.female, want) << "degree " << c << ", removed " << n;
    }
  // The last removed cousin, degree 29 once removed, lands on record 150 + 1 + 434 = 585, so the
  // block ends exactly at the standard record count.
  EXPECT_EQ(removedCousin(29, 1), kStandardRecords);
}

}  // namespace
