// Loading the shipped language file through the DOS layer and the program's
// loader, beside a careful plain program: one open, its size from fstat, one
// read into a buffer of that size, then the lines cut out on CR LF into a
// vector reserved for the number of lines.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/language.h"
#include "machine/console.h"
#include "machine/dosfs.h"
#include "machine/scripted_backend.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;

// The shipped LANGUAGE.RW5, built beside the benchmarks, alone in a folder.
const fs::path& languageFolder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("rw_language_bench_" + std::to_string(getpid()));
    fs::create_directories(f);
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "data" / "LANGUAGE.RW5",
                  f / "LANGUAGE.RW5", fs::copy_options::overwrite_existing);
    return f;
  }();
  return folder;
}

void BM_LoaderReadsAndSplits(benchmark::State& state) {
  machine::Machine m(std::make_unique<machine::ScriptedBackend>(""), machine::DosFileSystem(languageFolder().string()));
  machine::Console con(m);
  common::DosLanguageFiles files(m.dos());
  const common::LanguageProfile profile = common::mainProgramLanguage();
  for (auto _ : state) {
    common::MessageTable table = common::loadLanguageFile(con, files, profile, {});
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_LoaderReadsAndSplits);

void BM_PlainReadAndSplit(benchmark::State& state) {
  const std::string path = (languageFolder() / "LANGUAGE.RW5").string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      state.SkipWithError("cannot open the language file");
      break;
    }
    std::string buffer(static_cast<size_t>(st.st_size), '\0');
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    if (got != st.st_size) {
      state.SkipWithError("short read");
      break;
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(std::count(buffer.begin(), buffer.end(), '\r')) + 1);
    const char* at = buffer.data();
    const char* end = at + buffer.size();
    while (at < end) {
      const char* cr = static_cast<const char*>(std::memchr(at, '\r', static_cast<size_t>(end - at)));
      if (!cr) cr = end;
      lines.emplace_back(at, cr);
      at = cr + 2;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_PlainReadAndSplit);

}  // namespace

int main(int argc, char** argv) {
  rw::bench::RatioReporter reporter("loader / plain read and split", {{"BM_LoaderReadsAndSplits", "BM_PlainReadAndSplit"}});
  const int rc = rw::bench::runBenchmarks(argc, argv, reporter);
  std::error_code ec;
  fs::remove_all(languageFolder(), ec);
  return rc;
}
