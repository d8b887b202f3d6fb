// The record store's routines beside the bare record-manager call each of
// them wraps, on the same files in one run: inserting persons (the store
// also derives the name code and fills the reserved fields), reading a
// person by number (the store also checks the sex field), and finding a
// shared place by name.  After the runs the ratio of each pair is printed
// (store time / record-manager time); the record manager's own ratio to
// plain SQLite is measured by bench_recman.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/language.h"
#include "common/text.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "recman/record_manager.h"
#include "store/record_store.h"
#include "store/sharing.h"

namespace {

using namespace rw;
using namespace rw::store;
namespace fsys = std::filesystem;

// Seven of each; a particle ("van") and a suffix ("Jr.") appear here and are registered in Bench's
// message table.
const char* const kGiven[] = {"John", "Mary", "William", "Elizabeth", "James", "Anna", "Thomas"};
const char* const kSurname[] = {"Smith", "Jones", "van Miller", "Brown", "Taylor Jr.", "Wilson", "Lee"};

std::string personName(uint32_t n) {
  // n = 8 gives "Mary Jones 8": given 8 % 7 = 1, surname (8 / 7) % 7 = 1.
  return std::string(kGiven[n % 7]) + " " + kSurname[(n / 7) % 7] + " " + std::to_string(n % 97);
}

// One store on a scripted machine over a fresh folder.
struct Bench {
  // Members are destroyed in reverse order, so the store goes before the manager, console and
  // machine it uses.
  fsys::path dir;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  common::MessageTable messages{1000};
  std::unique_ptr<recman::RecordManager> manager;
  std::unique_ptr<RecordStore> store;

  Bench() {
    std::string tmpl = (fsys::temp_directory_path() / "store-bench-XXXXXX").string();
    // A new folder for every Bench, so each insert iteration begins with empty data files.
    dir = ::mkdtemp(tmpl.data());
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                 machine::DosFileSystem(dir.string()));
    console = std::make_unique<machine::Console>(*machine);
    // Messages 32 and 33 hold the same letters fillPerson writes into the sex field.
    messages.set(32, "M");
    messages.set(33, "F");
    // Of entries 716-724 only the first is set ("JR."); the rest are empty.
    for (int i = 0; i < 9; ++i) messages.set(716 + i, i == 0 ? "JR." : "");
    messages.set(258, "VAN");
    manager = std::make_unique<recman::RecordManager>(recordManagerConfig(machine->dos()));
    store = std::make_unique<RecordStore>(*manager, *console, messages);
    store->nameRules = nameCodeRules(messages, "[", "]");
    // Files created, then opened, then their next numbers read, before any insert.
    createDataFiles(*store);
    openDataFiles(*store);
    readNextNumbers(*store);
  }
  ~Bench() {
    // Closed before the folder is removed, so the files are no longer in use.
    closeDataFiles(*store);
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }
  void transaction(recman::Op op) {
    int st = 0;
    uint16_t len = 0;
    // A bare manager call on the person file's position block with no data or key.
    manager->call(recman::code(op), st, store->position(DataFile::Person), nullptr, len, nullptr, 0, 0);
  }
  // The person buffer as a screen leaves it before an insert.
  void fillPerson(uint32_t n) {
    // Cleared first, so fields from the previous person do not carry over.
    store->person = PersonRecord{};
    store->person.set(PersonRecord::name, personName(n));
    store->person.set(PersonRecord::sex, n % 2 ? "M" : "F");
    for (size_t i = 1; i <= 5; ++i) store->person.set(PersonRecord::eventLocation(i), 0);
  }
  void addPersons(uint32_t count) {
    transaction(recman::Op::BeginTransaction);
    for (uint32_t i = 0; i < count; ++i) {
      // Puts the new number in store->xcode, which names the person and keys the insert.
      takeNextNumber(*store, DataFile::Person);
      fillPerson(store->xcode);
      insertPerson(*store, store->xcode);
    }
    transaction(recman::Op::EndTransaction);
  }
};

