// The family-group screen on a file of 100 000 persons: loading a person
// with parents, a marriage and 12 children onto the screen, and saving a
// changed person, each beside the bare record-manager work the same
// operation needs (the same reads through the store routines; the save's
// read and update in one transaction, as the screen writes it).  After the
// runs the ratio of each pair is printed (screen time / bare time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/text.h"
#include "entry/family_screen.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "session/session.h"

namespace {

using namespace rw;
using namespace rw::store;
namespace fsys = std::filesystem;

constexpr uint32_t kPersons = 100000;
constexpr uint32_t kFamilySize = 14;  // husband, wife, 12 children

// Family k (1-based) is marriage k: persons 14(k-1)+1 (husband), +2 (wife)
// and +3..+14 (children).  The husband of family k is the first child of
// family k-1, so every husband has parents.
uint32_t husbandOf(uint32_t k) { return kFamilySize * (k - 1) + 1; }

struct Files {
  fsys::path dir;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  std::unique_ptr<session::Session> s;
  std::unique_ptr<entry::PlaceMemory> places;
  std::unique_ptr<entry::FamilyScreen> screen;
  uint32_t families = 0;

  Files() {
    std::string tmpl = (fsys::temp_directory_path() / "family-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    fsys::create_directories(dir / "DATA");
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                 machine::DosFileSystem(dir.string()));
    console = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *console);
    s->msg = common::MessageTable(1000);
    s->msg.set(32, "M");
    s->msg.set(33, "F");
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\DATA");
    s->data.store().dataDirectory = s->dataDirectory;
    createDataFiles(s->data.store());
    s->data.open(s->dataDirectory, s->today.stamp, {});
    fill();
    places = std::make_unique<entry::PlaceMemory>();
    screen = std::make_unique<entry::FamilyScreen>(*s, *places);
  }
  ~Files() {
    screen.reset();
    s->data.close();
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }

  void fill() {
    RecordStore& st = s->data.store();
    callManager(st, DataFile::Person, recman::Op::BeginTransaction, 0);
    families = kPersons / kFamilySize;
    for (uint32_t n = 1; n <= kPersons; ++n) {
      const uint32_t k = (n - 1) / kFamilySize + 1;
      const uint32_t at = (n - 1) % kFamilySize;
      st.person = PersonRecord{};
      st.person.set(PersonRecord::name, "Person " + std::to_string(n) + " Smith");
      st.person.set(PersonRecord::sex, at == 1 ? "F" : "M");
      for (int i = 1; i <= 5; ++i) st.person.set(PersonRecord::eventLocation(i), 0);
      for (int i = 1; i <= 6; ++i) st.person.set(PersonRecord::source(i), 0);
      for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), 0);
      st.person.set(PersonRecord::mailAddress, 0);
      st.person.set(PersonRecord::secondParentsMarriage, 0);
      st.person.set(PersonRecord::eventDate(1), "12 MAY 1900");
      uint32_t parents = 0;
      if (at >= 2 && k <= families) parents = k;
      if (at == 0 && k > 1) parents = k - 1;  // the husband is the previous family's first child
      st.person.set(PersonRecord::parentsMarriage, parents);
      if (at <= 1 && k <= families) st.person.set(PersonRecord::marriage(1), k);
      takeNextNumber(st, DataFile::Person);
      if (insertPerson(st, n) != 0) std::abort();
    }
    for (uint32_t k = 1; k <= families; ++k) {
      st.marriage = MarriageRecord{};
      st.marriage.set(MarriageRecord::husband, husbandOf(k));
      st.marriage.set(MarriageRecord::wife, husbandOf(k) + 1);
      for (int i = 1; i <= 2; ++i) st.marriage.set(MarriageRecord::eventLocation(i), 0);
      for (int i = 1; i <= 3; ++i) st.marriage.set(MarriageRecord::source(i), 0);
      for (int i = 1; i <= 24; ++i)
        st.marriage.set(MarriageRecord::child(i), i <= 12 ? husbandOf(k) + 1 + static_cast<uint32_t>(i) : 0);
      // The first child of family k is the husband of family k+1.
      if (k < families) st.marriage.set(MarriageRecord::child(1), husbandOf(k + 1));
      takeNextNumber(st, DataFile::Marriage);
      if (insertMarriage(st, k) != 0) std::abort();
    }
    callManager(st, DataFile::Person, recman::Op::EndTransaction, 0);
  }
};

std::unique_ptr<Files> built;
Files& files() {
  if (!built) built = std::make_unique<Files>();
  return *built;
}

// A husband in the middle of the file: parents, a marriage, 12 children.
uint32_t shownPerson(const Files& f, uint64_t i) { return husbandOf(2 + static_cast<uint32_t>(i % (f.families - 3))); }

void BM_Screen_Load(benchmark::State& state) {
  Files& f = files();
  uint64_t i = 0;
  for (auto _ : state) {
    if (!f.screen->load(shownPerson(f, i++))) std::abort();
    f.screen->drawChildren();
  }
}

// What the load reads: the person, its parents' marriage and the parents,
// its marriage and the spouse, and the 12 children.
void BM_Bare_Load(benchmark::State& state) {
  Files& f = files();
  RecordStore& st = f.s->data.store();
  uint64_t i = 0;
  for (auto _ : state) {
    const uint32_t n = shownPerson(f, i++);
    if (getPersonByNumber(st, n) != 0) std::abort();
    const uint32_t parents = st.person.get(PersonRecord::parentsMarriage);
    const uint32_t own = st.person.get(PersonRecord::marriage(1));
    getMarriageByNumber(st, parents);
    const uint32_t father = st.marriage.get(MarriageRecord::husband), mother = st.marriage.get(MarriageRecord::wife);
    getPersonByNumber(st, father);
    getPersonByNumber(st, mother);
    getMarriageByNumber(st, own);
    const MarriageRecord m = st.marriage;
    getPersonByNumber(st, m.get(MarriageRecord::wife));
    for (int c = 1; c <= 12; ++c) getPersonByNumber(st, m.get(MarriageRecord::child(c)));
    benchmark::DoNotOptimize(st.person);
  }
}

void BM_Screen_Save(benchmark::State& state) {
  Files& f = files();
  uint64_t i = 0;
  if (!f.screen->load(shownPerson(f, 0))) std::abort();
  for (auto _ : state) {
    f.screen->p.dates[1] = common::fitText("ABT " + std::to_string(1900 + i++ % 90), 15);
    f.screen->p.modified = true;
    if (!f.screen->savePerson()) std::abort();
  }
}

void BM_Bare_Save(benchmark::State& state) {
  Files& f = files();
  RecordStore& st = f.s->data.store();
  const uint32_t n = shownPerson(f, 0);
  uint64_t i = 0;
  for (auto _ : state) {
    callManager(st, DataFile::Person, recman::Op::BeginTransaction, 0);
    if (getPersonByNumber(st, n) != 0) std::abort();
    st.person.set(PersonRecord::eventDate(2), common::fitText("ABT " + std::to_string(1900 + i++ % 90), 15));
    st.person.set(PersonRecord::lastChanged, st.dateStamp);
    if (updatePerson(st) != 0) std::abort();
    callManager(st, DataFile::Person, recman::Op::EndTransaction, 0);
  }
}

BENCHMARK(BM_Screen_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Load)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Screen_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare_Save)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("family-group screen / bare record-manager work, time per operation",
                                    {{"BM_Screen", "BM_Bare"}});
  const int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  built.reset();
  return rc;
}
