// Writing a descendants-style report to a print file through the output
// channel, beside plain writes of the same bytes to the same kind of DOS
// file: one write per item (as a report without the channel would do it)
// and the whole report in one write (the floor).  The three files are
// compared once, so the pairs measure the same work.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "common/report_output.h"
#include "machine/scripted_backend.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;

// Lines per report, and the item count each iteration reports.
constexpr int kLines = 5000;

const fs::path& benchFolder() {
  // A fixed folder under the temporary directory, made once; main deletes it after the runs.
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / "rw_report_output_bench";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

common::Options reportOptions() {
  common::Options o;
  o.backspace = 1;  // overstruck names: three writes per name
  o.showGenerations = 1;
  return o;
}

// A report line in three parts, so the name can be written apart from the text around it.
struct Line {
  std::string indent, name, rest;
};

// Lines of the shape a descendants report prints.
const std::vector<Line>& reportLines() {
  // Built once: i % 6 levels of ".  " and then "* "; for i = 8 the line reads ".  .  * Person
  // Number 8 Smith #9 (12 Mar 1901) ...".
  static const std::vector<Line> lines = [] {
    std::vector<Line> v;
    for (int i = 0; i < kLines; ++i) {
      Line l;
      for (int g = 0; g < i % 6; ++g) l.indent += ".  ";
      l.indent += "* ";
      l.name = "Person Number " + std::to_string(i) + " Smith";
      l.rest = " #" + std::to_string(i + 1) + " (12 Mar 1901) - (3 Apr 1950) m. (1925) Mary Jones";
      v.push_back(std::move(l));
    }
    return v;
  }();
  return lines;
}

struct Rig {
  std::unique_ptr<machine::Machine> machine;
  std::unique_ptr<machine::Console> con;
  common::MessageTable msg{1000};
  // machine is declared before con and so is built first, which the Console constructor needs; DOS
  // names map to files in benchFolder, where hostFile reads them.
  Rig()
      : machine(std::make_unique<machine::Machine>(std::make_unique<machine::ScriptedBackend>(),
                                                   machine::DosFileSystem(benchFolder().string()))),
        con(std::make_unique<machine::Console>(*machine)) {}
  machine::DosFileSystem& dos() { return machine->dos(); }
};

void throughChannel(Rig& rig, const char* name) {
  // Deleted first, so each run writes a file that starts empty.
  rig.dos().deleteFile(name);
  auto opened = common::ReportOutput::open(common::Destination::kPrintFile, reportOptions(), *rig.con, rig.msg, name);
  common::ReportOutput& out = opened.value;
  // 54 lines per page; plainReport counts to the same 54.
  out.setLinesPerPage(54);
  out.beginPage();
  for (const Line& l : reportLines()) {
    // A new page starts before the line that would overflow the current one.
    if (out.pageFull()) out.beginPage();
    out.write(l.indent);
    // With backspace set to 1 this produces the name, backspaces and the name again, as
    // plainReport writes them.
    out.bold(l.name);
    out.write(l.rest);
    out.lineEnd();
  }
  out.close();
}

// The same bytes, item by item: page starts, codes, overstruck names, terminators.
template <typename Sink>
void plainReport(Sink&& write) {
  const common::Options o = reportOptions();
  // The bytes that start a page; they must match what beginPage writes with these options, or
  // sameBytes fails.
  const std::string pageStart = "\r\f" + std::string("\x0f") + std::string(6, '\0');
  int line = 0;
  write(pageStart);
  for (const Line& l : reportLines()) {
    // Breaks after 54 lines, like setLinesPerPage(54); the first page start comes before the loop.
    if (line == 54) {
      write(pageStart);
      line = 0;
    }
    write(l.indent);
    write(l.name);
    // One backspace for each name character, then the name once more over itself.
    write(std::string(l.name.size(), '\b'));
    write(l.name);
    write(l.rest);
    write("\r\n");
    ++line;
  }
}

void plainPerItem(Rig& rig, const char* name) {
  rig.dos().deleteFile(name);
  // A fresh file in append mode, written with one call per item.
  auto file = rig.dos().open(name, machine::OpenMode::kAppend);
  plainReport([&](std::string_view bytes) { file.value.write(bytes); });
  file.value.close();
}

void plainOneWrite(Rig& rig, const char* name) {
  rig.dos().deleteFile(name);
  auto file = rig.dos().open(name, machine::OpenMode::kAppend);
  std::string all;
  // The report is collected in memory and then written with one call, the floor for these bytes.
  plainReport([&](std::string_view bytes) { all.append(bytes); });
  file.value.write(all);
  file.value.close();
}

std::string hostFile(const char* name) {
  // Read straight from the host folder, in binary so no line ends are translated.
  std::ifstream in(benchFolder() / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

bool sameBytes() {
  Rig rig;
  throughChannel(rig, "CHANNEL.TXT");
  plainPerItem(rig, "ITEMS.TXT");
  plainOneWrite(rig, "WHOLE.TXT");
  std::string a = hostFile("CHANNEL.TXT");
  // An empty channel file fails the check, so three empty files never count as equal.
  return !a.empty() && a == hostFile("ITEMS.TXT") && a == hostFile("WHOLE.TXT");
}

void BM_ReportThroughChannel(benchmark::State& state) {
  // Checked once, in this benchmark only; after SkipWithError the timed loop does not run.
  if (!sameBytes()) state.SkipWithError("the channel and the plain writes differ");
  Rig rig;
  // The same name each iteration; throughChannel deletes it first, so it never grows.
  for (auto _ : state) throughChannel(rig, "CHANNEL.TXT");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportThroughChannel)->Unit(benchmark::kMillisecond);

void BM_ReportPlainPerItem(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) plainPerItem(rig, "ITEMS.TXT");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportPlainPerItem)->Unit(benchmark::kMillisecond);

void BM_ReportPlainOneWrite(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) plainOneWrite(rig, "WHOLE.TXT");
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportPlainOneWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("report output channel / plain DOS file writes",
                                    {{"ThroughChannel", "PlainPerItem"}, {"ThroughChannel", "PlainOneWrite"}});
  int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  std::error_code ec;
  fs::remove_all(benchFolder(), ec);
  return rc;
}
