// The calendar of a year for a 100 000-person data set: BIRTH2.DTA made
// from the person and marriage files (birthdays and anniversaries), then
// the twelve month pages of one year from it, type 1, to a plain file.
// Beside them in the same run, the plain work: a bare SQLite walk of the
// same records in the same layout, the dates read with sscanf and the
// lines written with fwrite; and the entries file read twelve times with
// fgets and as many bytes written as the calendar writes.  The target is
// under 1 second for both steps together.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "calendar/calendar_program.h"
#include "common/report_output.h"
#include "entry/dates.h"
#include "entry/person_save.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "session/session.h"
#include "store/records.h"
#include "utility/calendar_entries.h"

namespace {

namespace fsys = std::filesystem;
using namespace rw;
using store::MarriageRecord;
using store::PersonRecord;

constexpr uint32_t kPersons = 100000;
constexpr uint32_t kMarriages = 40000;

// Fixture shared by every benchmark: a scripted machine whose DOS drive is rooted at `dir`, a
// session over it holding the filled record store, and a SQLite database holding the same person
// and marriage bytes for the plain twins.
struct Data {
  fsys::path dir;
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;
  sqlite3* db = nullptr;
  // Stays 0 until BM_TwelveMonths has run once in this process; the plain twin then writes pages
  // of one byte each.
  size_t calendarBytes = 0;  // what the twelve pages wrote, for the plain twin

  Data() {
    // The process id in the folder name keeps parallel runs apart, and remove_all clears a folder
    // left by an earlier run with the same id.
    dir = fsys::temp_directory_path() / ("rw_calendar_bench_" + std::to_string(getpid()));
    fsys::remove_all(dir);
    fsys::create_directories(dir);
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                 machine::DosFileSystem(dir.string()));
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    s->msg = common::MessageTable(1000);
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\");
    s->data.store().dataDirectory = s->dataDirectory;
    store::createDataFiles(s->data.store());
    s->data.open(s->dataDirectory, s->today.stamp, {});
    if (sqlite3_open((dir / "plain.db").c_str(), &db) != SQLITE_OK) std::abort();
    // Both tables are keyed by the 4-byte record number and stored WITHOUT ROWID, so a plain
    // SELECT walks them in key order.
    sqlite3_exec(db,
                 "PRAGMA locking_mode=EXCLUSIVE;"
                 "CREATE TABLE p(k0 BLOB PRIMARY KEY, data BLOB NOT NULL) WITHOUT ROWID;"
                 "CREATE TABLE m(k0 BLOB PRIMARY KEY, data BLOB NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    build();
    // The entries file of the calendar runs, whichever benchmarks are chosen.
    const utility::CalendarMaker maker(entry::dateRules(*s), utility::nameRules(s->msg, s->options));
    if (!utility::writeBirthFile(s->dos(), s->dataDirectory, maker.make(s->data.store(), {}).entries).ok()) std::abort();
  }
  // Runs at program exit, as `d` in data() is a function-local static; SQLite and the store are
  // closed before their files are deleted.
  ~Data() {
    sqlite3_close(db);
    s->data.close();
    std::error_code ec;
    fsys::remove_all(dir, ec);
  }

  // Inserts one record into table "p" or "m"; the two prepared statements are cached in a static
  // array indexed by whether the name starts with 'm', so only these two tables work.
  void put(const char* table, uint32_t n, const uint8_t* data, int length) {
    static sqlite3_stmt* st[2] = {nullptr, nullptr};
    sqlite3_stmt*& stmt = st[table[0] == 'm'];
    if (!stmt)
      sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + table + " VALUES(?1, ?2)").c_str(), -1, &stmt, nullptr);
    uint8_t key[4];
    store::kRecordNumber.set(key, n);
    // Reset before binding so the statement left done by the previous call can be stepped again;
    // SQLITE_STATIC is enough because the buffers outlive the step inside this call.
    sqlite3_reset(stmt);
    sqlite3_bind_blob(stmt, 1, key, 4, SQLITE_STATIC);
    sqlite3_bind_blob(stmt, 2, data, length, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
  }

