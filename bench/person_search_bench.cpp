// The person search on a file of 100 000 persons beside plain SQLite doing
// the same index work on a table of the same records, keys and settings, in
// one run: by exact name, by name code (F8) and by identification number,
// first a single first match (the match and the look at the record after
// it that the found flag needs), then a first match followed by ten next
// matches.  Plain SQLite reads the match and the record after it with one
// range query on the index (LIMIT 2), and a next match with one query from
// the saved row on.  Besides the mean time per iteration, the first-match
// benchmarks give the median of single calls (`median_us`).  After the runs
// the ratio of each pair is printed (search time / plain SQLite time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/text.h"
#include "fieldedit/field_editor.h"
#include "lookup/person_search.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "recman/record_manager.h"
#include "store/record_store.h"

namespace {

using namespace rw;
using namespace rw::store;
using lookup::FoundFlag;
using lookup::PersonSearch;
using lookup::SearchMode;
using lookup::SearchOptions;
namespace fsys = std::filesystem;

constexpr uint32_t kPersons = 100000;
constexpr int kNextMatches = 10;

// 40 given names and 20 x 10 surnames: 8000 names, each 12 or 13 times.
const char* const kGiven[] = {"John",   "Mary",   "William", "Elizabeth", "James",  "Anna",   "Thomas",  "Sarah",
                              "George", "Margaret", "Henry", "Alice",     "Peter",  "Emma",   "Robert",  "Jane",
                              "Charles", "Ellen", "Joseph",  "Martha",    "Edward", "Ruth",   "Samuel",  "Clara",
                              "Walter", "Helen",  "Arthur",  "Louisa",    "Albert", "Grace",  "Frank",   "Agnes",
                              "Harry",  "Edith",  "Fred",    "Rose",      "Ernest", "Lily",   "Hugh",    "Ida"};
const char* const kSurnameHead[] = {"Ash",  "Black", "Brad", "Carl", "Dun",  "Ed",  "Fair",  "Gold", "Hart", "Kings",
                                    "Lang", "Mid",   "New",  "Old",  "Pen",  "Red", "Stan",  "Thorn", "West", "Whit"};
const char* const kSurnameTail[] = {"ford", "ley", "ton", "wood", "field", "well", "more", "by", "ham", "wick"};
constexpr uint32_t kNames = 40 * 200;
constexpr uint32_t kIds = 8000;  // each identification number on 12 or 13 persons

std::string personName(uint32_t n) {
  const uint32_t s = (n / 40) % 200;
  return std::string(kGiven[n % 40]) + " " + kSurnameHead[s / 10] + kSurnameTail[s % 10];
}

std::string personId(uint32_t n) { return "R" + std::to_string(n % kIds); }

std::string rightJustified(const std::string& id) { return std::string(15 - id.size(), ' ') + id; }

// What the user types, in mixed letter case as users type.
struct Query {
  std::string text;     // typed
  std::string key;      // the index value plain SQLite looks up (upper case, full width)
};

enum Kind { kByName = 0, kByCode = 1, kById = 2 };
const char* const kKindNames[] = {"name", "code", "id"};

// The store over its 100 000 persons and a plain database of the same
// records, both built once for the whole run.
struct Files {
  fsys::path dir;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  common::MessageTable messages{1000};
  std::unique_ptr<recman::RecordManager> manager;
  std::unique_ptr<RecordStore> store;
  sqlite3* db = nullptr;
  sqlite3_stmt* firstStmt[3] = {};
  sqlite3_stmt* nextStmt[3] = {};
  std::vector<Query> queries[3];

