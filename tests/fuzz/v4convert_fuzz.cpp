// A whole version 4 data set converted in-process on any bytes.  The input
// is the four data files one after another, each ended by the marker
// "#END#" (a missing part is an empty file); its first byte picks where the
// check fields go.  Whatever the files hold, the converter ends with exit
// code 0 or 1, and what it wrote is a data set the programs can use: every
// record whole, every reference to a place or source naming a record that
// exists, and nothing left beside the five files.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

#include "common/language.h"
#include "convert/converter.h"
#include "convert/v4_files.h"
#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "machine/console.h"
#include "machine/machine.h"
#include "machine/scripted_backend.h"
#include "recman/record_manager.h"
#include "store/data_files.h"
#include "store/records.h"


namespace {

namespace fs = std::filesystem;
using namespace rw;
using store::DataFile;

const fs::path& scratch() { return fuzz::scratchFolder("v4convert"); }

// The shipped language file, read once.
const std::string& languageFile() {
  static const std::string bytes = [] {
    std::ifstream in(fs::path(RW_DATA_DIR) / "LANGUAGE.RW5", std::ios::binary);
    std::string file(std::istreambuf_iterator<char>(in), {});
    FUZZ_CHECK(!file.empty());
    return file;
  }();
  return bytes;
}

void writeAll(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The record numbers of a version 5 file, with each record's bytes handed
// to `each`; checks that every record is whole.
template <class Each>
std::set<uint32_t> walk(DataFile f, Each each) {
  std::set<uint32_t> numbers;
  const fs::path path = scratch() / "V5" / std::string(store::fileName(f));
  if (!fs::exists(path)) return numbers;
  recman::RecordManager rm;
  recman::PositionBlock pos;
  std::string name = path.string() + " ";
  std::string buffer(1024, ' ');
  uint16_t len = static_cast<uint16_t>(buffer.size());
  FUZZ_CHECK(rm.call(recman::Op::Open, pos, buffer.data(), len, name.data(), static_cast<uint16_t>(name.size()),
                     0) == recman::Status::Success);
  std::string key(4, ' ');
  for (recman::Op op = recman::Op::GetFirst;; op = recman::Op::GetNext) {
    len = static_cast<uint16_t>(buffer.size());
    if (rm.call(op, pos, buffer.data(), len, key.data(), 4, 0) != recman::Status::Success) break;
    FUZZ_CHECK(len == store::definition(f).recordLength);
    const auto* rec = reinterpret_cast<const uint8_t*>(buffer.data());
    numbers.insert(store::kRecordNumber.get(rec));
    each(rec);
  }
  rm.call(recman::Op::Close, pos, buffer.data(), len, key.data(), 4, 0);
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::emptyFolder(scratch());
  fs::create_directories(scratch() / "V4");
  fs::create_directories(scratch() / "V5");
  writeAll(scratch() / "LANGUAGE.RW5", languageFile());

  std::string rest(reinterpret_cast<const char*>(data), size);
  const bool checkFieldsToSources = !rest.empty() && (static_cast<uint8_t>(rest[0]) & 1);
  if (!rest.empty()) rest.erase(0, 1);
  for (const char* name : {convert::V4Person::kFileName, convert::V4Family::kFileName, convert::V4NoteLine::kFileName,
                           convert::V4Place::kFileName}) {
    const size_t end = rest.find("#END#");
    writeAll(scratch() / "V4" / name, rest.substr(0, end));
    rest = end == std::string::npos ? std::string() : rest.substr(end + 5);
  }

  const std::string keys = "{Enter}C:\\V4{Enter}C:\\V5{Enter}{Enter}" + std::string(checkFieldsToSources ? "F" : "") +
                           "{Enter}{Enter}{Enter}{Enter}";
  int exitCode = -1;
  {
    machine::Machine m(std::make_unique<machine::ScriptedBackend>(keys), machine::DosFileSystem(scratch().string()));
    m.setToday({1993, 5, 4});
    machine::Console con(m);
    common::DosLanguageFiles files(m.dos());
    recman::RecordManager manager(store::recordManagerConfig(m.dos()));
    convert::Converter c(m, con, files, manager);
    try {
      exitCode = convert::runConverter(c);
    } catch (const machine::ProgramExit& e) {
      exitCode = e.code;
    }
  }
  FUZZ_CHECK(exitCode == 0 || exitCode == 1);

  const std::set<uint32_t> locations = walk(DataFile::Location, [](const uint8_t*) {});
  const std::set<uint32_t> sources = walk(DataFile::Source, [](const uint8_t*) {});
  const auto known = [](const std::set<uint32_t>& in, uint32_t n) { return n == 0 || in.count(n) == 1; };
  walk(DataFile::Person, [&](const uint8_t* p) {
    for (size_t i = 1; i <= 5; ++i) {
      FUZZ_CHECK(known(locations, store::PersonRecord::eventLocation(i).get(p)));
      FUZZ_CHECK(known(sources, store::PersonRecord::source(i).get(p)));
    }
  });
  walk(DataFile::Marriage, [&](const uint8_t* m) {
    for (size_t i = 1; i <= 2; ++i) {
      FUZZ_CHECK(known(locations, store::MarriageRecord::eventLocation(i).get(m)));
      FUZZ_CHECK(known(sources, store::MarriageRecord::source(i).get(m)));
    }
  });
  for (const auto& e : fs::directory_iterator(scratch() / "V5")) {
    const std::string name = e.path().filename().string();
    FUZZ_CHECK(name.size() == 12 || name == "RWMARR.DT5" || name == "RWMAIL.DT5");
    FUZZ_CHECK(name.rfind("RW", 0) == 0 && name.find(".DT5") != std::string::npos);
  }
  return 0;
}
