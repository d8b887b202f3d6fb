// The family entry screen killed at any instant while it writes a family
// and its children: every link is on both sides or on neither.
#include <gtest/gtest.h>

#include <set>

#include "entry/family_entry.h"
#include "kill_rig.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::MarriageRecord;
using store::PersonRecord;
using testing::EntryRig;

TEST(FamilyEntryScreenKilled, NoLinkIsEverOneSided) {
  EntryRig rig;  // the folder, with empty data files
  std::string keys = "John Smith{Enter}{F10}Mary Jones{Enter}{F10}1920{Enter}Boston{F10}";
  for (int c = 1; c <= 20; ++c) keys += "Kid" + std::to_string(c) + " Smith{Enter}M{F10}";
  keys += "{Enter}{F10}{Enter}";

  int partly = 0;
  testing::killWhileWriting(
      rig, keys, 12, 120, [](session::Session& s, PlaceMemory& places) { familyEntryScreen(s, places, {}); },
      [&](testing::Files& files) {
        store::RecordStore& st = files.store();
        std::vector<PersonRecord> persons;
        for (uint32_t n = 1; store::getPersonAtOrAfter(st, n) == 0; n = st.person.get(PersonRecord::number) + 1)
          persons.push_back(st.person);
        if (store::getMarriageByNumber(st, 1) != 0) {
          // No family yet: no person names a marriage.
          for (const PersonRecord& p : persons) {
            EXPECT_EQ(p.get(PersonRecord::marriage(1)), 0u);
            EXPECT_EQ(p.get(PersonRecord::parentsMarriage), 0u);
          }
          EXPECT_TRUE(persons.empty()) << "a spouse written without the marriage";
          return;
        }
        const MarriageRecord m = st.marriage;
        EXPECT_EQ(m.get(MarriageRecord::husband), 1u);
        EXPECT_EQ(m.get(MarriageRecord::wife), 2u);
        std::set<uint32_t> listed;
        for (int i = 1; i <= 24; ++i)
          if (uint32_t c = m.get(MarriageRecord::child(i)); c != 0) listed.insert(c);
        for (const PersonRecord& p : persons) {
          const uint32_t n = p.get(PersonRecord::number);
          if (n <= 2) {
            EXPECT_EQ(p.get(PersonRecord::marriage(1)), 1u) << n;
            continue;
          }
          EXPECT_EQ(p.get(PersonRecord::parentsMarriage) == 1u, listed.count(n) == 1) << "child " << n;
          EXPECT_EQ(listed.count(n), 1u) << "child " << n << " written without its link";
        }
        for (uint32_t c : listed) {
          ASSERT_EQ(store::getPersonByNumber(st, c), 0) << "listed child " << c << " missing";
          EXPECT_EQ(st.person.get(PersonRecord::parentsMarriage), 1u);
        }
        if (!listed.empty() && listed.size() < 20) ++partly;
      });
  // The kills fell in the middle of the children at least once.
  EXPECT_GT(partly, 0);
}

}  // namespace
}  // namespace rw::entry
