// An import killed at any instant: the data files hold none of the file or
// all of it, and no link is one-sided.
#include <gtest/gtest.h>

#include "../../bench/gedgen/gedcom_generator.h"
#include "../entry/kill_rig.h"
#include "gedcom_rig.h"

namespace rw::gedcom::testing {
namespace {

// Every person of the files, checked against the marriages it names and
// that name it; returns how many persons there are.
uint32_t checkLinks(store::RecordStore& st) {
  uint32_t persons = 0;
  int status = store::getPersonAtOrAfter(st, 1);
  while (status == 0) {
    ++persons;
    const PersonRecord p = st.person;
    const uint32_t n = p.get(PersonRecord::number);
    for (int k = 1; k <= 8; ++k) {
      const uint32_t m = p.get(PersonRecord::marriage(k));
      if (m == 0) continue;
      EXPECT_EQ(store::getMarriageByNumber(st, m), 0) << "person " << n << " names marriage " << m;
      EXPECT_TRUE(st.marriage.get(MarriageRecord::husband) == n || st.marriage.get(MarriageRecord::wife) == n)
          << "marriage " << m << " does not name person " << n;
    }
    for (const auto field : {PersonRecord::parentsMarriage, PersonRecord::secondParentsMarriage}) {
      const uint32_t m = p.get(field);
      if (m == 0) continue;
      EXPECT_EQ(store::getMarriageByNumber(st, m), 0) << "person " << n << " has parents " << m;
      bool listed = false;
      for (int c = 1; c <= 24; ++c) listed = listed || st.marriage.get(MarriageRecord::child(c)) == n;
      EXPECT_TRUE(listed) << "marriage " << m << " does not list child " << n;
    }
    status = store::getPersonAtOrAfter(st, n + 1);
  }
  return persons;
}

TEST(GedcomImportKill, AKilledImportLeavesNothingOrEverything) {
  GedcomRig rig;
  const gedgen::File generated = gedgen::generate({.seed = 5, .persons = 3000});
  rig.writeHost("IN.GED", generated.text);
  int none = 0, whole = 0;
  entry::testing::killWhileWriting(
      rig, "", 12, 150, [](session::Session& s, entry::PlaceMemory&) { importGedcom(s, "C:\\IN.GED"); },
      [&](entry::testing::Files& files) {
        const uint32_t persons = checkLinks(files.store());
        EXPECT_TRUE(persons == 0 || persons == generated.persons) << persons << " persons after the kill";
        none += persons == 0;
        whole += persons == generated.persons;
      });
  // The kills fell on both sides of the commit at least once (a run where
  // they did not still checked the links).
  RecordProperty("rounds_empty", none);
  RecordProperty("rounds_whole", whole);
}

}  // namespace
}  // namespace rw::gedcom::testing
