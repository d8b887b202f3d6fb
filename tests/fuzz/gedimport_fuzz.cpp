// A GEDCOM import on any bytes, into empty data files.  Whatever the file
// holds, the import ends with an outcome, never a crash; a failed one leaves
// the files empty; a finished one leaves every link written on both sides
// (a person's marriages name him, a marriage's children name it as their
// parents), nobody his own child, and one log line per thing not taken.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "gedcom/gedcom_transfer.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "session/session.h"
#include "store/records.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;
using store::MarriageRecord;
using store::PersonRecord;

// Walks the persons in number order, each lookup asking for the first record after the last one
// found, until the status is not 0; the records are copied because st.person is overwritten by
// each lookup.
std::vector<PersonRecord> persons(store::RecordStore& st) {
  std::vector<PersonRecord> out;
  int status = store::getPersonAtOrAfter(st, 1);
  while (status == 0) {
    out.push_back(st.person);
    status = store::getPersonAtOrAfter(st, st.person.get(PersonRecord::number) + 1);
  }
  return out;
}

// Tells whether `person` is in any of the marriage's 24 child slots.
bool lists(const MarriageRecord& m, uint32_t person) {
  for (int c = 1; c <= 24; ++c)
    if (m.get(MarriageRecord::child(c)) == person) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = fuzz::scratchFolder("gedimport");
  // The previous input's IN.GED, IN.LOG and data files are removed first.
  fuzz::emptyFolder(dir);
  fs::create_directories(dir / "DATA");
  std::ofstream(dir / "IN.GED", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  machine::Machine m(std::make_unique<machine::ScriptedBackend>(""), machine::DosFileSystem(dir.string()));
  machine::Console con(m);
  session::Session s(m, con);
  s.msg = common::MessageTable(1000);
  s.msg.set(32, "M");
  s.msg.set(33, "F");
  s.applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
  // Drive C: is the scratch folder, so C:\DATA is the DATA folder made above.
  s.dataDirectory = common::DataDirectory("C:\\DATA");
  store::RecordStore& st = s.data.store();
  // The store must use the session's folder before createDataFiles, so that the files are made
  // where open then looks for them.
  st.dataDirectory = s.dataDirectory;
  store::createDataFiles(st);
  FUZZ_CHECK(s.data.open(s.dataDirectory, s.today.stamp, {}) == store::OpenResult::kOpened);

  const gedcom::TransferResult r = gedcom::importGedcom(s, "C:\\IN.GED");
  const std::vector<PersonRecord> all = persons(st);
  // The only failure allowed is "not GEDCOM", and it must leave no person written.
  if (r.outcome != gedcom::Outcome::kDone) {
    FUZZ_CHECK(r.outcome == gedcom::Outcome::kNotGedcom && all.empty());
    return 0;
  }
  FUZZ_CHECK(all.size() == r.persons);
  std::ifstream logFile(dir / "IN.LOG", std::ios::binary);
  size_t lines = 0;
  for (std::string line; std::getline(logFile, line);) ++lines;
  // IN.LOG must hold exactly one line for each thing the import did not take.
  FUZZ_CHECK(lines == r.notTaken);

  for (const PersonRecord& p : all) {
    const uint32_t n = p.get(PersonRecord::number);
    // Each marriage a person names must exist, have him as husband or wife, and not list him among
    // its children.
    for (int k = 1; k <= 8; ++k) {
      const uint32_t mar = p.get(PersonRecord::marriage(k));
      if (mar == 0) continue;
      FUZZ_CHECK(store::getMarriageByNumber(st, mar) == 0);
      FUZZ_CHECK(st.marriage.get(MarriageRecord::husband) == n || st.marriage.get(MarriageRecord::wife) == n);
      FUZZ_CHECK(!lists(st.marriage, n));
    }
    // Each parents' marriage a person names must exist and list him as a child.
    for (const auto field : {PersonRecord::parentsMarriage, PersonRecord::secondParentsMarriage}) {
      const uint32_t mar = p.get(field);
      if (mar == 0) continue;
      FUZZ_CHECK(store::getMarriageByNumber(st, mar) == 0);
      FUZZ_CHECK(lists(st.marriage, n));
    }
  }
  // Marriages keep the numbers of their @F<n>@ names: they need not be 1..families.
  uint32_t families = 0;
  const uint32_t nextMarriage = s.data.nextMarriage();
  // Numbers without a marriage are skipped; with only @F3@ in the file, numbers 1 and 2 find
  // nothing and 3 is counted.
  for (uint32_t mar = 1; mar < nextMarriage; ++mar) {
    if (store::getMarriageByNumber(st, mar) != 0) continue;
    ++families;
    // The copy keeps the marriage's fields while the lookups below load other records.
    const MarriageRecord rec = st.marriage;
    for (const auto field : {MarriageRecord::husband, MarriageRecord::wife}) {
      const uint32_t partner = rec.get(field);
      if (partner == 0) continue;
      FUZZ_CHECK(store::getPersonByNumber(st, partner) == 0);
      bool named = false;
      // The partner counts as named if any of his 8 marriage slots holds this marriage.
      for (int k = 1; k <= 8; ++k) named = named || st.person.get(PersonRecord::marriage(k)) == mar;
      FUZZ_CHECK(named);
    }
    for (int c = 1; c <= 24; ++c) {
      const uint32_t child = rec.get(MarriageRecord::child(c));
      if (child == 0) continue;
      FUZZ_CHECK(store::getPersonByNumber(st, child) == 0);
      // Each listed child must name this marriage as his first or second parents' marriage.
      FUZZ_CHECK(st.person.get(PersonRecord::parentsMarriage) == mar ||
                 st.person.get(PersonRecord::secondParentsMarriage) == mar);
    }
  }
  // The marriages found must equal the number of families the import reported.
  FUZZ_CHECK(families == r.families);
  return 0;
}
