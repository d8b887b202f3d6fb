// The descendants report over a damaged data set made from the input: up to
// eight persons and eight marriages whose references point anywhere (to
// missing records, to the person himself, to his own descendants), a
// relationship person and a number of generations.  Whatever the data, the
// report ends, is whole (its last page closed) and prints nobody inside
// his own line of descent.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <vector>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/language.h"
#include "common/options.h"
#include "common/report_output.h"
#include "descend/descendants_report.h"
#include "fuzz_check.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "recman/record_manager.h"
#include "store/data_files.h"
#include "store/record_store.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;
using store::MarriageRecord;
using store::PersonRecord;

// Makes a fresh folder under the temporary folder; mkdtemp fills in the XXXXXX in place in the
// string's own buffer, and the process aborts if no folder can be made.
fs::path makeScratch() {
  std::string templ = (fs::temp_directory_path() / "rw-descendants-fuzz-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  return templ;
}

// The folder is made once per process; the removal is registered after `dir` is built, so it runs
// before `dir` is destroyed at exit.
const fs::path& scratch() {
  static const fs::path dir = makeScratch();
  [[maybe_unused]] static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
  }) == 0;
  return dir;
}

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  // Past the end of the input it gives 0, so even an empty input yields every value the test
  // needs.
  uint8_t next() { return at < size ? data[at++] : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  // Gives 2 to 31 generations, 1 to 8 persons, 0 to 8 marriages, and a relation number from 0 to
  // persons+1; 0 asks for no relation person, and persons+1 names a record that does not exist.
  const int generations = 2 + in.next() % 30;
  const uint32_t persons = 1 + in.next() % 8;
  const uint32_t marriages = in.next() % 9;
  const uint32_t relation = in.next() % (persons + 2);
  // References run a little past the records that exist.
  auto ref = [&](uint32_t count) { return static_cast<uint32_t>(in.next() % (count + 3)); };

  // The data set's folder is removed and made again for each input, so no data file from an
  // earlier input carries over.
  const fs::path dir = scratch() / "set";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  machine::Machine m(std::make_unique<machine::ScriptedBackend>(), machine::DosFileSystem(dir.string()));
  machine::Console con(m);
  common::MessageTable messages(991);
  messages.set(48, "M");
  messages.set(88, "UNKNOWN");
  recman::RecordManager manager(store::recordManagerConfig(m.dos()));
  store::RecordStore s(manager, con, messages, store::descendantsStore());
  // The files must exist before they are opened, and the next numbers must be read before
  // takeNextNumber hands any out.
  store::createDataFiles(s);
  store::openDataFiles(s);
  store::readNextNumbers(s);

  for (uint32_t n = 1; n <= persons; ++n) {
    s.person = PersonRecord{};
    s.person.set(PersonRecord::name, "Person " + std::to_string(n));
    s.person.set(PersonRecord::sex, in.next() % 2 ? "M" : "F");
    for (size_t i = 1; i <= 5; ++i) s.person.set(PersonRecord::eventLocation(i), 0);
    for (size_t i = 1; i <= 6; ++i) s.person.set(PersonRecord::source(i), 0);
    s.person.set(PersonRecord::secondParentsMarriage, 0);
    s.person.set(PersonRecord::mailAddress, 0);
    // Only the first three marriage slots get references; for example, with 2 marriages ref gives
    // 0 to 4, so 3 and 4 point at missing records and 0 means none.
    for (size_t k = 1; k <= 8; ++k) s.person.set(PersonRecord::marriage(k), k <= 3 ? ref(marriages) : 0);
    s.person.set(PersonRecord::parentsMarriage, ref(marriages));
    store::insertPerson(s, store::takeNextNumber(s, store::DataFile::Person));
  }
  for (uint32_t n = 1; n <= marriages; ++n) {
    s.marriage = MarriageRecord{};
    s.marriage.set(MarriageRecord::husband, ref(persons));
    s.marriage.set(MarriageRecord::wife, ref(persons));
    for (size_t i = 1; i <= 2; ++i) s.marriage.set(MarriageRecord::eventLocation(i), 0);
    for (size_t i = 1; i <= 3; ++i) s.marriage.set(MarriageRecord::source(i), 0);
    // Only the first six child slots are filled; a child may be the husband, the wife or an
    // ancestor of them, which makes loops of descent.
    for (size_t c = 1; c <= 24; ++c) s.marriage.set(MarriageRecord::child(c), c <= 6 ? ref(persons) : 0);
    store::insertMarriage(s, store::takeNextNumber(s, store::DataFile::Marriage));
  }

  common::Options options;
  auto opened = common::ReportOutput::open(common::Destination::kPlainFile, options, con, messages, "OUT.TXT");
  FUZZ_CHECK(opened.ok());
  descend::ReportContext ctx(s, messages, options, con);
  descend::ReportSettings settings;
  settings.generations = generations;
  settings.notes = descend::NotesMode::kAll;
  descend::DescendantsReport report(ctx, settings, opened.value);
  // If person 1 is refused as the start, nothing is printed, but the output is still closed below.
  if (report.setStart(1)) {
    // The relation search's answer is ignored: a missing relation person must not stop the print.
    if (relation != 0) (void)report.findRelationPerson(relation);
    FUZZ_CHECK(report.print() == descend::Outcome::kDone);
  }
  FUZZ_CHECK(opened.value.close().ok());
  store::closeDataFiles(s);

  // Every printed line of descent holds each person once.
  std::ifstream text(dir / "OUT.TXT", std::ios::binary);
  // The indent per generation is 2 columns beyond 23 generations and 3 otherwise; with 10
  // generations, "* Person" at column 6 is level 2.
  const size_t unit = generations > 23 ? 2 : 3;
  std::vector<int> line;
  for (std::string row; std::getline(text, row);) {
    const size_t star = row.find("* Person ");
    if (star == std::string::npos) continue;
    FUZZ_CHECK(star % unit == 0);
    const size_t level = star / unit;
    // A row may go at most one level deeper than the line it follows, and never reaches the
    // generations count.
    FUZZ_CHECK(level <= line.size() && level < static_cast<size_t>(generations));
    // Going back up drops the deeper entries: line {1,3,5} at level 1 becomes {1} before the new
    // person is added.
    line.resize(level);
    // The number starts right after the 9 characters of "* Person ".
    const int who = std::atoi(row.c_str() + star + 9);
    FUZZ_CHECK(std::find(line.begin(), line.end(), who) == line.end());
    line.push_back(who);
  }
  return 0;
}