void BM_StoreInsertPerson(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  // The whole Bench is inside the timed loop: folder, file creation, closing and removal are
  // timed, as they are for BM_ManagerInsertPerson.
  for (auto _ : state) {
    Bench b;
    b.addPersons(count);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The same records, name code and all, handed to the manager directly.
void BM_ManagerInsertPerson(benchmark::State& state) {
  const auto count = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    Bench b;
    RecordStore& s = *b.store;
    b.transaction(recman::Op::BeginTransaction);
    std::string key(40, ' ');
    for (uint32_t n = 1; n <= count; ++n) {
      b.fillPerson(n);
      // The fields the store derives for itself on insert are set by hand here: number, name code,
      // date stamp and change marker.
      s.person.set(PersonRecord::number, n);
      s.person.set(PersonRecord::nameCode, nameCode(s.person.get(PersonRecord::name), s.nameRules));
      s.person.set(PersonRecord::lastChanged, s.dateStamp);
      s.person.set(PersonRecord::changedMarker, "*");
      uint16_t len = PersonRecord::kLength;
      int st = 0;
      // Key 0 with a 40-byte blank key buffer; status goes to st.
      b.manager->call(recman::code(recman::Op::Insert), st, s.position(DataFile::Person), s.person.data(), len,
                      key.data(), 40, 0);
    }
    b.transaction(recman::Op::EndTransaction);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

constexpr uint32_t kReadPersons = 5000;

void BM_StoreGetPersonByNumber(benchmark::State& state) {
  Bench b;
  // Filled before the loop, so only the reads are timed; numbers cycle through 1..5000.
  b.addPersons(kReadPersons);
  uint32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getPersonByNumber(*b.store, static_cast<uint32_t>(n++ % kReadPersons + 1)));
  }
}

void BM_ManagerGetPersonByNumber(benchmark::State& state) {
  Bench b;
  b.addPersons(kReadPersons);
  RecordStore& s = *b.store;
  std::string key(40, ' ');
  uint32_t n = 0;
  for (auto _ : state) {
    // Writes the number into the key bytes through the record-number field; the sequence matches
    // BM_StoreGetPersonByNumber.
    kRecordNumber.set(reinterpret_cast<uint8_t*>(key.data()), n++ % kReadPersons + 1);
    uint16_t len = PersonRecord::kLength;
    int st = 0;
    b.manager->call(recman::code(recman::Op::GetEqual), st, s.position(DataFile::Person), s.person.data(), len,
                    key.data(), 40, 0);
    benchmark::DoNotOptimize(st);
  }
}

constexpr uint32_t kPlaces = 2000;

// n = 3 gives "Place number 3, County".
std::string placeName(uint32_t n) { return "Place number " + std::to_string(n) + ", County"; }

void BM_StoreShareLocation(benchmark::State& state) {
  Bench b;
  // Every place is shared once before timing, so each lookup in the loop asks for a name already
  // stored.
  for (uint32_t n = 0; n < kPlaces; ++n) shareLocation(*b.store, placeName(n));
  uint32_t n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(shareLocation(*b.store, common::upperAscii(placeName(n++ % kPlaces))));
}

void BM_ManagerShareLocation(benchmark::State& state) {
  Bench b;
  for (uint32_t n = 0; n < kPlaces; ++n) shareLocation(*b.store, placeName(n));
  RecordStore& s = *b.store;
  std::string key(40, ' ');
  uint32_t n = 0;
  for (auto _ : state) {
    // The same upper-cased name fitted to 40 bytes and looked up on key 1 of the location file.
    key = common::fitText(common::upperAscii(placeName(n++ % kPlaces)), 40);
    uint16_t len = LocationRecord::kLength;
    int st = 0;
    b.manager->call(recman::code(recman::Op::GetEqual), st, s.position(DataFile::Location), s.location.data(), len,
                    key.data(), 40, 1);
    benchmark::DoNotOptimize(s.location.get(LocationRecord::number));
  }
}

// Three iterations of 10000 persons each, every one a full Bench setup and teardown.
BENCHMARK(BM_StoreInsertPerson)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManagerInsertPerson)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StoreGetPersonByNumber);
BENCHMARK(BM_ManagerGetPersonByNumber);
BENCHMARK(BM_StoreShareLocation);
BENCHMARK(BM_ManagerShareLocation);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("record store / bare record-manager call, time per operation",
                                    {{"BM_Store", "BM_Manager"}});
  return rw::bench::runBenchmarks(argc, argv, reporter);
}
