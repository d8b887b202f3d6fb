// Shared pieces of the record manager tests: a scratch folder, a small
// keyed file shaped like the person file, and one client (position block,
// record buffer, key buffer) per open file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recman/file_definition.h"
#include "recman/layout.h"
#include "recman/record_manager.h"

namespace rw::recman::test {

namespace fs = std::filesystem;

// A folder of its own per test, removed afterwards.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "recman-XXXXXX").string();
    path = ::mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The upper-case collating sequence: a-z fold to A-Z, every other byte keeps
// its place.
inline std::array<uint8_t, 265> upperCaseSequence() {
  std::array<uint8_t, 265> acs{};
  acs[0] = 0xAC;
  const char* name = "UPPER   ";
  std::copy(name, name + 8, acs.begin() + 1);
  for (int i = 0; i < 256; ++i)
    acs[9 + i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return acs;
}

// A 60-byte record with four keys, laid out as the person file's keys are:
//   0  number, 4 bytes, unique, not modifiable
//   1  code, 10 bytes at 5, duplicates, modifiable, collating sequence
//   2  ident, 15 bytes at 15, duplicates, modifiable, null key (spaces), collating sequence
//   3  place, 8 bytes at 30, unique, modifiable, collating sequence
constexpr uint16_t kRecordLength = 60;
constexpr int kNumberKey = 0, kCodeKey = 1, kIdentKey = 2, kPlaceKey = 3;

inline Segment segment(uint16_t pos, uint16_t len, uint16_t flags, uint8_t nullValue = 0) {
  Segment s;
  s.position = pos;
  s.length = len;
  s.flags = flags;
  s.nullValue = nullValue;
  return s;
}

inline FileDefinition sampleDefinition() {
  FileDefinition def;
  def.recordLength = kRecordLength;
  def.pageSize = 1024;
  def.fileFlags = 8;
  auto key = [](Segment s) {
    Key k;
    k.segments = {s};
    k.length = s.length;
    return k;
  };
  def.keys = {key(segment(1, 4, 256)), key(segment(5, 10, 291)),
               key(segment(15, 15, 299, ' ')), key(segment(30, 8, 290))};
  def.collating = upperCaseSequence();
  return def;
}

inline std::string numberKey(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
}

inline std::string pad(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// A record of the sample file.  An empty place gets a place unique to the number.
inline std::string sampleRecord(uint32_t n, const std::string& code, const std::string& ident = "",
                                std::string place = "") {
  if (place.empty()) place = "P" + std::to_string(n);
  std::string r = numberKey(n) + pad(code, 10) + pad(ident, 15) + pad(place, 8);
  r.resize(kRecordLength, '.');
  return r;
}

inline uint32_t numberOf(const std::string& record) {
  const auto* b = reinterpret_cast<const uint8_t*>(record.data());
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// One program-side view of an open file: its position block, record buffer
// and key buffer, as the record store keeps them.
struct Client {
  RecordManager& rm;
  PositionBlock pos;
  std::string record = std::string(kRecordLength, ' ');
  std::string key = std::string(64, ' ');
  uint16_t dataLen = kRecordLength;

  explicit Client(RecordManager& m) : rm(m) {}

  Status call(Op op, int keyNumber = 0) {
    return rm.call(op, pos, record.data(), dataLen, key.data(), static_cast<uint16_t>(key.size()),
                   keyNumber);
  }
  Status open(const std::string& name, int mode = 0) {
    key = name + " ";
    key.resize(64, ' ');
    return call(Op::Open, mode);
  }
  Status create(const std::string& name, const FileDefinition& def, int keyNumber = 0) {
    std::vector<uint8_t> buf = def.encode();
    std::string k = name + " ";
    uint16_t len = static_cast<uint16_t>(buf.size());
    return rm.call(Op::Create, pos, buf.data(), len, k.data(), static_cast<uint16_t>(k.size()),
                   keyNumber);
  }
  Status insert(const std::string& r, int keyNumber = 0) {
    record = r;
    dataLen = static_cast<uint16_t>(r.size());
    return call(Op::Insert, keyNumber);
  }
  Status update(const std::string& r, int keyNumber = 0) {
    record = r;
    dataLen = static_cast<uint16_t>(r.size());
    return call(Op::Update, keyNumber);
  }
  // A get with a key value; the record buffer is reset to the full length first.
  Status get(Op op, int keyNumber, const std::string& value = "") {
    key = value;
    key.resize(64, ' ');
    record.assign(kRecordLength, ' ');
    dataLen = kRecordLength;
    return call(op, keyNumber);
  }
  Status next(int keyNumber) { return get(Op::GetNext, keyNumber); }
  uint32_t number() const { return numberOf(record); }
  uint32_t recordCount() {
    std::string buf(512, '\0');
    uint16_t len = static_cast<uint16_t>(buf.size());
    if (rm.call(Op::Stat, pos, buf.data(), len, key.data(), 64, 0) != Status::Success)
      return UINT32_MAX;
    return layout::file_header::recordCount.get(reinterpret_cast<const uint8_t*>(buf.data()));
  }
};

}  // namespace rw::recman::test
