// The family-group screen's saves killed at any instant: a child taken out
// of a marriage leaves the marriage's list and the child's parents field
// changed together or not at all, and no record is torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "entry/family_group.h"
#include "entry_rig.h"
#include "machine/scripted_backend.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::MarriageRecord;
using testing::EntryRig;
using store::PersonRecord;
namespace fs = std::filesystem;

constexpr uint32_t kHusband = 1, kWife = 2, kFirstChild = 3, kChildren = 20, kMarriage = 1;

// A session over the data files of `folder`, as the main program holds it.
struct Files {
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;
  explicit Files(const fs::path& folder, std::string_view keys = {}) {
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(keys),
                                                 machine::DosFileSystem(folder.string()));
    machine->setToday({1993, 5, 7});
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    s->msg = common::MessageTable(1000);
    s->msg.set(32, "M");
    s->msg.set(33, "F");
    s->msg.set(70, "Y");
    s->msg.set(235, "FMSBACRUD");
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\DATA");
    s->data.open(s->dataDirectory, s->today.stamp, {});
  }
  store::RecordStore& store() { return s->data.store(); }
};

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
  rig.s->data.close();
  const fs::path data = rig.folder / "DATA";
  const fs::path original = rig.folder / "ORIGINAL";
  fs::copy(data, original, fs::copy_options::recursive);

  // The husband, then one child after another taken out of the marriage.
  std::string keys = std::to_string(kHusband) + "{Enter}";
  for (uint32_t c = kFirstChild; c < kFirstChild + kChildren; ++c) keys += "UY" + std::to_string(c) + "{Enter}";
  keys += "{F10}{Enter}";

  std::mt19937 random(20261213);
  int partly = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(data);
    fs::copy(original, data, fs::copy_options::recursive);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Files files(rig.folder, keys);
      PlaceMemory places;
      try {
        familyGroupScreen(*files.s, places, {});
      } catch (...) {
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    Files files(rig.folder);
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
  }
  // The kills fell in the middle of the removals at least once.
  EXPECT_GT(partly, 0);
}

}  // namespace
}  // namespace rw::entry
