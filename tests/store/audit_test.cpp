// The audit file: line layout byte for byte, and which saves write lines.
#include <gtest/gtest.h>

#include "store/audit.h"
#include "store_support.h"

namespace rw::store {
namespace {

using test::StoreRig;

// The expected lines all begin with this stamp's first eight characters and two blanks, so numbers
// start at the eleventh character and codes at the eighteenth.
const std::string kStamp = "19930507   ";

// The number gets seven places before the code: 123 is followed by four blanks, and 12345678 loses
// its last digit. After the code and one blank, the old and new values follow directly, each at
// the width passed in.
TEST(AuditLine, LaysOutStampNumberCodeAndBothValues) {
  const std::string oldName = common::fitText("John Smith", 40), newName = common::fitText("John Smyth", 40);
  EXPECT_EQ(auditLine(kStamp, 123, audit_code::kName, oldName, newName),
            "19930507  123    01 " + oldName + newName);
  EXPECT_EQ(auditLine(kStamp, 12345678, audit_code::kSex, "M", "F"), "19930507  123456702 MF")
      << "the number is cut to 8 characters";
  EXPECT_EQ(auditLine(kStamp, 3000000000u, audit_code::kSex, "M", "F"), "19930507  300000002 MF")
      << "a number of 2^31 or more is not negative";
  EXPECT_EQ(auditLine(kStamp, 7, audit_code::kEventDate5, "1 JAN 1900     ", "2 JAN 1900     "),
            "19930507  7      11 1 JAN 1900     2 JAN 1900     ");
}

// Trace: the 20-character prefix, then the old value padded to 40 (characters 20-59), then ten
// blanks (60-69), then the new value from 0-based 70 with no padding, so 70 + 3 = 73.
TEST(AuditLine, SecondNameLineStartsItsNewValueAtColumn71) {
  const std::string line = auditLine(kStamp, 123, audit_code::kSecondName, common::fitText("old", 40), "new");
  ASSERT_EQ(line.size(), 73u);
  EXPECT_EQ(line.substr(0, 23), "19930507  123    15 old");
  EXPECT_EQ(line.substr(23, 47), std::string(47, ' '));
  EXPECT_EQ(line.substr(70), "new");
}

TEST(AuditLine, AddressAddedHasNoValues) {
  EXPECT_EQ(auditLine(kStamp, 123, audit_code::kAddressAdded, "", ""), "19930507  123    16 address added");
}

// Both records start equal, so the fields a test changes are the only differences a save can see.
struct AuditRig {
  StoreRig rig;
  PersonRecord stored, updated;
  AuditRig() {
    rig.openFresh();
    stored.set(PersonRecord::number, 123);
    stored.set(PersonRecord::name, "John Smith");
    stored.set(PersonRecord::sex, "M");
    // Starting at 0 matters: only a change from 0 to a nonzero address writes the address-added
    // line.
    stored.set(PersonRecord::mailAddress, 0);
    updated = stored;
  }
  std::string file() const { return test::readHostFile(rig.file("RWAUDIT.TXT")); }
  int save(bool option = true, PersonSave kind = PersonSave::kExisting) {
    return auditPersonSave(*rig.store, stored, updated, option, kind);
  }
};

// Six fields change in mixed order, yet four lines come out in code order 01, 07, 13, 15. The note
// line and the event location add no line.
TEST(AuditPersonSave, WritesALinePerChangedFieldInCodeOrder) {
  AuditRig a;
  a.updated.set(PersonRecord::secondName, "called Jack");
  a.updated.set(PersonRecord::name, "John Smyth");
  a.updated.set(PersonRecord::eventDate(3), "3 MAR 1950");
  a.updated.set(PersonRecord::idNumber, "A-1");
  a.updated.set(PersonRecord::noteLine(1), "notes are not audited");
  a.updated.set(PersonRecord::eventLocation(1), 4);
  EXPECT_EQ(a.save(), 4);
  const std::string expected =
      "19930507  123    01 " + common::fitText("John Smith", 40) + common::fitText("John Smyth", 40) + "\r\n" +
      "19930507  123    07 " + std::string(15, ' ') + common::fitText("3 MAR 1950", 15) + "\r\n" +
      "19930507  123    13 " + std::string(15, ' ') + common::fitText("A-1", 15) + "\r\n" +
      "19930507  123    15 " + std::string(40, ' ') + std::string(10, ' ') + common::fitText("called Jack", 40) + "\r\n";
  EXPECT_EQ(a.file(), expected);
}

// All three saves run against the same empty file, so the final check shows that none of them
// wrote.
TEST(AuditPersonSave, WritesNothingWithoutAChangeTheOptionOrAStoredPerson) {
  AuditRig a;
  EXPECT_EQ(a.save(), 0) << "nothing changed";
  a.updated.set(PersonRecord::name, "John Smyth");
  EXPECT_EQ(a.save(false), 0) << "Audit option off";
  EXPECT_EQ(a.save(true, PersonSave::kNew), 0) << "a new person";
  EXPECT_EQ(a.file(), "");
}

TEST(AuditPersonSave, OnlyAFirstMailAddressIsAnAddressAdded) {
  struct Case {
    uint32_t stored, updated;
    bool line;
  } cases[] = {{0, 5, true}, {5, 0, false}, {5, 6, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " -> " + std::to_string(c.updated));
    AuditRig a;
    a.stored.set(PersonRecord::mailAddress, c.stored);
    a.updated.set(PersonRecord::mailAddress, c.updated);
    EXPECT_EQ(a.save(), c.line ? 1 : 0);
    EXPECT_EQ(a.file(), c.line ? "19930507  123    16 address added\r\n" : "");
  }
}

// A sex change would normally give one line. With the audit file closed, the save still returns,
// with 0, and a direct write returns false.
TEST(AuditPersonSave, GoesOnWithoutAnAuditFile) {
  AuditRig a;
  closeAuditFile(*a.rig.store);
  a.updated.set(PersonRecord::sex, "F");
  EXPECT_EQ(a.save(), 0);
  EXPECT_FALSE(writeAuditLine(*a.rig.store, 123, audit_code::kSex, "M", "F"));
}

}  // namespace
}  // namespace rw::store
