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
#include "fuzz_scratch.h"
#include "machine/dosfs.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;

// The input's folder and the folder the options are written back into.
const fs::path& scratch() {
  static const fs::path dir = [] {
    const fs::path& top = fuzz::scratchFolder("options");
    fs::create_directories(top / "in");
    fs::create_directories(top / "out");
    return top;
  }();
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
