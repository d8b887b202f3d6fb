// The family entry screen on a file of 100 000 persons: a couple with their
// marriage date and place and 10 children typed in through the scripted back
// end, beside the bare record-manager work the same records need (the couple
// and the marriage inserted in one transaction, then each child inserted and
// the marriage read and updated in one transaction of its own).  After the
// runs the ratio is printed (screen time / bare time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/text.h"
#include "entry/family_entry.h"
#include "entry/person_save.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "session/session.h"
#include "store/sharing.h"

namespace {

using namespace rw;
using namespace rw::store;
namespace fsys = std::filesystem;

constexpr uint32_t kPersons = 100000;
constexpr int kChildren = 10;

struct Files {
  fsys::path dir;
  machine::ScriptedBackend* backend = nullptr;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  std::unique_ptr<session::Session> s;
  std::unique_ptr<entry::PlaceMemory> places;

  Files() {
    std::string tmpl = (fsys::temp_directory_path() / "entry-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    fsys::create_directories(dir / "DATA");
    auto b = std::make_unique<machine::ScriptedBackend>();
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(dir.string()));
    console = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *console);
    s->msg = common::MessageTable(1000);
    s->msg.set(32, "M");
    s->msg.set(33, "F");
    s->msg.set(88, "UNKNOWN");
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\DATA");
    s->data.store().dataDirectory = s->dataDirectory;
    createDataFiles(s->data.store());
    s->data.open(s->dataDirectory, s->today.stamp, {});
    fill();
    places = std::make_unique<entry::PlaceMemory>();
  }
  ~Files() {
    s->data.close();
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }

  void fill() {
    RecordStore& st = s->data.store();
    callManager(st, DataFile::Person, recman::Op::BeginTransaction, 0);
    for (uint32_t n = 1; n <= kPersons; ++n) {
      st.person = entry::emptyPersonRecord();
      st.person.set(PersonRecord::name, "Person " + std::to_string(n) + " Smith");
      st.person.set(PersonRecord::sex, n % 2 ? "M" : "F");
      st.person.set(PersonRecord::eventDate(1), "12 MAY 1900");
      takeNextNumber(st, DataFile::Person);
      if (insertPerson(st, n) != 0) std::abort();
    }
    callManager(st, DataFile::Person, recman::Op::EndTransaction, 0);
  }
};

std::unique_ptr<Files> built;
Files& files() {
  if (!built) built = std::make_unique<Files>();
  return *built;
}

// A surname whose first five letters (its part of the name code the search
// matches on) no earlier family has, nor the file's Smiths.
std::string surnameOf(uint64_t i) {
  static const char kInitials[] = "ABCDEFGHIJKLMNOPQRTUVWXYZ";
  std::string name(1, kInitials[i % 25]);
  i /= 25;
  for (int k = 0; k < 4; ++k, i /= 26) name += static_cast<char>('a' + i % 26);
  return name;
}

// A new family each time: a search for each name finds no one who could
// take the place, so the screen makes new persons.
std::string familyKeys(uint64_t i) {
  const std::string surname = surnameOf(i);
  std::string keys = "Husband " + surname + "{Enter}{F10}Wife " + surname + "{Enter}{F10}1920{Enter}Boston{F10}";
  for (int c = 1; c <= kChildren; ++c) keys += "Child" + std::to_string(c) + " " + surname + "{Enter}M{F10}";
  return keys + "{Enter}{F10}{Enter}";
}

// Families typed so far, over all runs: every run goes on with new names.
uint64_t typed = 0, bare = 0;

void BM_Screen_Family(benchmark::State& state) {
  Files& f = files();
  uint64_t& i = typed;
  for (auto _ : state) {
    const uint32_t next = f.s->data.nextPerson();
    f.backend->addKeys(familyKeys(i++));
    try {
      entry::familyEntryScreen(*f.s, *f.places, {entry::FamilyEntryMode::kCouple, 0});
    } catch (const machine::ScriptExhausted&) {
      std::fputs(f.machine->screen().text().c_str(), stderr);
      std::abort();
    }
    if (!f.backend->scriptDone() || f.s->data.nextPerson() != next + 2 + kChildren) {
      std::fprintf(stderr, "family %llu not typed in as meant:\n%s", static_cast<unsigned long long>(i - 1),
                   f.machine->screen().text().c_str());
      std::abort();
    }
  }
}

void BM_Bare_Family(benchmark::State& state) {
  Files& f = files();
  RecordStore& st = f.s->data.store();
  uint64_t& i = bare;
  for (auto _ : state) {
    const std::string surname = "Bare" + surnameOf(i++);
    callManager(st, DataFile::Person, recman::Op::BeginTransaction, 0);
    const uint32_t husband = takeNextNumber(st, DataFile::Person), wife = takeNextNumber(st, DataFile::Person);
    const uint32_t m = takeNextNumber(st, DataFile::Marriage);
    for (const uint32_t n : {husband, wife}) {
      st.person = entry::emptyPersonRecord();
      st.person.set(PersonRecord::name, (n == husband ? "Husband " : "Wife ") + surname);
      st.person.set(PersonRecord::sex, n == husband ? "M" : "F");
      st.person.set(PersonRecord::marriage(1), m);
      st.person.set(PersonRecord::lastChanged, st.dateStamp);
      if (insertPerson(st, n) != 0) std::abort();
    }
    st.marriage = MarriageRecord{};
    st.marriage.set(MarriageRecord::husband, husband);
    st.marriage.set(MarriageRecord::wife, wife);
    st.marriage.set(MarriageRecord::eventDate(1), "1920");
    const uint32_t place = shareLocation(st, common::fitText("Boston", 40));
    st.marriage.set(MarriageRecord::eventLocation(1), place);
    st.marriage.set(MarriageRecord::eventLocation(2), 0);
    for (int s = 1; s <= 3; ++s) st.marriage.set(MarriageRecord::source(s), 0);
    for (int c = 1; c <= 24; ++c) st.marriage.set(MarriageRecord::child(c), 0);
    if (insertMarriage(st, m) != 0) std::abort();
    callManager(st, DataFile::Person, recman::Op::EndTransaction, 0);
    for (int c = 1; c <= kChildren; ++c) {
      callManager(st, DataFile::Person, recman::Op::BeginTransaction, 0);
      const uint32_t n = takeNextNumber(st, DataFile::Person);
      st.person = entry::emptyPersonRecord();
      st.person.set(PersonRecord::name, "Child" + std::to_string(c) + " " + surname);
      st.person.set(PersonRecord::sex, "M");
      st.person.set(PersonRecord::parentsMarriage, m);
      st.person.set(PersonRecord::lastChanged, st.dateStamp);
      if (insertPerson(st, n) != 0) std::abort();
      if (getMarriageByNumber(st, m) != 0) std::abort();
      st.marriage.set(MarriageRecord::child(c), n);
      if (updateMarriage(st) != 0) std::abort();
      callManager(st, DataFile::Person, recman::Op::EndTransaction, 0);
    }
  }
}

BENCHMARK(BM_Screen_Family)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_Family)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("family entry screen / bare record-manager work, time per family",
                                    {{"BM_Screen", "BM_Bare"}});
  const int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  built.reset();
  return rc;
}
