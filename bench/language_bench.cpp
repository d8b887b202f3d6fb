// Loading the language file through the DOS layer and the loader, beside a
// plain read of the same file split on CR LF.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "common/language.h"
#include "machine/dosfs.h"

namespace {

namespace fs = std::filesystem;

// A language file of the shipped size class: 991 messages of mixed length.
const fs::path& languageFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / "rw_language_bench";
    fs::create_directories(f);
    std::ofstream out(f / "LANGUAGE.RW5", std::ios::binary);
    for (int i = 1; i <= 991; ++i) out << std::string(static_cast<size_t>(10 + i % 70), 'a' + i % 26) << "\r\n";
    return f;
  }();
  return folder;
}

void BM_LoaderReadsAndSplits(benchmark::State& state) {
  rw::machine::DosFileSystem dos(languageFolder().string());
  rw::common::DosLanguageFiles files(dos);
  for (auto _ : state) {
    if (files.existenceTest("LANGUAGE.RW5") != 0) state.SkipWithError("no file");
    auto buffer = files.readWhole("LANGUAGE.RW5");
    rw::common::MessageTable table(rw::common::countLines(*buffer));
    rw::common::splitLines(*buffer, table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_LoaderReadsAndSplits);

void BM_PlainReadAndSplit(benchmark::State& state) {
  fs::path path = languageFolder() / "LANGUAGE.RW5";
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::string buffer((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < buffer.size()) {
      size_t end = buffer.find("\r\n", start);
      if (end == std::string::npos) end = buffer.size();
      lines.emplace_back(buffer, start, end - start);
      start = end + 2;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainReadAndSplit);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("loader / plain read and split", {{"BM_LoaderReadsAndSplits", "BM_PlainReadAndSplit"}});
  return rw::bench::runBenchmarks(argc, argv, reporter);
}
