// The converter CONVRW5 end to end on the largest version 4 data set the
// format can hold (49 283 persons), beside two plain programs doing the same
// work straight on SQLite and the host's file calls:
//
// - the plain load: the very rows the converter wrote (read back from its
//   files once, before timing), inserted in the order it inserted them, into
//   tables of the same columns and the same indexes (taken from its files:
//   the unique ones, and the partial index that leaves the null
//   identification number out), with the record manager's journal, sync and
//   cache settings, the same transaction size, and every insert checked;
// - the plain conversion: one read of each version 4 file, each person and
//   family record built from its version 4 record (fields copied, pointers
//   decoded, note lines and places looked up, places and check fields shared
//   through hash maps, the name code and the key columns computed), then
//   that same load.  Before timing, the rows it builds and their keys are
//   compared byte for byte with the converter's, so both sides are known to
//   write the same records.
//
// The first ratio is what the whole converter costs over bare storage; the
// second what it costs over a careful program that does the same job.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../bench/v4gen/v4_generator.h"
#include "common/text.h"
#include "convert/converter.h"
#include "machine/scripted_backend.h"
#include "store/data_files.h"
#include "store/name_code.h"
#include "store/records.h"

namespace {

namespace fsys = std::filesystem;
using namespace rw;
using convert::V4Family;
using convert::V4NoteLine;
using convert::V4Person;
using convert::V4Place;
using store::LocationRecord;
using store::MarriageRecord;
using store::PersonRecord;
using store::SourceRecord;

// The converter's dialogue: both folders, no existing files, check fields
// into shared source records ("F"), then the end.
constexpr const char* kDialogue = "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}F{Enter}{Enter}";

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

void clearVersion5() {
  for (const auto& e : fsys::directory_iterator(benchFolder() / "V5")) fsys::remove(e.path());
  fsys::remove(benchFolder() / "RWOPTION.DT5");
}

// One conversion into V5; false when it did not finish.
struct Conversion {
  uint32_t persons = 0, families = 0;
  store::NameCodeRules nameRules;
};
std::optional<Conversion> convertOnce() {
  clearVersion5();
  machine::Machine m(std::make_unique<machine::ScriptedBackend>(kDialogue),
                     machine::DosFileSystem(benchFolder().string()));
  machine::Console con(m);
  common::DosLanguageFiles files(m.dos());
  recman::RecordManager manager(store::recordManagerConfig(m.dos()));
  convert::Converter c(m, con, files, manager);
  if (convert::runConverter(c) != 0) return std::nullopt;
  return Conversion{c.personsConverted, c.familiesConverted, c.store.nameRules};
}

// ---------------------------------------------------------------- what the converter wrote

enum Table : uint8_t { kPersons, kFamilies, kLocations, kSources };
constexpr std::array<const char*, 4> kFileNames{"RWPERSON.DT5", "RWMARR.DT5", "RWLOCATE.DT5", "RWSOURCE.DT5"};

struct Row {
  std::string data;
  std::vector<std::optional<std::string>> keys;  // nullopt: a null key, kept out of its index
};

struct WrittenFile {
  std::vector<std::string> schema;  // CREATE TABLE and CREATE INDEX, as in the converter's file
  size_t keyCount = 0;
  std::vector<Row> rows;            // in row id order, which is record number order
};

struct Reference {
  std::array<WrittenFile, 4> files;
  // The order of the converter's inserts: a shared location or source goes
  // in just before the first person or family that cites it.
  std::vector<std::pair<Table, uint32_t>> order;
  store::NameCodeRules nameRules;
  std::string error;  // why the comparison cannot be made
};

WrittenFile readWritten(const fsys::path& file, std::string& error) {
  WrittenFile out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open " + file.string();
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT sql FROM sqlite_master WHERE tbl_name = 'rw_records' AND sql IS NOT NULL"
                     " ORDER BY type = 'index', name",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) out.schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT * FROM rw_records ORDER BY rowid", -1, &st, nullptr);
  out.keyCount = static_cast<size_t>(sqlite3_column_count(st)) - 1;
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto blob = [&](int col) {
      return std::string(static_cast<const char*>(sqlite3_column_blob(st, col)),
                         static_cast<size_t>(sqlite3_column_bytes(st, col)));
    };
    Row r;
    r.data = blob(0);
    for (size_t k = 0; k < out.keyCount; ++k) {
      const int col = static_cast<int>(k) + 1;
      r.keys.push_back(sqlite3_column_type(st, col) == SQLITE_NULL ? std::nullopt : std::optional(blob(col)));
    }
    out.rows.push_back(std::move(r));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (out.schema.empty() || out.rows.empty()) error = "nothing read from " + file.string();
  return out;
}

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Rebuilds the insert order from the references in the records: numbers are
// given in order, so a number one past the highest yet is a new record.
std::vector<std::pair<Table, uint32_t>> insertOrder(const std::array<WrittenFile, 4>& f) {
  std::vector<std::pair<Table, uint32_t>> order;
  uint32_t locations = 0, sources = 0;
  auto cite = [&](uint32_t location, uint32_t source) {
    // The check field's source is shared before the place's location.
    if (source == sources + 1) order.emplace_back(kSources, sources++);
    if (location == locations + 1) order.emplace_back(kLocations, locations++);
  };
  for (uint32_t i = 0; i < f[kPersons].rows.size(); ++i) {
    const uint8_t* p = bytes(f[kPersons].rows[i].data);
    for (size_t e = 1; e <= 5; ++e) cite(PersonRecord::eventLocation(e).get(p), PersonRecord::source(e).get(p));
    order.emplace_back(kPersons, i);
  }
  for (uint32_t i = 0; i < f[kFamilies].rows.size(); ++i) {
    const uint8_t* m = bytes(f[kFamilies].rows[i].data);
    for (size_t e = 1; e <= 2; ++e) cite(MarriageRecord::eventLocation(e).get(m), MarriageRecord::source(e).get(m));
    order.emplace_back(kFamilies, i);
  }
  return order;
}

