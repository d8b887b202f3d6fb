/*
 * Encodes and decodes the file definition block (record length, page size, flags, one entry per
 * key segment, then an optional collating table) through the layout field accessors, and turns
 * record bytes into key values. parseFileDefinition walks the segment entries in order, folding
 * consecutive entries into one key while the segmented flag is set, and checks each against the
 * record length and the key rules. encode writes the same layout back. rawKey, isNullKey and
 * mapKey then use the parsed segments: gather a key from a record, test it for null, and map it to
 * bytes whose plain byte order is the key order.
 */
#include "recman/file_definition.h"

#include <algorithm>

#include "recman/layout.h"

namespace rw::recman {

namespace {

namespace fs = layout::file_header;
namespace ks = layout::key_segment;
namespace kf = layout::key_flag;
namespace kt = layout::key_type;
namespace cs = layout::collating;

// The segment limit counts segments over all keys together, not per key. The length limit applies
// to the summed segment lengths of one key.
constexpr size_t kMaxKeys = 24;
constexpr size_t kMaxSegments = 24;
constexpr size_t kMaxKeyLength = 255;

bool isString(const Segment& s) { return s.type == kt::kString; }

// Integers must be 1, 2, 4 or 8 bytes. Strings and unsigned binary take any length. Any other type
// gives KeyTypeError.
Status checkType(const Segment& s) {
  switch (s.type) {
    case kt::kString:
      return Status::Success;
    case kt::kInteger:
      if (s.length != 1 && s.length != 2 && s.length != 4 && s.length != 8)
        return Status::InvalidKeyLength;
      return Status::Success;
    case kt::kUnsignedBinary:
      return Status::Success;
    default:
      return Status::KeyTypeError;
  }
}

}  // namespace

bool FileDefinition::variableLength() const {
  return (fileFlags & layout::file_flag::kVariableLength) != 0;
}

size_t FileDefinition::segmentCount() const {
  size_t n = 0;
  for (const Key& k : keys) n += k.segments.size();
  return n;
}

size_t FileDefinition::encodedSize() const {
  return fs::kSize + ks::kSize * segmentCount() + (collating ? cs::kSize : 0);
}

// The buffer starts zeroed, so fields not set stay 0. extendedType is written for every segment,
// even when its flag is clear.
std::vector<uint8_t> FileDefinition::encode() const {
  std::vector<uint8_t> out(encodedSize(), 0);
  uint8_t* b = out.data();
  fs::recordLength.set(b, recordLength);
  fs::pageSize.set(b, pageSize);
  fs::keyCount.set(b, static_cast<uint16_t>(keys.size()));
  fs::fileFlags.set(b, fileFlags);
  size_t at = fs::kSize;
  for (const Key& k : keys) {
    for (const Segment& s : k.segments) {
      uint8_t* e = b + at;
      ks::position.set(e, s.position);
      ks::length.set(e, s.length);
      ks::flags.set(e, s.flags);
      ks::extendedType.set(e, s.type);
      ks::nullValue.set(e, s.nullValue);
      at += ks::kSize;
    }
  }
  if (collating) std::copy(collating->begin(), collating->end(), b + at);
  return out;
}

Status parseFileDefinition(std::span<const uint8_t> buffer, FileDefinition& def) {
  // Reset first, so nothing from an earlier definition survives. On failure, def keeps what was
  // parsed before the error.
  def = FileDefinition{};
  if (buffer.size() < fs::kSize) return Status::DataBufferTooShort;
  const uint8_t* b = buffer.data();
  def.recordLength = fs::recordLength.get(b);
  def.pageSize = fs::pageSize.get(b);
  def.fileFlags = fs::fileFlags.get(b);
  const uint16_t keyCount = fs::keyCount.get(b);

  if (def.recordLength < 4) return Status::InvalidRecordLength;
  // Example: 1536 passes; 1000 fails on the modulus, and 4608 fails on the upper bound.
  if (def.pageSize < 512 || def.pageSize > 4096 || def.pageSize % 512 != 0)
    return Status::PageSizeError;
  if (keyCount == 0 || keyCount > kMaxKeys) return Status::NumberOfKeys;

  size_t at = fs::kSize;
  size_t segments = 0;
  bool anyCollating = false;
  for (uint16_t k = 0; k < keyCount; ++k) {
    Key key;
    bool more = true;
    while (more) {
      // The counter is never reset per key, so 24 segments is the total across the whole file.
      if (++segments > kMaxSegments) return Status::NumberOfKeys;
      if (buffer.size() < at + ks::kSize) return Status::DataBufferTooShort;
      const uint8_t* e = b + at;
      at += ks::kSize;
      Segment s;
      s.position = ks::position.get(e);
      s.length = ks::length.get(e);
      s.flags = ks::flags.get(e);
      s.nullValue = ks::nullValue.get(e);
      if (s.flags & kf::kExtendedType)
        s.type = ks::extendedType.get(e);
      else
        s.type = (s.flags & kf::kBinary) ? kt::kUnsignedBinary : kt::kString;
      // A set segmented flag means the next entry continues this key. A key's last segment has it
      // clear.
      more = (s.flags & kf::kSegmented) != 0;

      if (s.length == 0) return Status::InvalidKeyLength;
      // Positions are 1-based. Example: with recordLength 5, position 3 and length 4 ends at byte
      // 6 and fails; position 2 and length 4 ends at byte 5 and passes.
      if (s.position < 1 || s.position + s.length - 1 > def.recordLength)
        return Status::InvalidKeyPosition;
      if (Status st = checkType(s); st != Status::Success) return st;
      if ((s.flags & kf::kCollating) && !isString(s)) return Status::InconsistentKeyFlags;

      const bool dup = s.flags & kf::kDuplicates, mod = s.flags & kf::kModifiable,
                 nul = s.flags & kf::kNullKey;
      // The first segment fixes the key's duplicate, modifiable and null flags; every later
      // segment must repeat them.
      if (key.segments.empty()) {
        key.duplicates = dup;
        key.modifiable = mod;
        key.nullable = nul;
      } else if (key.duplicates != dup || key.modifiable != mod || key.nullable != nul) {
        return Status::InconsistentKeyFlags;
      }
      if (s.flags & kf::kCollating) key.collating = anyCollating = true;
      key.length = static_cast<uint16_t>(key.length + s.length);
      key.segments.push_back(s);
    }
    if (key.length > kMaxKeyLength) return Status::InvalidKeyLength;
    def.keys.push_back(std::move(key));
  }

  // The collating table follows the last segment entry and is read only when some segment asked
  // for it. It must start with the signature.
  if (anyCollating) {
    if (buffer.size() < at + cs::kSize) return Status::DataBufferTooShort;
    if (cs::signature.get(b + at) != cs::kSignature) return Status::InvalidCollatingSequence;
    std::array<uint8_t, cs::kSize> table{};
    std::copy(b + at, b + at + cs::kSize, table.begin());
    def.collating = table;
  }
  return Status::Success;
}

// Concatenates the segments in key order. The parse checked positions against recordLength, so
// record needs recordLength bytes.
void rawKey(const FileDefinition& def, int key, const uint8_t* record, std::string& out) {
  const Key& k = def.keys[static_cast<size_t>(key)];
  out.clear();
  for (const Segment& s : k.segments)
    out.append(reinterpret_cast<const char*>(record) + s.position - 1, s.length);
}

// Only a nullable key can be null, and only when every byte of every segment equals that segment's
// null value.
bool isNullKey(const FileDefinition& def, int key, const uint8_t* record) {
  const Key& k = def.keys[static_cast<size_t>(key)];
  if (!k.nullable) return false;
  for (const Segment& s : k.segments) {
    const uint8_t* p = record + s.position - 1;
    if (!std::all_of(p, p + s.length, [&](uint8_t c) { return c == s.nullValue; }))
      return false;
  }
  return true;
}

// keyValue holds the segments back to back, as rawKey builds them; the output is k.length bytes.
void mapKey(const FileDefinition& def, int key, const uint8_t* keyValue, std::string& out) {
  const Key& k = def.keys[static_cast<size_t>(key)];
  out.resize(k.length);
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  const uint8_t* table = def.collating ? cs::table.at(def.collating->data()) : nullptr;
  for (const Segment& s : k.segments) {
    const uint8_t* in = keyValue;
    switch (s.type) {
      case kt::kInteger:
        // Two's complement, low byte first: most significant byte first with
        // the sign bit turned over sorts the same way byte by byte.
        for (size_t i = 0; i < s.length; ++i) o[i] = in[s.length - 1 - i];
        // Example, 2 bytes: -1 stored FF FF becomes 7F FF, and 1 stored 01 00 becomes 80 01, so -1
        // sorts first.
        o[0] ^= 0x80;
        break;
      case kt::kUnsignedBinary:
        for (size_t i = 0; i < s.length; ++i) o[i] = in[s.length - 1 - i];
        break;
      default:
        if ((s.flags & kf::kCollating) && table)
          for (size_t i = 0; i < s.length; ++i) o[i] = table[in[i]];
        else
          std::copy(in, in + s.length, o);
        break;
    }
    // Subtracting from 0xFF reverses byte order within the segment, so larger values sort first.
    if (s.flags & kf::kDescending)
      for (size_t i = 0; i < s.length; ++i) o[i] = static_cast<uint8_t>(0xFF - o[i]);
    o += s.length;
    keyValue += s.length;
  }
}

}  // namespace rw::recman
