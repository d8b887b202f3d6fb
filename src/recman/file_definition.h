// The creation parameters of a data file (record length, page size, keys,
// file flags, collating sequence) and the rules they give its keys: where a
// key's bytes lie in a record, when a key is null, and how its bytes are
// mapped so that plain byte order is key order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recman/codes.h"

namespace rw::recman {

struct Segment {
  uint16_t position = 1;  // 1-based offset in the record
  uint16_t length = 0;
  uint16_t flags = 0;     // the key flag bits as created (layout::key_flag)
  uint8_t type = 0;       // extended key type (layout::key_type); string unless flagged
  uint8_t nullValue = 0;  // the byte that fills a null segment
};

struct Key {
  std::vector<Segment> segments;
  uint16_t length = 0;  // sum of the segment lengths: the key buffer's width
  bool duplicates = false;
  bool modifiable = false;
  bool nullable = false;  // records whose key is all null value stay out of the index
  bool collating = false;  // any segment maps through the collating sequence
};

struct FileDefinition {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t fileFlags = 0;
  std::vector<Key> keys;
  // The alternate collating sequence as given (signature, name, table).
  std::optional<std::array<uint8_t, 265>> collating;

  bool variableLength() const;
  size_t segmentCount() const;

  // Size of the definition laid out as create takes it and stat returns it.
  size_t encodedSize() const;
  // Lays the definition out (record count and unique-value counts zero).
  std::vector<uint8_t> encode() const;
};

// Reads and checks a create buffer.  On a status other than Success `def`
// is left partly filled.
Status parseFileDefinition(std::span<const uint8_t> buffer, FileDefinition& def);

// The key value of a record as the key buffer carries it: the segments'
// bytes one after the other.  `record` holds at least the fixed length.
void rawKey(const FileDefinition& def, int key, const uint8_t* record, std::string& out);

// True when the key of this record stays out of its index.
bool isNullKey(const FileDefinition& def, int key, const uint8_t* record);

// Maps a key value (as in the key buffer) so that comparing the results
// byte by byte orders them as the key does: collating sequence, integer
// byte order, descending segments.
void mapKey(const FileDefinition& def, int key, const uint8_t* keyValue, std::string& out);

}  // namespace rw::recman
