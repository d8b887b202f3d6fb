// Record files with damaged definitions and records.  The first byte picks
// one of two inputs:
//
//   even  a create buffer (2-byte length, then the buffer) and records cut
//         from the rest: the file is made, the records inserted, and every
//         key walked from both ends must meet each record not null on it
//         exactly once, in key order;
//   odd   a real data file (the person file's definition, a few records)
//         with bytes changed: offset (3 bytes) and value pairs.  Opening it
//         is refused or it opens; an open file answers every walk, a stat,
//         an insert and a delete with statuses, never a crash.
//
// After each run the folder holds the data file alone: no journal, no
// temporary.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_scratch.h"
#include "recman/file_definition.h"
#include "recman/record_manager.h"
#include "store/data_files.h"

namespace {

namespace fs = std::filesystem;
using namespace rw;
using recman::Op;
using recman::Status;

const fs::path& scratch() { return fuzz::scratchFolder("recordfile"); }

struct Client {
  recman::RecordManager& rm;
  recman::PositionBlock pos;
  std::vector<uint8_t> record = std::vector<uint8_t>(4096, ' ');
  std::string key = std::string(255, ' ');
  uint16_t length = 0;

  explicit Client(recman::RecordManager& m) : rm(m) {}
  Status call(Op op, int keyNumber, uint16_t len) {
    length = len;
    return rm.call(op, pos, record.data(), length, key.data(), static_cast<uint16_t>(key.size()), keyNumber);
  }
  Status open(const std::string& name) {
    key = name + " ";
    key.resize(255, ' ');
    return call(Op::Open, 0, static_cast<uint16_t>(record.size()));
  }
};

// Walks key k with first/next and with last/previous; the records met going
// forward.  On a sound file both walks meet the same number of records.
long walkKey(Client& c, int k, uint16_t bufferLength, bool sound) {
  long forward = 0;
  for (Status s = c.call(Op::GetFirst, k, bufferLength); s == Status::Success;
       s = c.call(Op::GetNext, k, bufferLength)) {
    ++forward;
    FUZZ_CHECK(forward < 100000);
  }
  long backward = 0;
  for (Status s = c.call(Op::GetLast, k, bufferLength); s == Status::Success;
       s = c.call(Op::GetPrevious, k, bufferLength)) {
    ++backward;
    FUZZ_CHECK(backward < 100000);
  }
  if (sound) FUZZ_CHECK(forward == backward);
  return forward;
}

void checkFolderHoldsOnly(const std::string& name) {
  for (const auto& e : fs::directory_iterator(scratch())) FUZZ_CHECK(e.path().filename() == name);
}

void definitionAndRecords(const std::string& in) {
  if (in.size() < 2) return;
  const size_t length = std::min<size_t>(static_cast<uint8_t>(in[0]) | (static_cast<uint8_t>(in[1]) << 8), in.size() - 2);
  std::vector<uint8_t> spec(in.begin() + 2, in.begin() + 2 + static_cast<long>(length));
  const std::string rest = in.substr(2 + length);

  recman::RecordManager rm;
  Client c{rm};
  std::string name = (scratch() / "F.DT5").string() + " ";
  uint16_t len = static_cast<uint16_t>(spec.size());
  const Status created = rm.call(Op::Create, c.pos, spec.data(), len, name.data(), static_cast<uint16_t>(name.size()), 0);
  recman::FileDefinition def;
  const Status parsed = recman::parseFileDefinition(spec, def);
  FUZZ_CHECK((created == Status::Success) == (parsed == Status::Success) || created == Status::CreateIoError);
  if (created != Status::Success) {
    checkFolderHoldsOnly("");
    return;
  }
  FUZZ_CHECK(c.open((scratch() / "F.DT5").string()) == Status::Success);

  const size_t recordLength = def.recordLength;
  std::vector<long> notNull(def.keys.size(), 0);
  for (size_t at = 0; recordLength > 0 && at + recordLength <= rest.size() && at < 64 * recordLength;
       at += recordLength) {
    std::copy(rest.begin() + static_cast<long>(at), rest.begin() + static_cast<long>(at + recordLength),
              c.record.begin());
    if (c.call(Op::Insert, 0, static_cast<uint16_t>(recordLength)) != Status::Success) continue;
    for (size_t k = 0; k < def.keys.size(); ++k)
      if (!recman::isNullKey(def, static_cast<int>(k), c.record.data())) ++notNull[k];
  }
  for (size_t k = 0; k < def.keys.size(); ++k)
    FUZZ_CHECK(walkKey(c, static_cast<int>(k), static_cast<uint16_t>(c.record.size()), true) == notNull[k]);
  FUZZ_CHECK(c.call(Op::Close, 0, 0) == Status::Success);
  checkFolderHoldsOnly("F.DT5");
}

// The template of the damaged files: a person file with a few records,
// made once.
const std::string& personFile() {
  static const std::string bytes = [] {
    const fs::path path = scratch() / "TEMPLATE.DT5";
    recman::RecordManager rm;
    Client c{rm};
    std::vector<uint8_t> spec = store::createBuffer(store::DataFile::Person);
    std::string name = path.string() + " ";
    uint16_t len = static_cast<uint16_t>(spec.size());
    FUZZ_CHECK(rm.call(Op::Create, c.pos, spec.data(), len, name.data(), static_cast<uint16_t>(name.size()), 0) ==
               Status::Success);
    FUZZ_CHECK(c.open(path.string()) == Status::Success);
    const uint16_t recordLength = store::definition(store::DataFile::Person).recordLength;
    for (uint32_t n = 1; n <= 12; ++n) {
      std::fill(c.record.begin(), c.record.end(), ' ');
      c.record[0] = 0;
      c.record[1] = 0;
      c.record[2] = 0;
      c.record[3] = static_cast<uint8_t>(n);
      const std::string text = "NAME" + std::to_string(n % 5) + " PERSON " + std::to_string(n);
      std::copy(text.begin(), text.end(), c.record.begin() + 4);
      std::copy(text.begin(), text.end(), c.record.begin() + 14);
      if (n % 3 == 0) std::copy(text.begin(), text.end(), c.record.begin() + 94);
      FUZZ_CHECK(c.call(Op::Insert, 0, recordLength) == Status::Success);
    }
    FUZZ_CHECK(c.call(Op::Close, 0, 0) == Status::Success);
    std::ifstream in(path, std::ios::binary);
    std::string file(std::istreambuf_iterator<char>(in), {});
    in.close();
    fs::remove(path);
    return file;
  }();
  return bytes;
}

void damagedFile(const std::string& in) {
  std::string file = personFile();
  for (size_t at = 0; at + 4 <= in.size(); at += 4) {
    const size_t offset = (static_cast<uint8_t>(in[at]) | (static_cast<uint8_t>(in[at + 1]) << 8) |
                           (static_cast<size_t>(static_cast<uint8_t>(in[at + 2])) << 16)) % (file.size() + 64);
    if (offset >= file.size()) {
      file.resize(offset);  // cut short
      if (file.empty()) break;
      continue;
    }
    file[offset] = in[at + 3];
  }
  const fs::path path = scratch() / "P.DT5";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  recman::RecordManager rm;
  Client c{rm};
  if (c.open(path.string()) == Status::Success) {
    const uint16_t recordLength = store::definition(store::DataFile::Person).recordLength;
    for (int k = 0; k < 4; ++k) walkKey(c, k, static_cast<uint16_t>(c.record.size()), false);
    c.call(Op::Stat, 0, static_cast<uint16_t>(c.record.size()));
    std::fill(c.record.begin(), c.record.end(), 'Z');
    c.call(Op::Insert, 0, recordLength);
    if (c.call(Op::GetFirst, 0, static_cast<uint16_t>(c.record.size())) == Status::Success)
      c.call(Op::Delete, 0, recordLength);
    c.call(Op::Close, 0, 0);
  }
  checkFolderHoldsOnly("P.DT5");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  personFile();
  fuzz::emptyFolder(scratch());
  if (size == 0) return 0;
  const std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    definitionAndRecords(in);
  } else {
    damagedFile(in);
  }
  return 0;
}