  Files() {
    std::string tmpl = (fsys::temp_directory_path() / "search-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                 machine::DosFileSystem(dir.string()));
    console = std::make_unique<machine::Console>(*machine);
    messages.set(32, "M");
    messages.set(33, "F");
    messages.set(716, "JR.");
    messages.set(258, "VAN");
    manager = std::make_unique<recman::RecordManager>(recordManagerConfig(machine->dos()));
    store = std::make_unique<RecordStore>(*manager, *console, messages);
    store->nameRules = nameCodeRules(messages, "[", "]");
    createDataFiles(*store);
    openDataFiles(*store);
    readNextNumbers(*store);
    openPlain();
    fill();
    makeQueries();
  }
  ~Files() {
    for (int k = 0; k < 3; ++k) {
      sqlite3_finalize(firstStmt[k]);
      sqlite3_finalize(nextStmt[k]);
    }
    sqlite3_close(db);
    closeDataFiles(*store);
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }

  void check(int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  }

  // The table as the record manager keeps a person file: the record, and
  // per key a column of the key bytes folded to upper case, indexed; a
  // blank identification number stays out of its index.
  void openPlain() {
    check(sqlite3_open((dir / "plain.db").c_str(), &db), "open");
    check(sqlite3_exec(db,
                       "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;"
                       "PRAGMA cache_size=-4096;"
                       "CREATE TABLE p(data BLOB NOT NULL, k0 BLOB, k1 BLOB, k2 BLOB, k3 BLOB);"
                       "CREATE UNIQUE INDEX p0 ON p(k0); CREATE INDEX p1 ON p(k1);"
                       "CREATE INDEX p2 ON p(k2); CREATE INDEX p3 ON p(k3) WHERE k3 IS NOT NULL;",
                       nullptr, nullptr, nullptr),
          "schema");
    const char* const columns[3] = {"k2", "k1", "k3"};
    for (int k = 0; k < 3; ++k) {
      const std::string c = columns[k];
      const std::string first =
          "SELECT rowid, data, " + c + " FROM p WHERE " + c + " >= ?1 ORDER BY " + c + ", rowid LIMIT 2";
      const std::string next =
          "SELECT rowid, data, " + c + " FROM p WHERE " + c + " = ?1 AND rowid >= ?2 ORDER BY rowid LIMIT 2";
      check(sqlite3_prepare_v2(db, first.c_str(), -1, &firstStmt[k], nullptr), "prepare");
      check(sqlite3_prepare_v2(db, next.c_str(), -1, &nextStmt[k], nullptr), "prepare");
    }
  }

  void transaction(recman::Op op) {
    int st = 0;
    uint16_t len = 0;
    manager->call(recman::code(op), st, store->position(DataFile::Person), nullptr, len, nullptr, 0, 0);
  }

  // Each person goes into the store as a screen saves it, and the bytes the
  // store wrote go into the plain table.
  void fill() {
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO p(data, k0, k1, k2, k3) VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert,
                             nullptr),
          "prepare");
    transaction(recman::Op::BeginTransaction);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    RecordStore& s = *store;
    for (uint32_t i = 0; i < kPersons; ++i) {
      const uint32_t n = takeNextNumber(s, DataFile::Person);
      s.person = PersonRecord{};
      s.person.set(PersonRecord::name, personName(n));
      s.person.set(PersonRecord::idNumber, rightJustified(personId(n)));
      s.person.set(PersonRecord::sex, n % 2 ? "M" : "F");
      for (size_t e = 1; e <= 5; ++e) s.person.set(PersonRecord::eventLocation(e), 0);
      s.person.set(PersonRecord::noteLine(1), "Born in the parish, the " + std::to_string(n % 31 + 1) + "th day.");
      if (insertPerson(s, n) != 0) std::abort();

      const std::string code = common::upperAscii(s.person.get(PersonRecord::nameCode));
      const std::string name = common::upperAscii(s.person.get(PersonRecord::name));
      const std::string id = common::upperAscii(s.person.get(PersonRecord::idNumber));
      uint8_t number[4];
      kRecordNumber.set(number, n);
      sqlite3_bind_blob(insert, 1, s.person.data(), PersonRecord::kLength, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, number, 4, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 3, code.data(), 10, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 4, name.data(), 40, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 5, id.data(), 15, SQLITE_STATIC);
      check(sqlite3_step(insert), "insert");
      sqlite3_reset(insert);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    transaction(recman::Op::EndTransaction);
    sqlite3_finalize(insert);
  }

  void makeQueries() {
    std::mt19937 random(7);
    for (int i = 0; i < 1024; ++i) {
      const uint32_t n = 1 + random() % kPersons;
      std::string typed = personName(n);
      for (char& c : typed)
        if (c >= 'A' && c <= 'Z' && random() % 2) c = static_cast<char>(c + 32);
      const std::string name40 = common::fitText(typed, 40);
      queries[kByName].push_back({typed, common::upperAscii(name40)});
      queries[kByCode].push_back({typed, nameCode(name40, store->nameRules)});
      queries[kById].push_back({"/" + personId(n), rightJustified(personId(n))});
    }
  }
};

// Built by the first benchmark that runs, removed when the run ends.
std::unique_ptr<Files> built;

Files& files() {
  if (!built) built = std::make_unique<Files>();
  return *built;
}

// By name: Srch 1, so that the exact name is tried (and found).  By name
// code: F8.  By identification number: the options as shipped (Srch 0), so
// that no name lookup comes first; with Srch 1 a failed exact-name lookup
// would precede it.  Identification numbers are right-justified (Rjust 1).
const SearchOptions kOptions[] = {{1, 1}, {1, 1}, {0, 1}};
const int kExitKey[] = {fieldedit::kExitEnter, fieldedit::kExitF8, fieldedit::kExitEnter};

// ---- the search ---------------------------------------------------------

FoundFlag searchFirst(Files& f, PersonSearch& search, Kind kind, const Query& q) {
  return lookup::personSearch(*f.store, search, q.text, SearchMode::kFirst, kExitKey[kind], kOptions[kind]);
}

FoundFlag searchNext(Files& f, PersonSearch& search, Kind kind) {
  return lookup::personSearch(*f.store, search, "", SearchMode::kNext, fieldedit::kExitEnter, kOptions[kind]);
}

// ---- plain SQLite ---------------------------------------------------------

struct PlainMatch {
  int64_t rowid = 0;  // the match
  int64_t following = 0;  // the further match, 0 when none
  std::string record;
};

// One row of a lookup: copies the record out as a get does; true when its
// key is `key`.
bool row(sqlite3_stmt* st, const std::string& key, int64_t& rowid, std::string* record) {
  if (sqlite3_step(st) != SQLITE_ROW) return false;
  const int n = sqlite3_column_bytes(st, 2);
  if (static_cast<size_t>(n) != key.size() || std::memcmp(sqlite3_column_blob(st, 2), key.data(), key.size()) != 0)
    return false;
  rowid = sqlite3_column_int64(st, 0);
  if (record) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, 1));
    record->assign(p, static_cast<size_t>(sqlite3_column_bytes(st, 1)));
  }
  return true;
}

