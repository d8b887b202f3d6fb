// RWOPTION.DT5 on any bytes: read through the DOS layer as the programs read
// it; a file that reads is written back into a scratch folder and read
// again, and must give the same options.  The save must leave exactly one
// file behind it: the options file, whole.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/options.h"
#include "common/options_file.h"
#include "machine/dosfs.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;

// One scratch folder per run, with a folder for the input and one for the
// file written back; removed when the run ends.
fs::path makeScratch() {
  std::string templ = (fs::temp_directory_path() / "rw-options-fuzz-XXXXXX").string();
  if (!mkdtemp(templ.data())) std::abort();
  fs::create_directories(fs::path(templ) / "in");
  fs::create_directories(fs::path(templ) / "out");
  return templ;
}

const fs::path& scratch() {
  static const fs::path dir = makeScratch();
  // Registered once the path exists, so that it is removed before the path
  // itself is destroyed at exit.
  [[maybe_unused]] static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
  }) == 0;
  return dir;
}

void check(bool holds) {
  if (!holds) std::abort();
}

size_t entries(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path in = scratch() / "in";
  const fs::path out = scratch() / "out";
  {
    std::ofstream file(in / common::kOptionsFileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  machine::DosFileSystem inDos(in.string());
  common::Options first;
  if (!common::readOptionsFile(inDos, first)) {
    // Only a file of the wrong length is refused; the start-up then writes a new one.
    check(size != common::kOptionsFileSize);
    return 0;
  }

  machine::DosFileSystem outDos(out.string());
  const machine::DosStatus saved = common::writeOptionsFile(outDos, first);
  check(saved.ok());
  check(entries(out) == 1);
  common::Options second;
  check(common::readOptionsFile(outDos, second));
  // The file is the whole stored form of the options: every value read
  // comes back the same when the file is written and read again.  Only the
  // launcher's two letters are written blank on every save.
  check(common::formatOptionsFile(second) == common::formatOptionsFile(first));
  check(second.reportMode == ' ' && second.destination == ' ');
  return 0;
}
