// The converter CONVRW5 end to end on the largest version 4 data set the
// format can hold (49 283 persons), beside a plain SQLite load of the same
// records: the same number of person, marriage, location and source rows,
// each with its key columns and indexes, in transactions of the same size,
// with the record manager's journal and sync settings.  After the runs the
// absolute times and the ratio (converter / plain load) are printed.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../bench/v4gen/v4_generator.h"
#include "convert/converter.h"
#include "machine/scripted_backend.h"
#include "store/data_files.h"
#include "store/records.h"

namespace {

namespace fsys = std::filesystem;
using namespace rw;

const fsys::path& benchFolder() {
  static const fsys::path dir = [] {
    fsys::path d = fsys::temp_directory_path() / ("rw_convert_bench_" + std::to_string(getpid()));
    fsys::remove_all(d);
    fsys::create_directories(d / "V4");
    fsys::create_directories(d / "V5");
    // The shipped language file, built beside the benchmarks.
    fsys::copy_file(fsys::read_symlink("/proc/self/exe").parent_path().parent_path() / "data" / "LANGUAGE.RW5",
                    d / "LANGUAGE.RW5");
    v4gen::write(v4gen::generate({.seed = 1, .persons = convert::kLargestV4Record}), d / "V4");
    return d;
  }();
  return dir;
}

// What one conversion wrote, so that the plain load writes as many rows.
struct Written {
  uint32_t persons = 0, families = 0, locations = 0, sources = 0;
};
Written written;

void clearVersion5() {
  for (const auto& e : fsys::directory_iterator(benchFolder() / "V5")) fsys::remove(e.path());
  fsys::remove(benchFolder() / "RWOPTION.DT5");
}

void BM_ConvertLargestSet(benchmark::State& state) {
  const fsys::path& dir = benchFolder();
  for (auto _ : state) {
    state.PauseTiming();
    clearVersion5();
    state.ResumeTiming();
    machine::Machine m(std::make_unique<machine::ScriptedBackend>("{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}F{Enter}{Enter}"),
                       machine::DosFileSystem(dir.string()));
    machine::Console con(m);
    common::DosLanguageFiles files(m.dos());
    recman::RecordManager manager(store::recordManagerConfig(m.dos()));
    convert::Converter c(m, con, files, manager);
    if (convert::runConverter(c) != 0) state.SkipWithError("the conversion did not finish");
    written.persons = c.personsConverted;
    written.families = c.familiesConverted;
    written.locations = c.store.nextNumber[store::index(store::DataFile::Location)] - 1;
    written.sources = c.store.nextNumber[store::index(store::DataFile::Source)] - 1;
  }
  state.counters["persons"] = written.persons;
  state.counters["families"] = written.families;
  state.counters["locations"] = written.locations;
  state.counters["sources"] = written.sources;
}

// ---------------------------------------------------------------- plain SQLite

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    sqlite3_free(err);
  }
}

struct PlainTable {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  int keys = 0;

  PlainTable(const fsys::path& path, int keyCount, const std::vector<std::string>& indexes) : keys(keyCount) {
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;"
             "PRAGMA cache_size=-4096");
    std::string cols = "data BLOB";
    std::string marks = "?";
    for (int k = 0; k < keyCount; ++k) {
      cols += ", k" + std::to_string(k) + " BLOB";
      marks += ", ?";
    }
    exec(db, "CREATE TABLE r (" + cols + ")");
    for (size_t k = 0; k < indexes.size(); ++k)
      exec(db, "CREATE " + indexes[k] + " INDEX i" + std::to_string(k) + " ON r(k" + std::to_string(k) + ")");
    sqlite3_prepare_v2(db, ("INSERT INTO r VALUES (" + marks + ")").c_str(), -1, &insert, nullptr);
    exec(db, "BEGIN");
  }
  void add(const std::string& record, const std::vector<std::pair<size_t, size_t>>& keyRanges) {
    sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    for (size_t k = 0; k < keyRanges.size(); ++k)
      sqlite3_bind_blob(insert, static_cast<int>(k + 2), record.data() + keyRanges[k].first,
                        static_cast<int>(keyRanges[k].second), SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  void commit() { exec(db, "COMMIT; BEGIN"); }
  ~PlainTable() {
    exec(db, "COMMIT");
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
};

std::string numbered(size_t length, uint32_t n) {
  std::string r(length, ' ');
  r[0] = static_cast<char>(n >> 24);
  r[1] = static_cast<char>(n >> 16);
  r[2] = static_cast<char>(n >> 8);
  r[3] = static_cast<char>(n);
  for (size_t i = 4; i < 54 && i < length; ++i) r[i] = static_cast<char>('A' + (n * 7 + i) % 26);
  return r;
}

void BM_PlainSqliteLoad(benchmark::State& state) {
  const fsys::path dir = benchFolder() / "PLAIN";
  for (auto _ : state) {
    state.PauseTiming();
    fsys::remove_all(dir);
    fsys::create_directories(dir);
    state.ResumeTiming();
    uint32_t sinceCommit = 0;
    {
      PlainTable persons(dir / "person.db", 4, {"UNIQUE", "", "", ""});
      PlainTable families(dir / "marr.db", 1, {"UNIQUE"});
      PlainTable locations(dir / "locate.db", 2, {"UNIQUE", "UNIQUE"});
      PlainTable sources(dir / "source.db", 2, {"UNIQUE", ""});
      auto counted = [&] {
        if (++sinceCommit < convert::kRecordsPerTransaction) return;
        sinceCommit = 0;
        for (PlainTable* t : {&persons, &families, &locations, &sources}) t->commit();
      };
      for (uint32_t n = 1; n <= written.locations; ++n) {
        locations.add(numbered(store::LocationRecord::kLength, n), {{0, 4}, {4, 40}});
      }
      for (uint32_t n = 1; n <= written.sources; ++n) {
        sources.add(numbered(store::SourceRecord::kLength, n), {{0, 4}, {4, 40}});
      }
      for (uint32_t n = 1; n <= written.persons; ++n) {
        persons.add(numbered(store::PersonRecord::kLength, n), {{0, 4}, {4, 10}, {14, 40}, {94, 15}});
        counted();
      }
      for (uint32_t n = 1; n <= written.families; ++n) {
        families.add(numbered(store::MarriageRecord::kLength, n), {{0, 4}});
        counted();
      }
    }
  }
}

BENCHMARK(BM_ConvertLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainSqliteLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("converter / plain SQLite load of as many records",
                                    {{"BM_ConvertLargestSet", "BM_PlainSqliteLoad"}});
  int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  const double ms = reporter.wallMs("BM_ConvertLargestSet/iterations:3/real_time");
  if (ms > 0)
    std::printf("conversion of %u persons, %u families, %u locations, %u sources: %.0f ms\n", written.persons,
                written.families, written.locations, written.sources, ms);
  std::error_code ec;
  fsys::remove_all(benchFolder(), ec);
  return rc;
}
