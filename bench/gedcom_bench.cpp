// GEDCOM import and export of a 50 000-person file (generated from the same
// tree as the largest version 4 data set), beside the plain work of reading
// the same file: the GEDCOM reader alone (bytes to the line tree), and a
// bare split of the bytes into lines.  The ratios say what the transfer
// costs over parsing; the targets are an import under 2 s and an export
// under 1 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gedgen/gedcom_generator.h"
#include "gedcom/gedcom_file.h"
#include "gedcom/gedcom_transfer.h"
#include "machine/scripted_backend.h"
#include "ratio_reporter.h"
#include "session/session.h"
#include "store/record_store.h"

namespace {

namespace fsys = std::filesystem;
using namespace rw;

// The generator is asked for this many persons. Import and export both check their count against
// file().persons instead.
constexpr uint32_t kPersons = 50000;

// Created once per process, since the function-local static runs its lambda a single time. The
// process id in the name keeps concurrent runs apart, and remove_all clears leftovers from an
// earlier run with the same id.
const fsys::path& benchFolder() {
  static const fsys::path dir = [] {
    fsys::path d = fsys::temp_directory_path() / ("rw_gedcom_bench_" + std::to_string(getpid()));
    fsys::remove_all(d);
    fsys::create_directories(d);
    return d;
  }();
  return dir;
}

// Generated once, with a fixed seed, and written as BIG.GED into the folder the rigs' DOS file
// system is rooted at. Each benchmark calls this before its loop, so generation never falls inside
// timing.
const gedgen::File& file() {
  static const gedgen::File f = [] {
    gedgen::File g = gedgen::generate({.seed = 1, .persons = kPersons});
    std::ofstream(benchFolder() / "BIG.GED", std::ios::binary) << g.text;
    return g;
  }();
  return f;
}

// A main-program session over a data folder of its own, files created empty.
struct Rig {
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  std::unique_ptr<session::Session> s;
  // The folder is removed and recreated, so each rig opens freshly created, empty data files.
  explicit Rig(const std::string& folder) {
    fsys::remove_all(benchFolder() / folder);
    fsys::create_directories(benchFolder() / folder);
    machine = std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(""),
                                                 machine::DosFileSystem(benchFolder().string()));
    con = std::make_unique<machine::Console>(*machine);
    s = std::make_unique<session::Session>(*machine, *con);
    s->msg = common::MessageTable(1000);
    for (auto [n, t] : {std::pair{26, "Married"}, {27, "Born"}, {28, "Died"}, {32, "M"}, {33, "F"}, {703, "ABT"},
                        {704, "BEF"}, {705, "AFT"}, {706, "EST"}})
      s->msg.set(n, t);
    s->options.captions = {"Baptized", "Buried", "Other", "ID number", "Occupation", "Divorced"};
    s->applyOptions("JanFebMarAprMayJunJulAugSepOctNovDec");
    s->dataDirectory = common::DataDirectory("C:\\" + folder);
    s->data.store().dataDirectory = s->dataDirectory;
    store::createDataFiles(s->data.store());
    s->data.open(s->dataDirectory, s->today.stamp, {});
  }
};

// Rig creation and destruction sit between PauseTiming and ResumeTiming, so only importGedcom is
// measured. Each import starts from empty files in a new rig.
void BM_Import(benchmark::State& state) {
  file();
  for (auto _ : state) {
    state.PauseTiming();
    auto rig = std::make_unique<Rig>("IMPORT");
    state.ResumeTiming();
    const gedcom::TransferResult r = gedcom::importGedcom(*rig->s, "C:\\BIG.GED");
    // A failed outcome or a person count that differs from the generated file marks the run as
    // failed.
    if (r.outcome != gedcom::Outcome::kDone || r.persons != file().persons) state.SkipWithError(r.detail.c_str());
    state.PauseTiming();
    rig.reset();
    state.ResumeTiming();
  }
}

void BM_Export(benchmark::State& state) {
  file();
  Rig rig("EXPORT");
  // The file is imported once before the loop, untimed. Each iteration then exports the same data
  // to OUT.GED.
  if (gedcom::importGedcom(*rig.s, "C:\\BIG.GED").outcome != gedcom::Outcome::kDone) state.SkipWithError("import");
  for (auto _ : state) {
    const gedcom::TransferResult r = gedcom::exportGedcom(*rig.s, "C:\\OUT.GED");
    if (r.outcome != gedcom::Outcome::kDone || r.persons != file().persons) state.SkipWithError(r.detail.c_str());
  }
}

// The plain yardsticks read the file from disk too, as the import does.
std::string readBig() {
  // Read inside the timed loops of both yardsticks, matching the import, which also reads from
  // disk.
  std::ifstream in(benchFolder() / "BIG.GED", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_Parse(benchmark::State& state) {
  file();
  for (auto _ : state) {
    const gedcom::ReadResult r = gedcom::readGedcom(readBig());
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.document.records.size());
  }
}

// The views point into bytes and are valid only while it lives. A final line without '\n' is kept.
// A trailing '\n' adds no empty line, since at then equals the size.
void BM_LineSplit(benchmark::State& state) {
  file();
  for (auto _ : state) {
    const std::string bytes = readBig();
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      lines.emplace_back(bytes.data() + at, end - at);
      at = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
}

// With Iterations(3), the run names gain "/iterations:3", and the target line in main looks them
// up under that name.
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LineSplit)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Flags are parsed first. The following printf calls file(), so the 50000-person file is
  // generated and written before any benchmark starts.
  benchmark::Initialize(&argc, argv);
  std::printf("GEDCOM file: %u persons, %u families, %zu bytes\n", file().persons, file().families, file().text.size());
  rw::bench::RatioReporter reporter("GEDCOM transfer over plain parsing",
                                    {{"BM_Import", "BM_Parse"}, {"BM_Export", "BM_Parse"}, {"BM_Import", "BM_LineSplit"},
                                     {"BM_Export", "BM_LineSplit"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each ratio divides the first name of its pair by the second. main always returns 0, even when
  // a benchmark skipped with an error.
  reporter.printRatios();
  std::printf("targets: import %.0f ms (< 2000), export %.0f ms (< 1000)\n", reporter.wallMs("BM_Import/iterations:3"),
              reporter.wallMs("BM_Export/iterations:3"));
  std::error_code ec;
  fsys::remove_all(benchFolder(), ec);
  return 0;
}