  // Dates as the date entry writes them from typed digits; one in ten is a
  // year alone, which gives no entry.
  std::string date(const entry::DateRules& rules, uint32_t n) {
    // Every tenth number gives a bare year, e.g. n = 20 gives "1820".
    if (n % 10 == 0) return std::to_string(1800 + n % 200);
    char typed[16];
    // Digits are month, day, year: n = 13 gives month 1 + 13 % 12 = 2, day 1 + 91 % 28 = 8, year
    // 1813, typed as "02081813"; days stop at 28 so every month accepts them.
    std::snprintf(typed, sizeof typed, "%02u%02u%04u", 1 + n % 12, 1 + (n * 7) % 28, 1800 + n % 200);
    return entry::convertDate(rules, typed).text;
  }

  void build() {
    store::RecordStore& st = s->data.store();
    const entry::DateRules rules = entry::dateRules(*s);
    // All 140 000 inserts go in one record-manager transaction and one SQLite transaction, each
    // committed after both loops.
    store::callManager(st, store::DataFile::Person, recman::Op::BeginTransaction, 0);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (uint32_t n = 1; n <= kPersons; ++n) {
      PersonRecord p = entry::emptyPersonRecord();
      // The family part repeats every 997 persons, so many persons share a family name.
      p.set(PersonRecord::name, "Given" + std::to_string(n) + " Family" + std::to_string(n % 997));
      p.set(PersonRecord::sex, n % 2 ? "M" : "F");
      p.set(PersonRecord::eventDate(1), date(rules, n));
      // Every third person also gets a third event, dated from n + 5 so it differs from the first.
      if (n % 3 == 0) p.set(PersonRecord::eventDate(3), date(rules, n + 5));
      st.person = p;
      if (store::insertPerson(st, store::takeNextNumber(st, store::DataFile::Person)) != 0) std::abort();
      // The SQLite copy takes the bytes left in st.person after the insert, keyed by n.
      put("p", n, st.person.data(), PersonRecord::kLength);
    }
    for (uint32_t n = 1; n <= kMarriages; ++n) {
      MarriageRecord m = entry::emptyMarriageRecord();
      // Marriage n joins persons 2n - 1 and 2n, so the 40 000 marriages cover persons 1 to 80 000
      // once each and persons above 80 000 have none.
      m.set(MarriageRecord::husband, 2 * n - 1);
      m.set(MarriageRecord::wife, 2 * n);
      m.set(MarriageRecord::eventDate(1), date(rules, n * 3));
      st.marriage = m;
      if (store::insertMarriage(st, store::takeNextNumber(st, store::DataFile::Marriage)) != 0) std::abort();
      put("m", n, st.marriage.data(), MarriageRecord::kLength);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    store::callManager(st, store::DataFile::Person, recman::Op::EndTransaction, 0);
  }
};

// Built on first call, which each benchmark makes before its timed loop, so the setup is never
// timed.
Data& data() {
  static Data d;
  return d;
}

calendar::PageWords englishWords() {
  calendar::PageWords w;
  w.weekdays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  w.months = {"January", "February", "March",     "April",   "May",      "June",
              "July",    "August",   "September", "October", "November", "December"};
  w.moreBelow = "more below";
  return w;
}

void BM_BirthFile(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    // The maker is rebuilt inside the loop so its setup is timed with the entries it makes.
    const utility::CalendarMaker maker(entry::dateRules(*d.s), utility::nameRules(d.s->msg, d.s->options));
    const utility::MadeEntries made = maker.make(d.s->data.store(), {});
    // Either a read failure while making the entries or a failed write of BIRTH2.DTA marks the run
    // as failed.
    if (made.readFailure != 0 || !utility::writeBirthFile(d.s->dos(), d.s->dataDirectory, made.entries).ok())
      state.SkipWithError("entries");
    state.counters["entries"] = static_cast<double>(made.entries.size());
  }
}

