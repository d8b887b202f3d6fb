// The family-group screen's saves killed at any instant: a child taken out
// of a marriage leaves the marriage's list and the child's parents field
// changed together or not at all, and no record is torn.
#include <gtest/gtest.h>

#include <set>

#include "entry/family_group.h"
#include "kill_rig.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::MarriageRecord;
using store::PersonRecord;
using testing::EntryRig;

constexpr uint32_t kHusband = 1, kWife = 2, kFirstChild = 3, kChildren = 20, kMarriage = 1;

// A couple with twenty children, laid down through the store.
void layDownFamily(store::RecordStore& st) {
  for (uint32_t n = 1; n <= 2 + kChildren; ++n) {
    st.person = PersonRecord{};
    st.person.set(PersonRecord::name, "Person " + std::to_string(n) + " Kill");
    st.person.set(PersonRecord::sex, n == kWife ? "F" : "M");
    st.person.set(PersonRecord::parentsMarriage, n >= kFirstChild ? kMarriage : 0);
    st.person.set(PersonRecord::secondParentsMarriage, 0);
    st.person.set(PersonRecord::mailAddress, 0);
    for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), i == 1 && n < kFirstChild ? kMarriage : 0);
    for (int i = 1; i <= 5; ++i) st.person.set(PersonRecord::eventLocation(i), 0);
    for (int i = 1; i <= 6; ++i) st.person.set(PersonRecord::source(i), 0);
    ASSERT_EQ(store::insertPerson(st, store::takeNextNumber(st, store::DataFile::Person)), 0);
  }
  st.marriage = MarriageRecord{};
  st.marriage.set(MarriageRecord::husband, kHusband);
  st.marriage.set(MarriageRecord::wife, kWife);
  for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
  for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
  for (int i = 1; i <= 24; ++i)
    st.marriage.set(MarriageRecord::child(i), i <= static_cast<int>(kChildren) ? kFirstChild + i - 1 : 0);
  ASSERT_EQ(store::insertMarriage(st, store::takeNextNumber(st, store::DataFile::Marriage)), 0);
}

TEST(FamilyGroupScreenKilled, AChildRemovedIsRemovedFromBothSidesOrFromNeither) {
  EntryRig rig;  // the folder, with empty data files
  layDownFamily(rig.store());

  // The husband, then one child after another taken out of the marriage.
  std::string keys = std::to_string(kHusband) + "{Enter}";
  for (uint32_t c = kFirstChild; c < kFirstChild + kChildren; ++c) keys += "UY" + std::to_string(c) + "{Enter}";
  keys += "{F10}{Enter}";

  int partly = 0;
  testing::killWhileWriting(
      rig, keys, 12, 60, [](session::Session& s, PlaceMemory& places) { familyGroupScreen(s, places, {}); },
      [&](testing::Files& files) {
        store::RecordStore& st = files.store();
        ASSERT_EQ(store::getMarriageByNumber(st, kMarriage), 0);
        std::set<uint32_t> listed;
        for (int i = 1; i <= 24; ++i)
          if (uint32_t c = st.marriage.get(MarriageRecord::child(i)); c != 0) listed.insert(c);
        EXPECT_EQ(st.marriage.get(MarriageRecord::husband), kHusband);
        for (uint32_t n = kFirstChild; n < kFirstChild + kChildren; ++n) {
          ASSERT_EQ(store::getPersonByNumber(st, n), 0) << n;
          const bool linked = st.person.get(PersonRecord::parentsMarriage) == kMarriage;
          EXPECT_EQ(linked, listed.count(n) == 1) << "child " << n << " is linked on one side only";
          EXPECT_EQ(common::trimRight(st.person.get(PersonRecord::name)), "Person " + std::to_string(n) + " Kill");
        }
        if (!listed.empty() && listed.size() < kChildren) ++partly;
      });
  // The kills fell in the middle of the removals at least once.
  EXPECT_GT(partly, 0);
}

}  // namespace
}  // namespace rw::entry
