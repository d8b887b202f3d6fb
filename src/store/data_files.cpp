/*
 * Describes the five data files in one static table and builds from each entry the byte buffer
 * that the record manager's create operation takes. definition() and fileName() index that table
 * by the enum's integer value, so the table's order must match DataFile's order; the DataFile
 * member of each entry is not used in the lookup. createBuffer() lays out the file header, then
 * one key segment per key, then the upper-case collating sequence when the entry asks for it.
 * recordManagerConfig() gives the record manager a resolver that turns DOS names into host paths
 * through the DOS file system.
 */
#include "store/data_files.h"

#include <algorithm>
#include <string>

#include "recman/layout.h"
#include "store/records.h"

namespace rw::store {

namespace {

namespace kf = recman::layout::key_flag;

// Key 0 of every file: the record number, unique and never changed.
constexpr KeyDefinition kNumberKey{1, 4, kf::kExtendedType, 0};
// Flags for the non-unique text keys: duplicates allowed, modifiable, and ordered by the alternate
// collating sequence.
constexpr uint16_t kDuplicatesCollating = kf::kDuplicates | kf::kModifiable | kf::kCollating | kf::kExtendedType;

const std::array<DataFileDefinition, kDataFileCount>& definitions() {
  // Built once on first call as a function-local static, so the references handed out stay valid
  // for the rest of the run. Key positions are 1-based: the second key starts at 5, right after
  // the 4-byte record number at 1..4.
  static const std::array<DataFileDefinition, kDataFileCount> defs{{
      {DataFile::Person,
       "RWPERSON.DT5",
       PersonRecord::kLength,
       file_flags::kVariableLength | file_flags::kCompression,
       {kNumberKey,
        {5, 10, kDuplicatesCollating, 0},                 // name code
        {15, 40, kDuplicatesCollating, 0},                // name
        {95, 15, kDuplicatesCollating | kf::kNullKey, ' '}},  // identification number
       true,
       40},
      {DataFile::Marriage, "RWMARR.DT5", MarriageRecord::kLength, file_flags::kCompression, {kNumberKey}, false, 4},
      {DataFile::Location,
       "RWLOCATE.DT5",
       LocationRecord::kLength,
       file_flags::kCompression,
       {kNumberKey, {5, 40, kf::kModifiable | kf::kCollating | kf::kExtendedType, 0}},  // unique name
       true,
       40},
      {DataFile::Source,
       "RWSOURCE.DT5",
       SourceRecord::kLength,
       file_flags::kCompression,
       {kNumberKey, {5, 40, kDuplicatesCollating, 0}},  // first 40 bytes of the text
       true,
       40},
      {DataFile::Mail,
       "RWMAIL.DT5",
       MailRecord::kLength,
       file_flags::kCompression,
       {kNumberKey, {5, 10, kf::kDuplicates | kf::kModifiable | kf::kExtendedType, 0}},  // address code
       false,
       40},
  }};
  return defs;
}

}  // namespace

const DataFileDefinition& definition(DataFile f) { return definitions()[index(f)]; }

std::string_view fileName(DataFile f) { return definition(f).name; }

std::array<uint8_t, 265> upperCaseCollatingSequence() {
  namespace cs = recman::layout::collating;
  // The array starts zero-filled, so bytes that the three writes below do not touch stay 0.
  std::array<uint8_t, 265> acs{};
  cs::signature.set(acs.data(), cs::kSignature);
  const std::string_view name = "ROOTWISE";
  std::copy(name.begin(), name.end(), cs::name.at(acs.data()));
  uint8_t* table = cs::table.at(acs.data());
  for (int b = 0; b < 256; ++b)
    table[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  return acs;
}

std::vector<uint8_t> createBuffer(DataFile f) {
  namespace fs = recman::layout::file_header;
  namespace ks = recman::layout::key_segment;
  const DataFileDefinition& d = definition(f);
  // Zero-filled, so header fields that are not set below stay 0. The collating part is added only
  // when the entry's collating flag is true.
  std::vector<uint8_t> out(fs::kSize + ks::kSize * d.keys.size() +
                               (d.collating ? recman::layout::collating::kSize : 0),
                           0);
  uint8_t* b = out.data();
  fs::recordLength.set(b, d.recordLength);
  fs::pageSize.set(b, kPageSize);
  fs::keyCount.set(b, static_cast<uint16_t>(d.keys.size()));
  fs::fileFlags.set(b, d.fileFlags);
  uint8_t* k = b + fs::kSize;
  for (const KeyDefinition& key : d.keys) {
    ks::position.set(k, key.position);
    ks::length.set(k, key.length);
    ks::flags.set(k, key.flags);
    // Every key is declared a string key, including the 4-byte record number key.
    ks::extendedType.set(k, recman::layout::key_type::kString);
    ks::nullValue.set(k, key.nullValue);
    k += ks::kSize;
  }
  if (d.collating) {
    const auto acs = upperCaseCollatingSequence();
    // After the loop, k points just past the last key segment, which is where the sequence goes.
    std::copy(acs.begin(), acs.end(), k);
  }
  return out;
}

recman::RecordManagerConfig recordManagerConfig(machine::DosFileSystem& dos) {
  recman::RecordManagerConfig config;
  // Captures dos by reference, so the DosFileSystem must outlive the returned config. Any result
  // that is not a plain file, such as a device or an unmapped drive, gives an empty host path.
  config.resolver = [&dos](std::string_view dosName) -> std::string {
    const machine::ResolvedName r = dos.resolve(dosName);
    if (r.kind != machine::ResolvedName::Kind::kFile) return {};
    return r.hostPath;
  };
  return config;
}

}  // namespace rw::store
