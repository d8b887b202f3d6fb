// ALTKEYS.DT5 and the previous version's ALTKEYS.DT4 on any bytes.  The
// programs read ALTKEYS.DT5 at every start: a short file is made whole with
// empty slots, a whole one is never changed by reading, every slot types a
// text without its end marker, and a stored text comes back on the next
// start while the other slots stay as they were.  The converter turns any
// ALTKEYS.DT4 into a whole ALTKEYS.DT5 or leaves none.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "common/alt_key_file.h"
#include "convert/other_files.h"
#include "convert/v4_files.h"
#include "fieldedit/alt_keys.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "machine/dosfs.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;

const fs::path& scratch() { return fuzz::scratchFolder("altkeys"); }

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::emptyFolder(scratch());
  const fs::path file = scratch() / common::kAltKeyFileName;
  writeAll(file, bytes);
  machine::DosFileSystem dos(scratch().string());

  fieldedit::AltKeyMacros macros;
  FUZZ_CHECK(fieldedit::loadAltKeyMacros(dos, macros));
  const std::string afterLoad = readAll(file);
  if (bytes.size() >= common::kAltKeyFileBytes) {
    FUZZ_CHECK(afterLoad == bytes);
  } else {
    FUZZ_CHECK(afterLoad.size() == common::kAltKeyFileBytes);
  }
  std::string typed[common::kAltKeySlots + 1];
  for (int slot = 1; slot <= common::kAltKeySlots; ++slot) {
    typed[slot] = fieldedit::altKeyTextToType(macros, slot);
    FUZZ_CHECK(typed[slot].size() <= common::kAltKeyText);
    FUZZ_CHECK(typed[slot].find(common::kAltKeyEndMarker) == std::string::npos);
  }

  const int changed = bytes.empty() ? 1 : 1 + static_cast<uint8_t>(bytes[0]) % common::kAltKeySlots;
  FUZZ_CHECK(fieldedit::storeAltKeyMacro(dos, macros, changed, "Stored text<"));
  fieldedit::AltKeyMacros again;
  FUZZ_CHECK(fieldedit::loadAltKeyMacros(dos, again));
  for (int slot = 1; slot <= common::kAltKeySlots; ++slot)
    FUZZ_CHECK(fieldedit::altKeyTextToType(again, slot) == (slot == changed ? "Stored text" : typed[slot]));

  // The same bytes as the previous version's file, converted into a folder
  // without ALTKEYS.DT5.
  std::error_code ec;
  fs::remove(file, ec);
  writeAll(scratch() / convert::V4AltKey::kFileName, bytes);
  const convert::FileConversion done = convert::convertAltKeys(dos, "C:\\", "C:\\");
  if (done.outcome == convert::FileOutcome::kWritten) {
    FUZZ_CHECK(readAll(file).size() == common::kAltKeyFileBytes);
  } else {
    FUZZ_CHECK(!fs::exists(file));
  }
  for (const auto& e : fs::directory_iterator(scratch())) {
    const std::string name = e.path().filename().string();
    FUZZ_CHECK(name == common::kAltKeyFileName || name == convert::V4AltKey::kFileName);
  }
  return 0;
}
