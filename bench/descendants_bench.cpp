// The descendants report of a start person with 100 000 descendants (four
// children a family, spouses included, over nine generations) to a plain
// file, beside a plain SQLite walk of the same persons and marriages in
// the same run: depth first, each person, his marriages and spouses read
// by number, one line a person written to a file.  After the runs the
// ratio is printed (report time / plain walk time).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/language.h"
#include "common/options.h"
#include "common/report_output.h"
#include "descend/descendants_report.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "recman/record_manager.h"
#include "store/record_store.h"

namespace {

using namespace rw;
using namespace rw::store;
namespace fsys = std::filesystem;

// Counts only the persons born below the start person; spouses are extra. With four children a
// family, eight full generations give 4+16+...+65536 = 87380 descendants. In the ninth generation,
// 3155 parents give the remaining 12620. Each parent gets one spouse and one marriage, which makes
// 21845+3155 = 25000 of each. The file therefore holds 1+100000+25000 = 125001 persons.
constexpr uint32_t kDescendants = 100000;
// Only child slots 1 to 4 of the 24 in a marriage are filled. The rest stay 0, so both walkers
// stop reading children at slot 5.
constexpr int kChildren = 4;

// Holds the same persons and marriages twice: once in the record-manager files behind store, and
// once in SQLite as blobs keyed by the 4-byte record number. Both benchmarks share it through the
// global tree.
struct Tree {
  fsys::path dir;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> console;
  common::MessageTable messages{991};
  common::Options options;
  std::unique_ptr<recman::RecordManager> manager;
  std::unique_ptr<RecordStore> store;
  sqlite3* db = nullptr;
  // Prepared once and reused by read through sqlite3_reset, so the plain walk pays no per-lookup
  // prepare.
  sqlite3_stmt* personStmt = nullptr;
  sqlite3_stmt* marriageStmt = nullptr;
  uint32_t persons = 0;

  Tree() {
    std::string tmpl = (fsys::temp_directory_path() / "descend-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    // The DOS file system is rooted at the temporary folder, so the report's OUT.TXT lands in dir,
    // where BM_ReportToPlainFile removes it and measures its size.
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                 machine::DosFileSystem(dir.string()));
    console = std::make_unique<machine::Console>(*machine);
    messages.set(48, "M");
    messages.set(49, "F");
    messages.set(338, "Descendants of");
    messages.set(340, " Page");
    messages.set(341, "(      ) - ");
    messages.set(344, "m.");
    manager = std::make_unique<recman::RecordManager>(recordManagerConfig(machine->dos()));
    store = std::make_unique<RecordStore>(*manager, *console, messages, descendantsStore());
    // The data files are created, opened and their next numbers read before build, because build
    // inserts through takeNextNumber.
    createDataFiles(*store);
    openDataFiles(*store);
    readNextNumbers(*store);
    check(sqlite3_open((dir / "plain.db").c_str(), &db), "open");
    // A negative cache_size is in KiB, so the cache is about 4 MiB. WITHOUT ROWID keeps each row
    // in the primary-key b-tree, so a lookup by k0 reads the data without a second search.
    check(sqlite3_exec(db,
                       "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-4096;"
                       "CREATE TABLE p(k0 BLOB PRIMARY KEY, data BLOB NOT NULL) WITHOUT ROWID;"
                       "CREATE TABLE m(k0 BLOB PRIMARY KEY, data BLOB NOT NULL) WITHOUT ROWID;",
                       nullptr, nullptr, nullptr),
          "schema");
    build();
    check(sqlite3_prepare_v2(db, "SELECT data FROM p WHERE k0 = ?1", -1, &personStmt, nullptr), "prepare");
    check(sqlite3_prepare_v2(db, "SELECT data FROM m WHERE k0 = ?1", -1, &marriageStmt, nullptr), "prepare");
  }
  // Statements are finalized before sqlite3_close, which refuses to close a connection that still
  // has unfinalized statements. The record-manager files are closed before the folder is removed.
  ~Tree() {
    sqlite3_finalize(personStmt);
    sqlite3_finalize(marriageStmt);
    sqlite3_close(db);
    closeDataFiles(*store);
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }

  // Accepts the three success codes that the calls here can return. Any other code prints SQLite's
  // message and aborts, so no benchmark runs on a half-built database.
  void check(int rc, const char* what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::abort();
  }

  // Sends the begin or end operation to the record manager at the person file's position. The
  // returned status and length are discarded.
  void transaction(recman::Op op) {
    int st = 0;
    uint16_t len = 0;
    manager->call(recman::code(op), st, store->position(DataFile::Person), nullptr, len, nullptr, 0, 0);
  }

