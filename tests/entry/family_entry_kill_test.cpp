// The family entry screen killed at any instant while it writes a family
// and its children: every link is on both sides or on neither.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "entry/family_entry.h"
#include "entry_rig.h"
#include "machine/scripted_backend.h"
#include "store/records.h"

namespace rw::entry {
namespace {

using store::MarriageRecord;
using store::PersonRecord;
using testing::EntryRig;
namespace fs = std::filesystem;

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

TEST(FamilyEntryScreenKilled, NoLinkIsEverOneSided) {
  EntryRig rig;  // the folder, with empty data files
  rig.s->data.close();
  const fs::path data = rig.folder / "DATA";
  const fs::path original = rig.folder / "ORIGINAL";
  fs::copy(data, original, fs::copy_options::recursive);

  std::string keys = "John Smith{Enter}{F10}Mary Jones{Enter}{F10}1920{Enter}Boston{F10}";
  for (int c = 1; c <= 20; ++c) keys += "Kid" + std::to_string(c) + " Smith{Enter}M{F10}";
  keys += "{Enter}{F10}{Enter}";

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
        familyEntryScreen(*files.s, places, {});
      } catch (...) {
      }
      _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 120));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    Files files(rig.folder);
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
      continue;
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
  }
  // The kills fell in the middle of the children at least once.
  EXPECT_GT(partly, 0);
}

}  // namespace
}  // namespace rw::entry
