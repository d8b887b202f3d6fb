// The five record layouts: every field where the files have it, no byte
// covered twice or left out, and number keys in their byte order.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/records.h"

namespace rw::store {
namespace {

// Pairs where the descriptor places a field with where the file has it, so a failure shows both.
struct Placement {
  const char* field;
  size_t offset, width;                  // as the descriptor has it
  size_t expectedOffset, expectedWidth;  // as the files have it
};

// Reads offset and width from any field descriptor type. The name serves only failure messages.
template <class F>
Placement at(const char* name, F f, size_t offset, size_t width) {
  return {name, f.offset, f.width, offset, width};
}

void expectPlacements(const std::vector<Placement>& rows) {
  for (const auto& r : rows) {
    EXPECT_EQ(r.offset, r.expectedOffset) << r.field;
    EXPECT_EQ(r.width, r.expectedWidth) << r.field;
  }
}

// A list of fields: `count` fields of `width` from `offset`.
struct ListPlacement {
  const char* field;
  // One list may need several runs when it has a gap, as the marriage children do.
  size_t first, last;  // field numbers, 1-based
  size_t offset, width;
};

// Field n of a run must start at offset + (n - first) * width. For example, child 24 in the run
// from 9 at 169 starts at 169 + 15*4 = 229.
template <class F>
void expectList(const FieldList<F>& list, size_t count, const std::vector<ListPlacement>& runs) {
  EXPECT_EQ(list.count, count);
  for (const auto& run : runs) {
    for (size_t n = run.first; n <= run.last; ++n) {
      const F f = list(n);
      EXPECT_EQ(f.offset, run.offset + (n - run.first) * run.width) << run.field << " " << n;
      EXPECT_EQ(f.width, run.width) << run.field << " " << n;
    }
  }
}

TEST(PersonRecordLayout, FieldsLieWhereThePersonFileHasThem) {
  using P = PersonRecord;
  EXPECT_EQ(P::kLength, 992u);
  // Offsets are 0-based. Reserved ranges are listed too, since every byte must belong to some
  // named field.
  expectPlacements({
      at("person number", P::number, 0, 4),          at("name code", P::nameCode, 4, 10),
      at("name", P::name, 14, 40),                    at("second name line", P::secondName, 54, 40),
      at("identification number", P::idNumber, 94, 15), at("event 1 date", P::eventDate(1), 273, 15),
      at("event 2 date", P::eventDate(2), 288, 15),   at("event 3 date", P::eventDate(3), 303, 15),
      at("event 4 date", P::eventDate(4), 318, 15),   at("event 5 date", P::eventDate(5), 333, 15),
      at("25-character text", P::text25, 348, 25),    at("sex", P::sex, 373, 1),
      at("parents' marriage", P::parentsMarriage, 374, 4), at("last changed", P::lastChanged, 956, 11),
      at("reserved 967", P::reserved967, 967, 1),     at("reserved 968", P::reserved968, 968, 4),
      at("reserved 972", P::reserved972, 972, 4),     at("mail address", P::mailAddress, 976, 4),
      at("second parents' marriage", P::secondParentsMarriage, 980, 4),
      at("relationship code 1", P::relationship1, 984, 1), at("relationship code 2", P::relationship2, 985, 1),
      at("reserved 986", P::reserved986, 986, 5),     at("changed marker", P::changedMarker, 991, 1),
  });
  // The lists lie back to back. The identification number ends at 109; 5 event locations of 4
  // reach 129; 6 sources of 4 reach 153; 6 source details of 20 reach 273, where the event dates
  // start. 8 own marriages of 4 from 378 reach 410, and 7 note lines of 78 reach 956, the
  // last-changed field.
  expectList(P::eventLocation, 5, {{"event location", 1, 5, 109, 4}});
  expectList(P::source, 6, {{"person source", 1, 6, 129, 4}});
  expectList(P::sourceDetail, 6, {{"source detail", 1, 6, 153, 20}});
  // This list must agree with the single event dates checked above.
  expectList(P::eventDate, 5, {{"event date", 1, 5, 273, 15}});
  expectList(P::marriage, 8, {{"own marriage", 1, 8, 378, 4}});
  expectList(P::noteLine, 7, {{"note line", 1, 7, 410, 78}});
}

TEST(MarriageRecordLayout, FieldsLieWhereTheMarriageFileHasThemWithTheGapAt165) {
  using M = MarriageRecord;
  EXPECT_EQ(M::kLength, 242u);
  expectPlacements({
      at("marriage number", M::number, 0, 4),     at("husband", M::husband, 4, 4),
      at("wife", M::wife, 8, 4),                  at("event 1 date", M::eventDate(1), 12, 15),
      at("event 2 date", M::eventDate(2), 27, 15), at("status character 1", M::status1, 122, 1),
      at("status character 2", M::status2, 123, 1), at("status text", M::statusText, 124, 4),
      at("reserved 128", M::reserved128, 128, 4), at("reserved 132", M::reserved132, 132, 1),
      at("gap", M::gap165, 165, 4),               at("date added", M::dateAdded, 233, 8),
      at("changed marker", M::changedMarker, 241, 1),
  });
  expectList(M::eventLocation, 2, {{"event location", 1, 2, 42, 4}});
  expectList(M::sourceDetail, 3, {{"source detail", 1, 3, 50, 20}});
  expectList(M::source, 3, {{"marriage source", 1, 3, 110, 4}});
  // Children 1-8 end at 133 + 8*4 = 165, then the 4-byte gap follows, and children 9-24 take 169
  // to 233, where the date added starts.
  expectList(M::child, 24, {{"children 1-8", 1, 8, 133, 4}, {"children 9-24", 9, 24, 169, 4}});
}

TEST(SmallRecordLayouts, LocationSourceAndMailFieldsLieWhereTheirFilesHaveThem) {
  EXPECT_EQ(LocationRecord::kLength, 47u);
  EXPECT_EQ(SourceRecord::kLength, 241u);
  EXPECT_EQ(MailRecord::kLength, 265u);
  // The source key is the first 40 bytes of the source text and overlaps it, so layout() cannot
  // list both if the tiling check below is to pass.
  expectPlacements({
      at("location number", LocationRecord::number, 0, 4),
      at("location name", LocationRecord::name, 4, 40),
      at("location reserved", LocationRecord::reserved, 44, 2),
      at("location marker", LocationRecord::changedMarker, 46, 1),
      at("source number", SourceRecord::number, 0, 4),
      at("source text", SourceRecord::text, 4, 234),
      at("source key", SourceRecord::textKey, 4, 40),
      at("source reserved", SourceRecord::reserved, 238, 2),
      at("source marker", SourceRecord::changedMarker, 240, 1),
      at("mail number", MailRecord::number, 0, 4),
      at("address code", MailRecord::addressCode, 4, 10),
      at("mail reserved", MailRecord::reserved, 254, 10),
      at("mail marker", MailRecord::changedMarker, 264, 1),
  });
  // Six 40-byte address lines from 14 end at 254, where the reserved bytes start.
  expectList(MailRecord::addressLine, 6, {{"address line", 1, 6, 14, 40}});
}

// Every byte of a record belongs to exactly one named range.
template <class Record>
void expectTiled(const char* record) {
  SCOPED_TRACE(record);
  auto fields = Record::layout();
  // Sorted by offset, each range must begin exactly where the previous one ended. A lower start
  // means an overlap or duplicate, a higher one a hole, and the last range must end at kLength.
  std::sort(fields.begin(), fields.end(), [](const FieldInfo& a, const FieldInfo& b) { return a.offset < b.offset; });
  size_t next = 0;
  for (const auto& f : fields) {
    EXPECT_EQ(f.offset, next) << f.name << " starts after a hole or an overlap";
    next = f.offset + f.width;
  }
  EXPECT_EQ(next, Record::kLength);
}

TEST(RecordLayouts, EveryByteBelongsToExactlyOneField) {
  expectTiled<PersonRecord>("person");
  expectTiled<MarriageRecord>("marriage");
  expectTiled<LocationRecord>("location");
  expectTiled<SourceRecord>("source");
  expectTiled<MailRecord>("mail");
}

TEST(NumberFields, HoldNumberKeysMostSignificantByteFirst) {
  PersonRecord p;
  // Number fields are big-endian: 0x01020304 in the eighth marriage, at offset 378 + 7*4 = 406,
  // puts 0x01 first and 0x04 last.
  p.set(PersonRecord::marriage(8), 0x01020304u);
  // Built only to name the offset; 4 is the width of a number field.
  const FieldInfo eighth{"", PersonRecord::marriage(8).offset, 4};
  EXPECT_EQ(p.bytes[eighth.offset], 0x01);
  EXPECT_EQ(p.bytes[eighth.offset + 3], 0x04);
  EXPECT_EQ(p.get(PersonRecord::marriage(8)), 0x01020304u);
  // Zero is stored as four zero bytes at 976-979, not as blanks.
  p.set(PersonRecord::mailAddress, 0);
  EXPECT_EQ(p.get(PersonRecord::mailAddress), 0u);
  EXPECT_EQ(std::string(p.bytes.begin() + 976, p.bytes.begin() + 980), std::string(4, '\0'));
}

TEST(TextFields, AreCutOrPaddedToTheirWidth) {
  LocationRecord l;
  // Setting pads with blanks (6 letters + 34 blanks = 40) or cuts to the width ("abcdef" to 2
  // letters). The cut leaves the next byte untouched, and a new record reads a blank there.
  l.set(LocationRecord::name, "Boston");
  EXPECT_EQ(l.get(LocationRecord::name), "Boston" + std::string(34, ' '));
  l.set(LocationRecord::reserved, "abcdef");
  EXPECT_EQ(l.get(LocationRecord::reserved), "ab");
  EXPECT_EQ(l.get(LocationRecord::changedMarker), " ") << "the field after it is untouched";
}

TEST(FieldLists, RefuseNumbersOutsideTheList) {
  // Lists are numbered from 1: the eight marriages accept 1-8 and the 24 children accept 1-24. Any
  // other number throws.
  EXPECT_THROW(PersonRecord::marriage(9), std::out_of_range);
  EXPECT_THROW(MarriageRecord::child(0), std::out_of_range);
  EXPECT_THROW(MarriageRecord::child(25), std::out_of_range);
}

}  // namespace
}  // namespace rw::store