// The match and whether another follows, from one range query.
bool plainFirst(Files& f, Kind kind, const Query& q, PlainMatch& m) {
  sqlite3_stmt* st = f.firstStmt[kind];
  // The key is derived and folded here, as the search derives it from
  // what is typed: a search by name code computes the code of the name.
  const std::string key =
      common::upperAscii(kind == kByCode ? nameCode(common::fitText(q.text, 40), f.store->nameRules) : q.key);
  sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const bool found = row(st, key, m.rowid, &m.record);
  m.following = 0;
  if (found && !row(st, key, m.following, nullptr)) m.following = 0;
  sqlite3_reset(st);
  return found;
}

// The match at the saved row and whether another follows it.
bool plainNext(Files& f, Kind kind, const std::string& key, PlainMatch& m) {
  sqlite3_stmt* st = f.nextStmt[kind];
  sqlite3_bind_blob(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int64(st, 2, m.following);
  const bool found = row(st, key, m.rowid, &m.record);
  m.following = 0;
  if (found && !row(st, key, m.following, nullptr)) m.following = 0;
  sqlite3_reset(st);
  return found;
}

// ---- the benchmarks -------------------------------------------------------

double medianMicros(std::vector<double>& samples) {
  if (samples.empty()) return 0;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_SearchFirst(benchmark::State& state, Kind kind) {
  Files& f = files();
  PersonSearch search;
  std::vector<double> samples;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = f.queries[kind][i++ % f.queries[kind].size()];
    const auto start = Clock::now();
    const FoundFlag found = searchFirst(f, search, kind, q);
    samples.push_back(microsSince(start));
    if (found != FoundFlag::kMore) state.SkipWithError("no further match");
  }
  state.counters["median_us"] = medianMicros(samples);
}

void BM_SqliteFirst(benchmark::State& state, Kind kind) {
  Files& f = files();
  PlainMatch m;
  std::vector<double> samples;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = f.queries[kind][i++ % f.queries[kind].size()];
    const auto start = Clock::now();
    const bool found = plainFirst(f, kind, q, m);
    samples.push_back(microsSince(start));
    if (!found || m.following == 0) state.SkipWithError("no further match");
  }
  state.counters["median_us"] = medianMicros(samples);
}

void BM_SearchFirstAndTenNext(benchmark::State& state, Kind kind) {
  Files& f = files();
  PersonSearch search;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = f.queries[kind][i++ % f.queries[kind].size()];
    FoundFlag found = searchFirst(f, search, kind, q);
    for (int n = 0; n < kNextMatches && found == FoundFlag::kMore; ++n) found = searchNext(f, search, kind);
    if (found == FoundFlag::kNone) state.SkipWithError("a next match was lost");
  }
  state.SetItemsProcessed(state.iterations() * (1 + kNextMatches));
}

void BM_SqliteFirstAndTenNext(benchmark::State& state, Kind kind) {
  Files& f = files();
  PlainMatch m;
  size_t i = 0;
  for (auto _ : state) {
    const Query& q = f.queries[kind][i++ % f.queries[kind].size()];
    bool found = plainFirst(f, kind, q, m);
    const std::string key = common::upperAscii(q.key);
    for (int n = 0; n < kNextMatches && found && m.following != 0; ++n) found = plainNext(f, kind, key, m);
    if (!found) state.SkipWithError("a next match was lost");
  }
  state.SetItemsProcessed(state.iterations() * (1 + kNextMatches));
}

void registerAll() {
  for (Kind kind : {kByName, kByCode, kById}) {
    const std::string k = kKindNames[kind];
    benchmark::RegisterBenchmark(("BM_SearchFirst/" + k).c_str(), BM_SearchFirst, kind)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_SqliteFirst/" + k).c_str(), BM_SqliteFirst, kind)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_SearchFirstAndTenNext/" + k).c_str(), BM_SearchFirstAndTenNext, kind)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_SqliteFirstAndTenNext/" + k).c_str(), BM_SqliteFirstAndTenNext, kind)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  rw::bench::RatioReporter reporter("person search / plain SQLite, time per operation",
                                    {{"BM_Search", "BM_Sqlite"}});
  const int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  built.reset();
  return rc;
}