  // Every number link is set to 0 so that readers stop at the first empty slot. The name carries
  // n, and the year is 1700 + n % 300; for example, n = 301 gives "1701".
  static PersonRecord blankPerson(uint32_t n, bool male) {
    PersonRecord p;
    p.set(PersonRecord::name, (male ? "John Person" : "Mary Person") + std::to_string(n));
    p.set(PersonRecord::sex, male ? "M" : "F");
    p.set(PersonRecord::eventDate(1), std::to_string(1700 + n % 300));
    for (size_t i = 1; i <= 5; ++i) p.set(PersonRecord::eventLocation(i), 0);
    for (size_t i = 1; i <= 6; ++i) p.set(PersonRecord::source(i), 0);
    for (size_t i = 1; i <= 8; ++i) p.set(PersonRecord::marriage(i), 0);
    p.set(PersonRecord::parentsMarriage, 0);
    p.set(PersonRecord::secondParentsMarriage, 0);
    p.set(PersonRecord::mailAddress, 0);
    return p;
  }

  // A fresh INSERT is prepared for each call. SQLITE_STATIC means key and data must stay unchanged
  // until the step, which holds because both outlive the call. The key uses the same kRecordNumber
  // encoding that read uses.
  void put(const char* table, uint32_t n, const uint8_t* data, int length) {
    uint8_t key[4];
    kRecordNumber.set(key, n);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + table + " VALUES(?1, ?2)").c_str(), -1, &st, nullptr),
          "prepare");
    sqlite3_bind_blob(st, 1, key, 4, SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, data, length, SQLITE_STATIC);
    check(sqlite3_step(st), "insert");
    sqlite3_finalize(st);
  }

  // Breadth first: every person of a generation gets a spouse and four
  // children until there are 100 000 descendants.
  void build() {
    // Person n sits at index n-1, and marriage m at index m-1. These numbers are written into the
    // links and used as the SQLite keys.
    std::vector<PersonRecord> people;  // index n-1
    std::vector<MarriageRecord> marriages;
    people.push_back(blankPerson(1, true));
    std::vector<uint32_t> generation{1};
    uint32_t descendants = 0;
    while (descendants < kDescendants) {
      std::vector<uint32_t> next;
      for (uint32_t parent : generation) {
        // Stops the generation as soon as the count is reached. The parents left over get neither
        // a spouse nor a marriage.
        if (descendants >= kDescendants) break;
        const bool male = people[parent - 1].get(PersonRecord::sex) == "M";
        // The spouse takes the next person number and the opposite sex. The male partner becomes
        // the husband in the marriage record.
        const uint32_t spouse = static_cast<uint32_t>(people.size()) + 1;
        people.push_back(blankPerson(spouse, !male));
        const uint32_t m = static_cast<uint32_t>(marriages.size()) + 1;
        MarriageRecord mr;
        mr.set(MarriageRecord::husband, male ? parent : spouse);
        mr.set(MarriageRecord::wife, male ? spouse : parent);
        mr.set(MarriageRecord::eventDate(1), "1800");
        for (size_t i = 1; i <= 24; ++i) mr.set(MarriageRecord::child(i), 0);
        for (size_t i = 1; i <= 2; ++i) mr.set(MarriageRecord::eventLocation(i), 0);
        for (size_t i = 1; i <= 3; ++i) mr.set(MarriageRecord::source(i), 0);
        for (int c = 1; c <= kChildren && descendants < kDescendants; ++c, ++descendants) {
          const uint32_t child = static_cast<uint32_t>(people.size()) + 1;
          // Since c % 2 == 1, children 1 and 3 are male and 2 and 4 are female. This mixes which
          // side, husband or wife, a descendant stands on in the next marriage.
          people.push_back(blankPerson(child, c % 2 == 1));
          people.back().set(PersonRecord::parentsMarriage, m);
          mr.set(MarriageRecord::child(static_cast<size_t>(c)), child);
          next.push_back(child);
        }
        // Each person marries at most once, so only marriage slot 1 is set.
        people[parent - 1].set(PersonRecord::marriage(1), m);
        people[spouse - 1].set(PersonRecord::marriage(1), m);
        marriages.push_back(mr);
      }
      generation = std::move(next);
    }
    persons = static_cast<uint32_t>(people.size());
    // Both loads run inside one transaction each, the record manager's and SQLite's. Without them,
    // each of the 150001 inserts would commit on its own.
    transaction(recman::Op::BeginTransaction);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    for (uint32_t n = 1; n <= people.size(); ++n) {
      store->person = people[n - 1];
      // insertPerson writes from store->person, and put then stores that same buffer. The two
      // copies therefore hold identical bytes.
      if (insertPerson(*store, takeNextNumber(*store, DataFile::Person)) != 0) std::abort();
      put("p", n, store->person.data(), PersonRecord::kLength);
    }
    for (uint32_t n = 1; n <= marriages.size(); ++n) {
      store->marriage = marriages[n - 1];
      if (insertMarriage(*store, takeNextNumber(*store, DataFile::Marriage)) != 0) std::abort();
      put("m", n, store->marriage.data(), MarriageRecord::kLength);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    transaction(recman::Op::EndTransaction);
  }

  // Reset comes before bind so the statement can be reused. Exactly length bytes are copied out,
  // and rows written by put are that long. The copy is needed because the column pointer becomes
  // invalid at the next reset, which the recursion in walk performs.
  bool read(sqlite3_stmt* st, uint32_t n, uint8_t* out, size_t length) {
    uint8_t key[4];
    kRecordNumber.set(key, n);
    sqlite3_reset(st);
    sqlite3_bind_blob(st, 1, key, 4, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) return false;
    std::memcpy(out, sqlite3_column_blob(st, 0), length);
    return true;
  }

  // The plain walk: each person, his marriage, spouse and children.
  size_t walk(uint32_t n, std::FILE* out, int depth) {
    PersonRecord p;
    if (!read(personStmt, n, p.data(), PersonRecord::kLength)) return 0;
    std::fprintf(out, "%*s* %s", depth * 3, "", p.get(PersonRecord::name).c_str());
    size_t count = 1;
    std::vector<uint32_t> children;
    // Children from all marriages are gathered first and walked only after the person's line is
    // ended. This way every line comes before the lines of its descendants.
    for (size_t k = 1; k <= 8; ++k) {
      const uint32_t m = p.get(PersonRecord::marriage(k));
      if (m == 0) break;
      MarriageRecord mr;
      if (!read(marriageStmt, m, mr.data(), MarriageRecord::kLength)) continue;
      // The spouse is the partner opposite to the person's sex: the wife for "M", otherwise the
      // husband.
      const uint32_t spouse = mr.get(p.get(PersonRecord::sex) == "M" ? MarriageRecord::wife : MarriageRecord::husband);
      PersonRecord sp;
      if (spouse != 0 && read(personStmt, spouse, sp.data(), PersonRecord::kLength))
        std::fprintf(out, " m. (%s) %s", mr.get(MarriageRecord::eventDate(1)).c_str(), sp.get(PersonRecord::name).c_str());
      for (size_t c = 1; c <= 24; ++c) {
        const uint32_t child = mr.get(MarriageRecord::child(c));
        if (child == 0) break;
        children.push_back(child);
      }
    }
    // The file is opened "wb", so CR LF is written unchanged.
    std::fputs("\r\n", out);
    for (uint32_t c : children) count += walk(c, out, depth + 1);
    return count;
  }
};

