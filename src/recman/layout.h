// Byte layouts the callers share with the record manager: the file
// definition of create and stat, and the 128-byte position block.  Every
// field is named once here with its offset and width; code reads and writes
// the buffers only through these accessors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rw::recman::layout {

// Integers in these buffers are little-endian, as the PC stores them.
struct U8 {
  size_t offset;
  uint8_t get(const uint8_t* b) const { return b[offset]; }
  void set(uint8_t* b, uint8_t v) const { b[offset] = v; }
};

struct U16 {
  size_t offset;
  uint16_t get(const uint8_t* b) const {
    return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8));
  }
  void set(uint8_t* b, uint16_t v) const {
    b[offset] = static_cast<uint8_t>(v);
    b[offset + 1] = static_cast<uint8_t>(v >> 8);
  }
};

struct U32 {
  size_t offset;
  uint32_t get(const uint8_t* b) const {
    return static_cast<uint32_t>(b[offset]) | (static_cast<uint32_t>(b[offset + 1]) << 8) |
           (static_cast<uint32_t>(b[offset + 2]) << 16) |
           (static_cast<uint32_t>(b[offset + 3]) << 24);
  }
  void set(uint8_t* b, uint32_t v) const {
    for (size_t i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

struct Bytes {
  size_t offset;
  size_t width;
  const uint8_t* at(const uint8_t* b) const { return b + offset; }
  uint8_t* at(uint8_t* b) const { return b + offset; }
};

// File header: the head of the create buffer and of the stat answer.
namespace file_header {
constexpr size_t kSize = 16;
constexpr U16 recordLength{0};
constexpr U16 pageSize{2};
constexpr U16 keyCount{4};
constexpr U32 recordCount{6};  // stat answer only; reserved in create
constexpr U16 fileFlags{10};
constexpr U16 reserved{12};
constexpr U16 unusedPages{14};
}  // namespace file_header

// One key segment; one follows the file header for
// every segment of every key, in key order.
namespace key_segment {
constexpr size_t kSize = 16;
constexpr U16 position{0};  // 1-based offset of the segment in the record
constexpr U16 length{2};
constexpr U16 flags{4};
constexpr U32 uniqueValues{6};  // stat answer only; reserved in create
constexpr U8 extendedType{10};
constexpr U8 nullValue{11};
constexpr Bytes reserved{12, 4};
}  // namespace key_segment

// Alternate collating sequence: follows the last key segment when any
// key uses it.
namespace collating {
constexpr size_t kSize = 265;
constexpr uint8_t kSignature = 0xAC;
constexpr U8 signature{0};
constexpr Bytes name{1, 8};
constexpr Bytes table{9, 256};
}  // namespace collating

// Key flag bits.
namespace key_flag {
constexpr uint16_t kDuplicates = 1;
constexpr uint16_t kModifiable = 2;
constexpr uint16_t kBinary = 4;
constexpr uint16_t kNullKey = 8;
constexpr uint16_t kSegmented = 16;  // another segment of the same key follows
constexpr uint16_t kCollating = 32;
constexpr uint16_t kDescending = 64;
constexpr uint16_t kSupplemental = 128;
constexpr uint16_t kExtendedType = 256;
}  // namespace key_flag

// File flag bits that change the manager's behaviour (the others are kept
// and reported back by stat only).
namespace file_flag {
constexpr uint16_t kVariableLength = 1;
}  // namespace file_flag

// Extended key types the manager keeps.
namespace key_type {
constexpr uint8_t kString = 0;
constexpr uint8_t kInteger = 1;
constexpr uint8_t kUnsignedBinary = 14;
}  // namespace key_type

// The position block as this manager fills it: a mark, the slot of the open
// file in the manager's table and the serial number of that opening, so that
// a block left over from a closed file is recognised and refused.
namespace position_block {
constexpr size_t kSize = 128;
constexpr uint32_t kMark = 0x42505752;  // "RWPB" in file order
constexpr U32 mark{0};
constexpr U32 slot{4};
constexpr U32 serial{8};
}  // namespace position_block

// The physical position of get position / get direct: four bytes at the
// start of the data buffer.
constexpr U32 physicalPosition{0};

}  // namespace rw::recman::layout