void BM_TwelveMonths(benchmark::State& state) {
  Data& d = data();
  const common::NameFitter names;
  const calendar::PageWords words = englishWords();
  calendar::PrintSettings set;
  set.layout = calendar::layoutOfType(1);
  for (auto _ : state) {
    std::error_code ec;
    // Each iteration starts without YEAR.TXT, so its size at the end is only this iteration's
    // twelve pages.
    fsys::remove(d.dir / "YEAR.TXT", ec);
    auto out = common::ReportOutput::open(common::Destination::kPlainFile, d.s->options, *d.con, d.s->msg, "C:\\YEAR.TXT");
    if (!out.ok()) state.SkipWithError("open");
    size_t dropped = 0;
    for (int month = 1; month <= 12; ++month) {
      calendar::CalendarPage page(set.layout, words, 1996, month);
      // BIRTH2.DTA is opened afresh for each month, twelve full reads per iteration, which the
      // plain twin copies.
      auto f = d.s->dos().open("C:\\BIRTH2.DTA", machine::OpenMode::kInput);
      common::TextLineReader lines(f.value, 256);
      // The callback only counts the entries fillPage hands to it; the total is reported as
      // "dropped".
      calendar::fillPage(page, month, lines, names, {}, [&](const calendar::BirthEntry&) { ++dropped; });
      calendar::printTextMonth(out.value, page, set, d.s->options, {});
    }
    out.value.close();
    // Recorded so BM_PlainTwelveMonths writes about as many bytes.
    d.calendarBytes = fsys::file_size(d.dir / "YEAR.TXT");
    state.counters["dropped"] = static_cast<double>(dropped);
  }
}

// The plain twin of the entries file: a walk of both tables in key order,
// the day and month read with sscanf, one fwrite a line.
void BM_PlainBirthFile(benchmark::State& state) {
  Data& d = data();
  for (auto _ : state) {
    std::FILE* out = std::fopen((d.dir / "PLAIN.DTA").c_str(), "wb");
    size_t lines = 0;
    for (const char* table : {"p", "m"}) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(d.db, (std::string("SELECT data FROM ") + table).c_str(), -1, &st, nullptr);
      while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* rec = static_cast<const char*>(sqlite3_column_blob(st, 0));
        const bool person = table[0] == 'p';
        const char* date = rec + (person ? 273 : 12);
        int day = 0, year = 0;
        char mon[4] = {};
        // Year-only dates fail the scan and give no line: "1820" reads day 18, then the '2' does
        // not match '-', so sscanf returns 1.
        if (std::sscanf(date, "%2d-%3c-%4d", &day, mon, &year) != 3) continue;
        char line[64];
        // Each line is 40 + 6 + 3 + 4 + 2 = 55 bytes, well inside the 64-byte buffer.
        std::snprintf(line, sizeof line, "%-40.40s%6d   %02d%02d\r\n", person ? rec + 14 : "couple", 0, 1, day);
        std::fwrite(line, 1, std::strlen(line), out);
        ++lines;
      }
      sqlite3_finalize(st);
    }
    std::fclose(out);
    state.counters["entries"] = static_cast<double>(lines);
  }
}

void BM_PlainTwelveMonths(benchmark::State& state) {
  Data& d = data();
  // One twelfth of the calendar's output plus one byte: for 120 000 bytes each page is 10 001 and
  // the twelve come to 120 012.
  const std::string page(d.calendarBytes / 12 + 1, ' ');
  for (auto _ : state) {
    std::FILE* out = std::fopen((d.dir / "PLAIN.TXT").c_str(), "wb");
    for (int month = 1; month <= 12; ++month) {
      std::FILE* in = std::fopen((d.dir / "BIRTH2.DTA").c_str(), "rb");
      char line[256];
      int matches = 0;
      while (std::fgets(line, sizeof line, in)) matches += std::atoi(line + 49) / 100 == month;
      std::fclose(in);
      std::fwrite(page.data(), 1, page.size(), out);
      // Using the count keeps the compiler from dropping the fgets loop.
      benchmark::DoNotOptimize(matches);
    }
    std::fclose(out);
  }
}

// Three fixed iterations per benchmark, reported in milliseconds, so a calendar run and its twin
// are timed over the same number of runs.
BENCHMARK(BM_BirthFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TwelveMonths)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainBirthFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainTwelveMonths)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Each pair sets a calendar benchmark beside its plain twin so the reporter can print their
  // ratio.
  rw::bench::RatioReporter reporter("Calendar / plain", {{"BM_BirthFile", "BM_PlainBirthFile"},
                                                         {"BM_TwelveMonths", "BM_PlainTwelveMonths"}});
  return rw::bench::runBenchmarks(argc, argv, reporter);
}