// Built in main before any benchmark runs, so building the 125001 persons is never timed. It is
// reset before main returns, so the destructor deletes the folder.
std::unique_ptr<Tree> tree;

void BM_ReportToPlainFile(benchmark::State& state) {
  Tree& t = *tree;
  for (auto _ : state) {
    // The old report is removed so each iteration writes a fresh file.
    std::remove((t.dir / "OUT.TXT").c_str());
    auto opened = common::ReportOutput::open(common::Destination::kPlainFile, t.options, *t.console, t.messages, "OUT.TXT");
    if (!opened.ok()) std::abort();
    descend::ReportContext ctx(*t.store, t.messages, t.options, *t.console);
    descend::ReportSettings settings;
    settings.lineWidth = 132;
    // 31 is well above the nine generations built.
    settings.generations = 31;
    descend::DescendantsReport report(ctx, settings, opened.value);
    if (!report.setStart(1)) std::abort();
    if (report.print() != descend::Outcome::kDone) std::abort();
    opened.value.close();
  }
  // Only the size of the last iteration's file is recorded.
  state.counters["bytes"] = static_cast<double>(fsys::file_size(t.dir / "OUT.TXT"));
}

// Opening with "wb" truncates plain.txt each iteration. The persons counter records the last
// walk's count, 100001.
void BM_SqliteWalkToPlainFile(benchmark::State& state) {
  Tree& t = *tree;
  size_t printed = 0;
  for (auto _ : state) {
    std::FILE* out = std::fopen((t.dir / "plain.txt").c_str(), "wb");
    printed = t.walk(1, out, 0);
    std::fclose(out);
  }
  state.counters["persons"] = static_cast<double>(printed);
}

}  // namespace

int main(int argc, char** argv) {
  tree = std::make_unique<Tree>();
  benchmark::RegisterBenchmark("BM_ReportToPlainFile", BM_ReportToPlainFile)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SqliteWalkToPlainFile", BM_SqliteWalkToPlainFile)->Unit(benchmark::kMillisecond);
  // The pair names match the registered benchmarks, so the reporter can divide the report time by
  // the walk time.
  rw::bench::RatioReporter reporter("descendants report / plain SQLite walk, one whole report",
                                    {{"BM_ReportToPlainFile", "BM_SqliteWalkToPlainFile"}});
  const int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  tree.reset();
  return rc;
}
