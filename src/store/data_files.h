// The five data files of the family database: their names, their creation
// parameters (record length, page size, keys and key flags, file flags, the
// upper-case collating sequence) and the create buffer the record manager
// takes, and how the record manager finds them through the DOS drives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/dosfs.h"
#include "recman/record_manager.h"

namespace rw::store {

// In the order in which they are created, opened and closed.
enum class DataFile : int { Person = 0, Marriage, Location, Source, Mail };
constexpr size_t kDataFileCount = 5;
constexpr std::array<DataFile, kDataFileCount> kDataFiles{DataFile::Person, DataFile::Marriage,
                                                          DataFile::Location, DataFile::Source,
                                                          DataFile::Mail};

constexpr size_t index(DataFile f) { return static_cast<size_t>(f); }

constexpr uint16_t kPageSize = 1024;

// File flags as the record manager publishes them.
namespace file_flags {
constexpr uint16_t kVariableLength = 1;
constexpr uint16_t kCompression = 8;
}  // namespace file_flags

// One single-segment string key.
struct KeyDefinition {
  uint16_t position = 1;  // 1-based
  uint16_t length = 0;
  uint16_t flags = 0;     // the record manager's key flag bits
  uint8_t nullValue = 0;  // fills a null key
};

struct DataFileDefinition {
  DataFile file;
  std::string_view name;     // "RWPERSON.DT5"
  uint16_t recordLength;
  uint16_t fileFlags;
  std::vector<KeyDefinition> keys;
  bool collating;            // keys flagged with it use the upper-case sequence
  size_t keyBufferLength;    // the layer's key buffer for this file
};

const DataFileDefinition& definition(DataFile f);
std::string_view fileName(DataFile f);

// The alternate collating sequence of the person, location and source
// files: signature 0xAC, the name "ROOTWISE", and a table that folds a-z to
// A-Z and keeps every other byte (accented letters are not folded).
std::array<uint8_t, 265> upperCaseCollatingSequence();

// The creation parameters laid out as the record manager's create operation
// takes them: the file header, one key segment per key, and
// the collating sequence when the file uses it.
std::vector<uint8_t> createBuffer(DataFile f);

// A record manager configuration whose names go through the machine's DOS
// drives ("C:\DATA\RWPERSON.DT5" -> the host file, case ignored).  A name
// that leads to no file (a device, an unmapped drive) is refused as an
// invalid file name.
recman::RecordManagerConfig recordManagerConfig(machine::DosFileSystem& dos);

}  // namespace rw::store