// ---------------------------------------------------------------- the plain load

void exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql.c_str(), err ? err : "?");
    sqlite3_free(err);
  }
}

// One table like the converter's file, loaded with checked inserts.
class PlainFile {
 public:
  PlainFile(const fsys::path& path, const WrittenFile& like) {
    sqlite3_open(path.c_str(), &db_);
    exec(db_, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;"
              "PRAGMA cache_size=-4096");
    for (const std::string& sql : like.schema) exec(db_, sql);
    std::string marks = "?";
    for (size_t k = 0; k < like.keyCount; ++k) marks += ", ?";
    sqlite3_prepare_v2(db_, ("INSERT INTO rw_records VALUES (" + marks + ")").c_str(), -1, &insert_, nullptr);
    exec(db_, "BEGIN");
  }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  ~PlainFile() {
    exec(db_, "COMMIT");
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }

  // False when SQLite did not store the row.
  bool add(const std::string& data, const Row& keys) {
    sqlite3_bind_blob(insert_, 1, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    for (size_t k = 0; k < keys.keys.size(); ++k) {
      const int param = static_cast<int>(k) + 2;
      if (keys.keys[k])
        sqlite3_bind_blob(insert_, param, keys.keys[k]->data(), static_cast<int>(keys.keys[k]->size()),
                          SQLITE_STATIC);
      else
        sqlite3_bind_null(insert_, param);
    }
    const bool stored = sqlite3_step(insert_) == SQLITE_DONE;
    sqlite3_reset(insert_);
    return stored;
  }
  void commit() { exec(db_, "COMMIT; BEGIN"); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

// The four plain files in a fresh folder, committed as the converter
// commits: every kRecordsPerTransaction persons and families.
class PlainLoad {
 public:
  PlainLoad(const fsys::path& dir, const std::array<WrittenFile, 4>& like) {
    for (size_t t = 0; t < files_.size(); ++t)
      files_[t] = std::make_unique<PlainFile>(dir / kFileNames[t], like[t]);
  }
  bool add(Table t, const std::string& data, const Row& keys) {
    if (!files_[t]->add(data, keys)) return false;
    if (t == kPersons || t == kFamilies) {
      if (++sinceCommit_ == convert::kRecordsPerTransaction) {
        sinceCommit_ = 0;
        for (auto& f : files_) f->commit();
      }
    }
    return true;
  }

 private:
  std::array<std::unique_ptr<PlainFile>, 4> files_;
  uint32_t sinceCommit_ = 0;
};

fsys::path freshPlainFolder() {
  const fsys::path dir = benchFolder() / "PLAIN";
  fsys::remove_all(dir);
  fsys::create_directories(dir);
  return dir;
}

// ---------------------------------------------------------------- the plain conversion

// A whole file in one read.
std::string readWhole(const fsys::path& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  return out;
}

// The version 4 files, read whole, and the records they hold.
struct Version4 {
  std::string persons, families, notes, places;

  static uint32_t count(const std::string& file, size_t length) { return static_cast<uint32_t>(file.size() / length); }
  static const uint8_t* record(const std::string& file, size_t length, uint32_t n) {
    return n >= 1 && n <= count(file, length) ? bytes(file) + (n - 1) * length : nullptr;
  }
  // A pointer's record number, 0 for none or for one that leads nowhere.
  static uint32_t target(const convert::V4Pointer& p, uint32_t records) {
    return p.blank || p.damaged || p.value > records ? 0 : p.value;
  }
};

// The key columns of a record as the record manager stores them: the
// number as it is, texts with a-z in capitals, a blank identification
// number as no key at all.
void keysOf(Table t, const std::string& record, Row& keys) {
  const uint8_t* r = bytes(record);
  auto text = [&](store::TextField f) { return common::upperAscii(f.view(r)); };
  keys.keys.clear();
  keys.keys.emplace_back(record.substr(0, 4));
  switch (t) {
    case kPersons: {
      keys.keys.emplace_back(text(PersonRecord::nameCode));
      keys.keys.emplace_back(text(PersonRecord::name));
      const std::string_view id = PersonRecord::idNumber.view(r);
      if (id.find_first_not_of(' ') == std::string_view::npos)
        keys.keys.emplace_back(std::nullopt);
      else
        keys.keys.emplace_back(text(PersonRecord::idNumber));
      break;
    }
    case kFamilies: break;
    case kLocations: keys.keys.emplace_back(text(LocationRecord::name)); break;
    case kSources: keys.keys.emplace_back(text(SourceRecord::textKey)); break;
  }
}

// Builds the converter's records from the version 4 ones, sharing places and
// check fields through hash maps, and hands each record with its keys to
// `out` as the converter would insert it.
class PlainConversion {
 public:
  PlainConversion(const Version4& v4, const Reference& ref) : v4_(v4), ref_(ref) {}

  // `out(table, record, keys)` for each record.  A record starts as a copy
  // of the converter's, for the bytes no version 4 field gives (the date
  // stamp, the changed marker, the reserved bytes).  False from `out` stops
  // the run.
  template <class Out>
  bool run(Out&& out) {
    locations_.clear();
    sources_.clear();
    const uint32_t persons = Version4::count(v4_.persons, V4Person::kLength);
    placeholder_.assign(persons + 1, false);
    uint32_t personRow = 0;
    for (uint32_t n = 1; n <= persons; ++n) {
      const uint8_t* v4 = Version4::record(v4_.persons, V4Person::kLength, n);
      if (convert::isUnusedPlaceholder(v4)) {
        placeholder_[n] = true;
        continue;
      }
      if (personRow >= ref_.files[kPersons].rows.size()) return false;
      if (!person(n, v4, ref_.files[kPersons].rows[personRow++], out)) return false;
    }
    const uint32_t families = Version4::count(v4_.families, V4Family::kLength);
    for (uint32_t r = 1; r <= families; ++r) {
      if (r > ref_.files[kFamilies].rows.size()) return false;
      if (!family(r, Version4::record(v4_.families, V4Family::kLength, r), ref_.files[kFamilies].rows[r - 1], out))
        return false;
    }
    return true;
  }

 private:
  struct Place {
    uint32_t location = 0, source = 0;
  };

  template <class Out>
  bool place(const convert::V4Pointer& pointer, Place& got, Out& out) {
    const uint32_t places = Version4::count(v4_.places, V4Place::kLength);
    const uint8_t* rec = Version4::record(v4_.places, V4Place::kLength, Version4::target(pointer, places));
    if (!rec) return true;
    const std::string_view check = V4Place::check.view(rec);
    if (check.find_first_not_of(' ') != std::string_view::npos) {
      auto [at, added] = sources_.try_emplace(common::fitText(check, SourceRecord::text.width),
                                              static_cast<uint32_t>(sources_.size() + 1));
      got.source = at->second;
      if (added && !share(kSources, at->first, SourceRecord::text, at->second, out)) return false;
    }
    const std::string name = common::fitText(V4Place::name.view(rec), LocationRecord::name.width);
    if (name.find_first_not_of(' ') != std::string::npos) {
      // Places are one record whatever the case of a-z.
      auto [at, added] = locations_.try_emplace(common::upperAscii(name), static_cast<uint32_t>(locations_.size() + 1));
      got.location = at->second;
      if (added && !share(kLocations, name, LocationRecord::name, at->second, out)) return false;
    }
    return true;
  }

  template <class Out>
  bool share(Table t, const std::string& text, store::TextField field, uint32_t number, Out& out) {
    if (number > ref_.files[t].rows.size()) return false;
    const Row& row = ref_.files[t].rows[number - 1];
    shared_ = row.data;
    uint8_t* r = reinterpret_cast<uint8_t*>(shared_.data());
    store::kRecordNumber.set(r, number);
    field.set(r, text);
    keysOf(t, shared_, keys_);
    return out(t, shared_, keys_);
  }

  template <class Out>
  bool person(uint32_t n, const uint8_t* v4, const Row& row, Out& out) {
    record_ = row.data;
    uint8_t* p = reinterpret_cast<uint8_t*>(record_.data());
    const uint32_t families = Version4::count(v4_.families, V4Family::kLength);
    const uint32_t notes = Version4::count(v4_.notes, V4NoteLine::kLength);
    PersonRecord::number.set(p, n);
    PersonRecord::name.set(p, V4Person::name.view(v4));
    for (size_t i = 1; i <= 5; ++i) PersonRecord::eventDate(i).set(p, V4Person::date(i).view(v4));
    PersonRecord::idNumber.set(p, V4Person::idNumber.view(v4));
    PersonRecord::text25.set(p, V4Person::text25.view(v4));
    PersonRecord::sex.set(p, V4Person::sex.view(v4));
    PersonRecord::parentsMarriage.set(p, Version4::target(V4Person::parentsMarriage.get(v4), families));
    for (size_t i = 1; i <= V4Person::marriage.count; ++i)
      PersonRecord::marriage(i).set(p, Version4::target(V4Person::marriage(i).get(v4), families));
    for (size_t i = 1; i <= V4Person::noteLine.count; ++i) {
      const uint8_t* note =
          Version4::record(v4_.notes, V4NoteLine::kLength, Version4::target(V4Person::noteLine(i).get(v4), notes));
      PersonRecord::noteLine(i).set(p, note ? V4NoteLine::text.view(note) : std::string_view());
    }
    for (size_t i = 1; i <= 5; ++i) {
      Place at;
      if (!place(V4Person::place(i).get(v4), at, out)) return false;
      PersonRecord::eventLocation(i).set(p, at.location);
      PersonRecord::source(i).set(p, at.source);
    }
    PersonRecord::nameCode.set(p, store::nameCode(V4Person::name.view(v4), ref_.nameRules));
    keysOf(kPersons, record_, keys_);
    return out(kPersons, record_, keys_);
  }

  template <class Out>
  bool family(uint32_t r, const uint8_t* v4, const Row& row, Out& out) {
    record_ = row.data;
    uint8_t* m = reinterpret_cast<uint8_t*>(record_.data());
    const uint32_t persons = Version4::count(v4_.persons, V4Person::kLength);
    auto spouse = [&](const convert::V4Pointer& ptr) {
      const uint32_t n = Version4::target(ptr, persons);
      return n == 0 || placeholder_[n] ? 0 : n;
    };
    MarriageRecord::number.set(m, r);
    MarriageRecord::husband.set(m, spouse(V4Family::husband.get(v4)));
    MarriageRecord::wife.set(m, spouse(V4Family::wife.get(v4)));
    for (size_t i = 1; i <= 2; ++i) MarriageRecord::eventDate(i).set(m, V4Family::date(i).view(v4));
    for (size_t i = 1; i <= V4Family::child.count; ++i)
      MarriageRecord::child(i).set(m, Version4::target(V4Family::child(i).get(v4), persons));
    for (size_t i = 1; i <= 2; ++i) {
      Place at;
      if (!place(V4Family::place(i).get(v4), at, out)) return false;
      MarriageRecord::eventLocation(i).set(m, at.location);
      MarriageRecord::source(i).set(m, at.source);
    }
    keysOf(kFamilies, record_, keys_);
    return out(kFamilies, record_, keys_);
  }

  const Version4& v4_;
  const Reference& ref_;
  std::vector<bool> placeholder_;
  std::unordered_map<std::string, uint32_t> locations_;  // by the name in capitals
  std::unordered_map<std::string, uint32_t> sources_;    // by the whole text
  std::string record_;  // the person or family being built
  std::string shared_;  // a location or source being shared
  Row keys_;            // the keys of the record handed on
};

Version4 readVersion4() {
  const fsys::path v4 = benchFolder() / "V4";
  return {readWhole(v4 / V4Person::kFileName), readWhole(v4 / V4Family::kFileName),
          readWhole(v4 / V4NoteLine::kFileName), readWhole(v4 / V4Place::kFileName)};
}

// ---------------------------------------------------------------- the reference

const Reference& reference() {
  static const Reference ref = [] {
    Reference r;
    const auto conversion = convertOnce();
    if (!conversion) {
      r.error = "the conversion did not finish";
      return r;
    }
    r.nameRules = conversion->nameRules;
    for (size_t t = 0; t < r.files.size(); ++t) r.files[t] = readWritten(benchFolder() / "V5" / kFileNames[t], r.error);
    if (!r.error.empty()) return r;
    if (r.files[kPersons].rows.size() != conversion->persons || r.files[kFamilies].rows.size() != conversion->families)
      r.error = "the files hold other counts than the converter reported";
    r.order = insertOrder(r.files);
    size_t total = 0;
    for (const auto& f : r.files) total += f.rows.size();
    if (r.order.size() != total) r.error = "the insert order does not cover every row";
    if (!r.error.empty()) return r;

    // The plain conversion must build exactly the converter's records, in its order.
    const Version4 v4 = readVersion4();
    PlainConversion plain(v4, r);
    size_t next = 0;
    const bool finished = plain.run([&](Table t, const std::string& rec, const Row& keys) {
      const bool expected = next < r.order.size() && r.order[next].first == t;
      const Row* row = expected ? &r.files[t].rows[r.order[next].second] : nullptr;
      if (!row || rec != row->data || keys.keys != row->keys) {
        r.error = "the plain conversion builds another record than the converter at insert " + std::to_string(next);
        return false;
      }
      ++next;
      return true;
    });
    if (r.error.empty() && (!finished || next != r.order.size())) r.error = "the plain conversion stopped early";
    return r;
  }();
  return ref;
}

// ---------------------------------------------------------------- benchmarks

void BM_ConvertLargestSet(benchmark::State& state) {
  const Reference& ref = reference();
  if (!ref.error.empty()) {
    state.SkipWithError(ref.error.c_str());
    return;
  }
  Conversion last;
  for (auto _ : state) {
    state.PauseTiming();
    clearVersion5();
    state.ResumeTiming();
    machine::Machine m(std::make_unique<machine::ScriptedBackend>(kDialogue),
                       machine::DosFileSystem(benchFolder().string()));
    machine::Console con(m);
    common::DosLanguageFiles files(m.dos());
    recman::RecordManager manager(store::recordManagerConfig(m.dos()));
    convert::Converter c(m, con, files, manager);
    if (convert::runConverter(c) != 0) state.SkipWithError("the conversion did not finish");
    last.persons = c.personsConverted;
    last.families = c.familiesConverted;
  }
  if (last.persons != ref.files[kPersons].rows.size() || last.families != ref.files[kFamilies].rows.size())
    state.SkipWithError("a conversion wrote other counts than the first one");
  state.counters["persons"] = static_cast<double>(ref.files[kPersons].rows.size());
  state.counters["families"] = static_cast<double>(ref.files[kFamilies].rows.size());
  state.counters["locations"] = static_cast<double>(ref.files[kLocations].rows.size());
  state.counters["sources"] = static_cast<double>(ref.files[kSources].rows.size());
}

void BM_PlainLoadOfTheSameRows(benchmark::State& state) {
  const Reference& ref = reference();
  if (!ref.error.empty()) {
    state.SkipWithError(ref.error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const fsys::path dir = freshPlainFolder();
    state.ResumeTiming();
    PlainLoad load(dir, ref.files);
    for (const auto& [t, i] : ref.order) {
      const Row& row = ref.files[t].rows[i];
      if (!load.add(t, row.data, row)) {
        state.SkipWithError("SQLite refused a row the converter stored");
        break;
      }
    }
  }
}

void BM_PlainReadOfVersion4AndLoad(benchmark::State& state) {
  const Reference& ref = reference();
  if (!ref.error.empty()) {
    state.SkipWithError(ref.error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const fsys::path dir = freshPlainFolder();
    state.ResumeTiming();
    const Version4 v4 = readVersion4();
    PlainLoad load(dir, ref.files);
    PlainConversion plain(v4, ref);
    const bool finished =
        plain.run([&](Table t, const std::string& rec, const Row& keys) { return load.add(t, rec, keys); });
    if (!finished) state.SkipWithError("the plain conversion stopped");
  }
}

BENCHMARK(BM_ConvertLargestSet)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainLoadOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainReadOfVersion4AndLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("converter / plain program on SQLite",
                                    {{"BM_ConvertLargestSet", "BM_PlainLoadOfTheSameRows"},
                                     {"BM_ConvertLargestSet", "BM_PlainReadOfVersion4AndLoad"}});
  int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  const double ms = reporter.wallMs("BM_ConvertLargestSet/iterations:3/real_time");
  const auto& files = reference().files;
  if (ms > 0)
    std::printf("conversion of %zu persons, %zu families, %zu locations, %zu sources: %.0f ms\n",
                files[kPersons].rows.size(), files[kFamilies].rows.size(), files[kLocations].rows.size(),
                files[kSources].rows.size(), ms);
  std::error_code ec;
  fsys::remove_all(benchFolder(), ec);
  return rc;
}
