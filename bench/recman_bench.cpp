// The record manager beside plain SQLite doing the same work on the same
// table (same key columns, same indexes, same journal and sync settings):
// inserting person-sized records in a transaction, get equal by name and by
// number, and a get-next walk along the name key.  After the runs the ratio
// of each pair is printed (record manager time / plain SQLite time).
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recman/file_definition.h"
#include "recman/record_manager.h"

namespace {

using namespace rw::recman;
namespace fsys = std::filesystem;

// The record length given in personDefinition and the size of every buffer handed to either store;
// personRecord puts its end marker at the last byte, 991.
constexpr uint16_t kPersonLength = 992;

// Fourteen given names; personName and personRecord index this list with n % 14, so that count is
// written into them and must follow the list.
const char* const kGiven[] = {"John", "Mary", "William", "Elizabeth", "James", "Anna", "Thomas",
                              "Sarah", "George", "Margaret", "Henry", "Alice", "Peter", "Emma"};
// Twenty-five surnames, indexed with (n / 14) % 25, so the surname moves on only every 14 persons;
// for example n = 15 gives Mary (15 % 14 = 1) Jones (15 / 14 = 1).
const char* const kSurname[] = {"Smith", "Jones", "Miller", "Brown", "Taylor", "Wilson",
                                "Johnson", "Davies", "Evans", "Thomas", "Roberts", "Walker",
                                "Wright", "Robinson", "Thompson", "White", "Hughes", "Edwards",
                                "Green", "Hall", "Wood", "Harris", "Lewis", "Martin", "Jackson"};

// Pads with blanks or truncates to exactly w bytes, because every key and field in the record has
// a fixed width.
std::string pad(std::string s, size_t w) {
  s.resize(w, ' ');
  return s;
}

// Most significant byte first, so byte order and numeric order agree along key 0; for example 258
// becomes the bytes 0, 0, 1, 2.
std::string numberKey(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

// Person n: a name out of a few thousand combinations (so names repeat, as
// they do), its name code, and an identification number on one in three.
std::string personName(uint32_t n) {
  // The given name repeats every 14 persons and the given/surname pair every 350; with "Lee " on
  // every seventh person and the suffix n % 97, n = 7 gives "Sarah Lee Smith 7", padded to 40.
  const std::string given = kGiven[n % 14];
  const std::string surname = kSurname[(n / 14) % 25];
  return pad(given + " " + (n % 7 ? "" : "Lee ") + surname + " " + std::to_string(n % 97), 40);
}

// Fixed offsets: number 0-3, name code 4-13, name 14-53, identification 94-108, letters 410-955,
// '*' at 991; the key positions in personDefinition are these offsets plus one.
std::string personRecord(uint32_t n) {
  std::string r(kPersonLength, ' ');
  const std::string name = personName(n);
  const std::string surname = kSurname[(n / 14) % 25];
  // Five letters of surname, then five of the given name, each blank-padded: n = 2 gives
  // "SmithWilli", n = 14 gives "JonesJohn ".
  const std::string code = pad(surname.substr(0, 5), 5) + pad(std::string(kGiven[n % 14]).substr(0, 5), 5);
  r.replace(0, 4, numberKey(n));
  r.replace(4, 10, code);
  r.replace(14, 40, name);
  // Only multiples of three get an identification; the rest keep 15 blanks, which PlainFile::add
  // stores as NULL.
  if (n % 3 == 0) r.replace(94, 15, pad("ID" + std::to_string(n), 15));
  // Letters that shift with n, so records differ beyond their keys and cannot all look alike on a
  // page.
  for (size_t i = 410; i < 956; ++i) r[i] = static_cast<char>('a' + (n + i) % 26);
  r[991] = '*';
  return r;
}

// The collating table: one header byte, eight name bytes at 1-8, then 256 entries at 9-264 that
// map each byte to itself except a-z to A-Z; PlainFile mirrors this folding with upper().
std::array<uint8_t, 265> upperCaseSequence() {
  std::array<uint8_t, 265> acs{};
  acs[0] = 0xAC;
  const char* name = "ROOTWISE";
  std::copy(name, name + 8, acs.begin() + 1);
  // Subtracting 32 moves 'a' (97) to 'A' (65); all other bytes map to themselves.
  for (int i = 0; i < 256; ++i) acs[9 + i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return acs;
}

FileDefinition personDefinition() {
  FileDefinition def;
  def.recordLength = kPersonLength;
  def.pageSize = 1024;
  def.fileFlags = 9;
  // Each key here has a single segment, so the key length is the segment length.
  auto key = [](uint16_t pos, uint16_t len, uint16_t flags, uint8_t nullValue) {
    Key k;
    Segment s;
    s.position = pos;
    s.length = len;
    s.flags = flags;
    s.nullValue = nullValue;
    k.segments = {s};
    k.length = len;
    return k;
  };
  // Key numbers follow this order: 0 number, 1 name code, 2 name, 3 identification; the benchmarks
  // below search on 0 and 2.
  def.keys = {key(1, 4, 256, 0), key(5, 10, 291, 0), key(15, 40, 291, 0), key(95, 15, 299, ' ')};
  def.collating = upperCaseSequence();
  return def;
}

// Folds ASCII letters only, matching the collating table, so the SQLite key columns compare as the
// record manager's do.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// A temporary directory made once per process by mkdtemp, which fills in the XXXXXX of the
// writable buffer; main removes it after all runs.
fsys::path benchDir() {
  static const fsys::path dir = [] {
    std::string tmpl = (fsys::temp_directory_path() / "recman-bench-XXXXXX").string();
    return fsys::path(::mkdtemp(tmpl.data()));
  }();
  return dir;
}

// ---- the record manager -------------------------------------------------

struct RecmanFile {
  RecordManager rm;
  PositionBlock pos;
  // Every call passes 64 as the key length, so this buffer must hold at least 64 bytes.
  std::string key = std::string(64, ' ');
  std::string record = std::string(kPersonLength, ' ');
  // Data length for the next call, reset by call() so each operation is offered the full record
  // however a previous call left it.
  uint16_t len = kPersonLength;

  // Runs op on this file's position block with the shared record and key buffers; keyNumber picks
  // the index.
  Status call(Op op, int keyNumber) {
    len = kPersonLength;
    return rm.call(op, pos, record.data(), len, key.data(), 64, keyNumber);
  }
  // Creates the file from the encoded definition, passed as the data buffer with its length, using
  // a throwaway position block since no file is open yet; any failure aborts so no benchmark runs
  // on a half-made file.
  void create(const std::string& path) {
    std::vector<uint8_t> def = personDefinition().encode();
    uint16_t n = static_cast<uint16_t>(def.size());
    // The path goes in with one trailing blank, as it does in open().
    std::string name = path + " ";
    PositionBlock p;
    if (rm.call(Op::Create, p, def.data(), n, name.data(), static_cast<uint16_t>(name.size()), 0) !=
        Status::Success)
      std::abort();
  }
  void open(const std::string& path) {
    // The path travels in the key buffer, shrinking it below 64 bytes.
    key = path + " ";
    if (rm.call(Op::Open, pos, record.data(), len, key.data(), static_cast<uint16_t>(key.size()), 0) !=
        Status::Success)
      std::abort();
    // Restores 64 blanks, because every later call() passes a key length of 64.
    key.assign(64, ' ');
  }
  // Begins or ends a transaction with no position, data or key; a failure aborts.
  void transaction(Op op) {
    uint16_t n = 0;
    PositionBlock none;
    if (rm.call(op, none, nullptr, n, nullptr, 0, 0) != Status::Success) std::abort();
  }
};

// Inserts persons 1..count inside one transaction, so all of them are written when it ends.
void fillRecman(RecmanFile& f, uint32_t count) {
  f.transaction(Op::BeginTransaction);
  for (uint32_t n = 1; n <= count; ++n) {
    f.record = personRecord(n);
    if (f.call(Op::Insert, 0) != Status::Success) std::abort();
  }
  f.transaction(Op::EndTransaction);
}

// ---- plain SQLite ---------------------------------------------------------

struct PlainFile {
  // Connection and statements prepared once in the constructor, reused through reset and finalized
  // in the destructor.
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* byName = nullptr;
  sqlite3_stmt* byNumber = nullptr;
  sqlite3_stmt* nameAfter = nullptr;
  sqlite3_stmt* nameGreater = nullptr;
  std::string record = std::string(kPersonLength, ' ');

  explicit PlainFile(const std::string& path, bool fresh) {
    if (fresh) std::remove(path.c_str());
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL; "
                 "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-4096",
                 nullptr, nullptr, nullptr);
    // One index per record-manager key: a unique one on the number, and a partial one on the
    // identification that leaves out NULLs, so records without an identification take no room
    // there.
    if (fresh)
      sqlite3_exec(db,
                   "CREATE TABLE p(data BLOB NOT NULL, k0 BLOB, k1 BLOB, k2 BLOB, k3 BLOB);"
                   "CREATE UNIQUE INDEX p0 ON p(k0); CREATE INDEX p1 ON p(k1);"
                   "CREATE INDEX p2 ON p(k2); CREATE INDEX p3 ON p(k3) WHERE k3 IS NOT NULL;",
                   nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO p(data, k0, k1, k2, k3) VALUES(?1, ?2, ?3, ?4, ?5)", -1,
                       &insert, nullptr);
    // With repeated names this returns the earliest inserted record of that name.
    sqlite3_prepare_v2(db, "SELECT rowid, data, k2 FROM p WHERE k2 = ?1 ORDER BY rowid LIMIT 1", -1,
                       &byName, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid, data, k0 FROM p WHERE k0 = ?1 ORDER BY rowid LIMIT 1", -1,
                       &byNumber, nullptr);
    // The next record with the same name after a given rowid: one step along a run of duplicates.
    sqlite3_prepare_v2(db,
                       "SELECT rowid, data, k2 FROM p WHERE k2 = ?1 AND rowid > ?2 ORDER BY rowid LIMIT 1",
                       -1, &nameAfter, nullptr);
    // The first record of the next larger name; with nameAfter this walks the table in (k2, rowid)
    // order.
    sqlite3_prepare_v2(db, "SELECT rowid, data, k2 FROM p WHERE k2 > ?1 ORDER BY k2, rowid LIMIT 1", -1,
                       &nameGreater, nullptr);
  }
  ~PlainFile() {
    for (sqlite3_stmt* st : {insert, byName, byNumber, nameAfter, nameGreater}) sqlite3_finalize(st);
    sqlite3_close(db);
  }

  void add(const std::string& r) {
    // The key columns as the record manager keeps them: name code and name
    // folded to upper case, a blank identification left out.
    const std::string k0 = r.substr(0, 4), k1 = upper(r.substr(4, 10)), k2 = upper(r.substr(14, 40));
    // Kept unfolded so that the blank test below sees the raw field.
    const std::string id = r.substr(94, 15);
    const std::string k3 = upper(id);
    sqlite3_bind_blob(insert, 1, r.data(), static_cast<int>(r.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, k0.data(), 4, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 3, k1.data(), 10, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 4, k2.data(), 40, SQLITE_STATIC);
    // A blank identification becomes NULL and so stays out of the partial index p3.
    if (id == std::string(15, ' '))
      sqlite3_bind_null(insert, 5);
    else
      sqlite3_bind_blob(insert, 5, k3.data(), 15, SQLITE_STATIC);
    // A duplicate number breaks the unique index p0 and aborts here.
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    // Reset before the next add rebinds every parameter.
    sqlite3_reset(insert);
  }

  // Runs a lookup and copies the record out, as a get does.
  bool fetch(sqlite3_stmt* st, int64_t& rowid, std::string& key) {
    // Only the first row is read, and every lookup statement has LIMIT 1.
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    if (found) {
      rowid = sqlite3_column_int64(st, 0);
      const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 1));
      // Copied out because the column pointers stop being valid once the statement is reset.
      record.assign(p, static_cast<size_t>(sqlite3_column_bytes(st, 1)));
      key.assign(static_cast<const char*>(sqlite3_column_blob(st, 2)),
                 static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    }
    // Reset on both outcomes, so the next call can bind and step again.
    sqlite3_reset(st);
    return found;
  }
};

void fillPlain(PlainFile& f, uint32_t count) {
  // A single BEGIN and COMMIT around all inserts, matching the one transaction in fillRecman.
  sqlite3_exec(f.db, "BEGIN", nullptr, nullptr, nullptr);
  for (uint32_t n = 1; n <= count; ++n) f.add(personRecord(n));
  sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
}

// ---- inserts ----------------------------------------------------------------

void BM_RecmanInsert(benchmark::State& state) {
  const std::string path = (benchDir() / "INSERT.DT5").string();
  const auto count = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    // Creating and opening are left out of the timing; the inserts, the transaction end and the
    // close by f.reset() are timed.
    state.PauseTiming();
    auto f = std::make_unique<RecmanFile>();
    f->create(path);
    f->open(path);
    state.ResumeTiming();
    fillRecman(*f, count);
    f.reset();  // close: the file is complete on disk
  }
  // Items are persons inserted, counted over every iteration.
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SqliteInsert(benchmark::State& state) {
  const std::string path = (benchDir() / "insert.db").string();
  const auto count = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // The file is removed, made again and prepared with timing paused.
    auto f = std::make_unique<PlainFile>(path, true);
    state.ResumeTiming();
    fillPlain(*f, count);
    // The close runs inside the timed part, matching f.reset() in BM_RecmanInsert.
    f.reset();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// ---- lookups on a file of kLookupRecords persons ------------------------

constexpr uint32_t kLookupRecords = 20000;

// Made and filled on first use, which happens before the benchmark loop and so is not timed; never
// freed, so the open file serves every lookup benchmark in the run.
RecmanFile& recmanLookupFile() {
  static RecmanFile* f = [] {
    auto* file = new RecmanFile();
    const std::string path = (benchDir() / "LOOKUP.DT5").string();
    file->create(path);
    file->open(path);
    fillRecman(*file, kLookupRecords);
    return file;
  }();
  return *f;
}

PlainFile& plainLookupFile() {
  static PlainFile* f = [] {
    // Built once like recmanLookupFile, then shared by all SQLite lookup benchmarks.
    auto* file = new PlainFile((benchDir() / "lookup.db").string(), true);
    fillPlain(*file, kLookupRecords);
    return file;
  }();
  return *f;
}

// The names asked for: as typed by a user, in mixed case.
std::vector<std::string> lookupNames() {
  // A fixed seed, so both sides ask for the same 1024 names in the same order.
  std::mt19937 random(7);
  std::vector<std::string> names;
  for (int i = 0; i < 1024; ++i) {
    // 1 + random() % 20000 is always a stored person number, so every name asked for exists.
    std::string name = personName(1 + random() % kLookupRecords);
    for (char& c : name)
      if (c >= 'A' && c <= 'Z' && random() % 2) c = static_cast<char>(c + 32);
    names.push_back(name);
  }
  return names;
}

void BM_RecmanGetEqualByName(benchmark::State& state) {
  RecmanFile& f = recmanLookupFile();
  const auto names = lookupNames();
  size_t i = 0;
  for (auto _ : state) {
    // The 40-byte name padded with blanks to the 64-byte key buffer.
    f.key = pad(names[i++ % names.size()], 64);
    if (f.call(Op::GetEqual, 2) != Status::Success) std::abort();
    benchmark::DoNotOptimize(f.record.data());
  }
}

void BM_SqliteGetEqualByName(benchmark::State& state) {
  PlainFile& f = plainLookupFile();
  const auto names = lookupNames();
  size_t i = 0;
  int64_t rowid = 0;
  std::string key;
  for (auto _ : state) {
    // Folded here just as add() folded the stored names, and bound as 40 bytes, the name column
    // width.
    const std::string mapped = upper(names[i++ % names.size()]);
    sqlite3_bind_blob(f.byName, 1, mapped.data(), 40, SQLITE_STATIC);
    if (!f.fetch(f.byName, rowid, key)) std::abort();
    benchmark::DoNotOptimize(f.record.data());
  }
}

void BM_RecmanGetEqualByNumber(benchmark::State& state) {
  RecmanFile& f = recmanLookupFile();
  uint32_t n = 0;
  for (auto _ : state) {
    // Stepping by 7919 scatters the numbers: n = 0, 1, 2, 3 give 1, 7920, 15839 and 3758 (23757 %
    // 20000 + 1).
    f.key = pad(numberKey(1 + (n++ * 7919) % kLookupRecords), 64);
    if (f.call(Op::GetEqual, 0) != Status::Success) std::abort();
    benchmark::DoNotOptimize(f.record.data());
  }
}

void BM_SqliteGetEqualByNumber(benchmark::State& state) {
  PlainFile& f = plainLookupFile();
  uint32_t n = 0;
  int64_t rowid = 0;
  std::string key;
  for (auto _ : state) {
    // The same number sequence as BM_RecmanGetEqualByNumber, bound as the 4-byte k0 value.
    const std::string k = numberKey(1 + (n++ * 7919) % kLookupRecords);
    sqlite3_bind_blob(f.byNumber, 1, k.data(), 4, SQLITE_STATIC);
    if (!f.fetch(f.byNumber, rowid, key)) std::abort();
    benchmark::DoNotOptimize(f.record.data());
  }
}

// One step of a walk along the name key: the next duplicate, else the first
// record of the next name.
void BM_RecmanGetNextByName(benchmark::State& state) {
  RecmanFile& f = recmanLookupFile();
  // Positions at the first record along key 2 before the loop, so this step is not timed.
  if (f.call(Op::GetFirst, 2) != Status::Success) std::abort();
  for (auto _ : state) {
    // At the end of the key GetNext fails and GetFirst starts the walk over; only a failure of
    // both aborts.
    if (f.call(Op::GetNext, 2) != Status::Success && f.call(Op::GetFirst, 2) != Status::Success)
      std::abort();
    benchmark::DoNotOptimize(f.record.data());
  }
}

void BM_SqliteGetNextByName(benchmark::State& state) {
  PlainFile& f = plainLookupFile();
  // key and rowid carry the last record fetched from one iteration to the next, as the position
  // block does for the record manager.
  int64_t rowid = 0;
  std::string key(40, '\0');
  for (auto _ : state) {
    // A copy, so both statements below are bound to the same key even though fetch rewrites key.
    const std::string at = key;
    sqlite3_bind_blob(f.nameAfter, 1, at.data(), 40, SQLITE_STATIC);
    sqlite3_bind_int64(f.nameAfter, 2, rowid);
    // No later duplicate: move to the first record of the next name.
    if (!f.fetch(f.nameAfter, rowid, key)) {
      sqlite3_bind_blob(f.nameGreater, 1, at.data(), 40, SQLITE_STATIC);
      // Past the last name the walk starts over, as GetFirst does on the other side.
      if (!f.fetch(f.nameGreater, rowid, key)) {
        key.assign(40, '\0');
        rowid = 0;
      }
    }
    benchmark::DoNotOptimize(f.record.data());
  }
}

// Three timed iterations of 10000 and of 100000 inserts each, reported in milliseconds.
BENCHMARK(BM_RecmanInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Lookups run as many iterations as the library chooses.
BENCHMARK(BM_RecmanGetEqualByName);
BENCHMARK(BM_SqliteGetEqualByName);
BENCHMARK(BM_RecmanGetEqualByNumber);
BENCHMARK(BM_SqliteGetEqualByNumber);
BENCHMARK(BM_RecmanGetNextByName);
BENCHMARK(BM_SqliteGetNextByName);

// Keeps every run's time so that each record-manager benchmark can be set
// beside its plain SQLite twin.
}  // namespace

int main(int argc, char** argv) {
  // The prefix pair tells the reporter which benchmark is the numerator and which the denominator.
  rw::bench::RatioReporter reporter("record manager / plain SQLite, time per operation",
                                    {{"BM_Recman", "BM_Sqlite"}});
  int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  std::error_code ec;
  // The error_code overload does not throw, so a failed removal cannot change the exit code.
  fsys::remove_all(benchDir(), ec);
  return rc;
}
