// Shared location and source records: one per place name regardless of the
// case of a-z, one per distinct full citation text.
#include <gtest/gtest.h>

#include "store/sharing.h"
#include "store_support.h"

namespace rw::store {
namespace {

using test::StoreRig;

// Loads location record `number` into s.location, expecting status 0, and returns its name trimmed
// on the right; the record stays loaded, so callers can then inspect its other fields.
std::string locationName(RecordStore& s, uint32_t number) {
  EXPECT_EQ(getLocationByNumber(s, number), 0);
  return common::trimRight(s.location.get(LocationRecord::name));
}

// Same as locationName for the source file: loads the record into s.source and returns its text
// trimmed on the right.
std::string sourceText(RecordStore& s, uint32_t number) {
  EXPECT_EQ(getSourceByNumber(s, number), 0);
  return common::trimRight(s.source.get(SourceRecord::text));
}

TEST(SharedLocations, PlacesDifferingOnlyInCaseShareOneRecordWithTheFirstSpelling) {
  StoreRig rig;
  rig.openFresh();
  RecordStore& s = *rig.store;
  // In a fresh store the first place takes number 1; later calls that match it return that number
  // instead of inserting.
  const uint32_t boston = shareLocation(s, "Boston");
  EXPECT_EQ(boston, 1u);
  EXPECT_EQ(shareLocation(s, "BOSTON"), boston);
  // Trailing blanks are ignored as well as case, so "boston   " still matches record 1.
  EXPECT_EQ(shareLocation(s, "boston   "), boston);
  EXPECT_EQ(shareLocation(s, "Salem"), 2u);
  // The stored name keeps the spelling of the first call, not that of the later matching ones.
  EXPECT_EQ(locationName(s, boston), "Boston");
  EXPECT_EQ(s.location.get(LocationRecord::reserved), "  ");
  EXPECT_EQ(s.location.get(LocationRecord::changedMarker), "*");
  EXPECT_EQ(shareLocation(s, std::string(40, ' ')), 0u) << "a blank place is the empty reference";
  // The next numbers are re-read from the files rather than taken from memory, so this checks that
  // the counter was stored; the blank place used no number.
  readNextNumbers(s);
  EXPECT_EQ(s.nextNumber[index(DataFile::Location)], 3u) << "two records";
  // An empty first row means sharing printed no message.
  EXPECT_EQ(rig.row(1), "");
}

TEST(SharedLocations, AccentedLettersAreNotFolded) {
  StoreRig rig;
  rig.openFresh();
  // The two spellings differ only in bytes outside a-z, which the case-insensitive match does not
  // fold, so each gets its own number.
  EXPECT_NE(shareLocation(*rig.store, "\x82vian"), shareLocation(*rig.store, "\x90VIAN"));
}

TEST(SharedLocations, ConverterRecordsCarryNoChangedMarker) {
  // Built with the converter profile instead of the default main-program profile.
  StoreRig rig({}, converterStore());
  rig.openFresh();
  const uint32_t n = shareLocation(*rig.store, "Boston");
  // Called only to load the record into rig.store->location.
  locationName(*rig.store, n);
  EXPECT_EQ(rig.store->location.get(LocationRecord::changedMarker), " ");
}

TEST(SharedLocations, ANewPlaceThatCannotBeWrittenIsNotCited) {
  StoreRig rig;
  rig.openFresh();
  // With the data files closed, the lookup and the insert that follows both fail.
  closeDataFiles(*rig.store);
  rig.console->cls();
  EXPECT_EQ(shareLocation(*rig.store, "Boston"), 0u);
  // The message names the failed lookup first and then the insert, with its status 3.
  EXPECT_EQ(rig.row(1), "EQUAL LOC. NOT FOUND 3 LOC INSERT STAT= 3");
  // The in-memory counter went from 1 to 2 although no record was written.
  EXPECT_EQ(rig.store->nextNumber[index(DataFile::Location)], 2u) << "the number is used all the same";
}

TEST(SharedSources, TextsDifferingInCaseOrAfterTheKeyGetTheirOwnRecords) {
  StoreRig rig;
  rig.openFresh();
  RecordStore& s = *rig.store;
  // Both texts share these 39 characters and the "l" after them, so their first 40 characters,
  // which form the search key, are equal.
  const std::string head = "Census of the United States 1880, Suffo";  // 39 characters
  const std::string a = head + "lk County, page 12";
  const std::string b = head + "lk County, page 14";
  const uint32_t na = shareSource(s, a);
  const uint32_t nb = shareSource(s, b);
  // An upper-cased copy of a, whose key differs from a's key only in case.
  const uint32_t nUpper = shareSource(s, common::upperAscii(a));
  EXPECT_EQ(na, 1u);
  EXPECT_EQ(nb, 2u) << "same first 40 characters, another text";
  EXPECT_EQ(nUpper, 3u) << "another case is another text";
  EXPECT_EQ(shareSource(s, b), nb);
  EXPECT_EQ(shareSource(s, a), na);
  EXPECT_EQ(shareSource(s, common::upperAscii(a)), nUpper);
  EXPECT_EQ(sourceText(s, nb), b);
  EXPECT_EQ(s.source.get(SourceRecord::reserved), "  ");
  EXPECT_EQ(s.source.get(SourceRecord::changedMarker), "*");

  // Searches by the 40-character head of a and counts the records that follow it; reaching 3 shows
  // that the upper-case key of nUpper matches too, so the key search ignores case while whole-text
  // sharing does not.
  s.setKey(DataFile::Source, a.substr(0, 40));
  ASSERT_EQ(getSourceByText(s), 0);
  int sharingKey = 1;
  while (nextSourceByText(s) == 0) ++sharingKey;
  EXPECT_EQ(sharingKey, 3) << "all three records share key 1";
  // An empty text gets 0 and no record, as the next number of 4 afterwards confirms.
  EXPECT_EQ(shareSource(s, ""), 0u);
  readNextNumbers(s);
  EXPECT_EQ(s.nextNumber[index(DataFile::Source)], 4u);
}

TEST(SharedSources, FindsATextBehindRecordsWhoseKeyDiffersOnlyInCase) {
  StoreRig rig;
  rig.openFresh();
  RecordStore& s = *rig.store;
  // fitText pads the head to 40 columns, so every text below has this head as its key and differs
  // only beyond it.
  const std::string head = common::fitText("parish register", 40);
  const uint32_t first = shareSource(s, head + "one");
  // This record's key differs from the others only in case; finding "three" and "one" again
  // afterwards shows that the search passes over it instead of stopping there.
  shareSource(s, common::upperAscii(head) + "two");
  const uint32_t third = shareSource(s, head + "three");
  EXPECT_EQ(third, 3u);
  EXPECT_EQ(shareSource(s, head + "three"), third) << "not a duplicate of an existing text";
  EXPECT_EQ(shareSource(s, head + "one"), first);
}

}  // namespace
}  // namespace rw::store
