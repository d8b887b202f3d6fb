// Typed views of fixed-width record fields.  Every field of a data record is
// described once, by offset and width, as one of these descriptors; code
// reads and writes records only through them, so no offset is repeated
// anywhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rw::store {

// Text of a fixed width: left-justified, padded with blanks, cut when longer.
// Reserved fields that hold zero bytes are text fields filled with 0.
struct TextField {
  size_t offset = 0;
  size_t width = 0;

  std::string get(const uint8_t* record) const {
    return std::string(reinterpret_cast<const char*>(record + offset), width);
  }
  std::string_view view(const uint8_t* record) const {
    return std::string_view(reinterpret_cast<const char*>(record + offset), width);
  }
  void set(uint8_t* record, std::string_view text) const {
    const size_t n = text.size() < width ? text.size() : width;
    for (size_t i = 0; i < n; ++i) record[offset + i] = static_cast<uint8_t>(text[i]);
    for (size_t i = n; i < width; ++i) record[offset + i] = ' ';
  }
  void fill(uint8_t* record, uint8_t byte) const {
    for (size_t i = 0; i < width; ++i) record[offset + i] = byte;
  }
};

// A reference to another record (or a record's own number): the record
// number as a 4-byte number key, most significant byte first.  Zero is the
// empty reference.
struct NumberField {
  static constexpr size_t width = 4;
  size_t offset = 0;

  uint32_t get(const uint8_t* record) const {
    const uint8_t* b = record + offset;
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
  }
  void set(uint8_t* record, uint32_t number) const {
    uint8_t* b = record + offset;
    b[0] = static_cast<uint8_t>(number >> 24);
    b[1] = static_cast<uint8_t>(number >> 16);
    b[2] = static_cast<uint8_t>(number >> 8);
    b[3] = static_cast<uint8_t>(number);
  }
  // Blanks the field (as a read that may fail leaves it).
  void fill(uint8_t* record, uint8_t byte) const {
    for (size_t i = 0; i < width; ++i) record[offset + i] = byte;
  }
};

// `count` fields of one kind, one after another, numbered from 1 as the
// screens number them (event 1..5, child 1..24).  A gap of `gapWidth`
// unused bytes may follow field number `gapAfter`.
template <class Field>
struct FieldList {
  size_t offset = 0;
  size_t stride = 0;
  size_t count = 0;
  size_t gapAfter = 0;
  size_t gapWidth = 0;

  constexpr Field operator()(size_t n) const {
    if (n < 1 || n > count) throw std::out_of_range("record field number out of range");
    size_t at = offset + (n - 1) * stride;
    if (gapAfter != 0 && n > gapAfter) at += gapWidth;
    if constexpr (std::is_same_v<Field, TextField>) {
      return TextField{at, stride};
    } else {
      return NumberField{at};
    }
  }
  // Bytes from the first field to the end of the last, gap included.
  constexpr size_t span() const { return count * stride + (gapAfter != 0 ? gapWidth : 0); }
};

// One named byte range of a record, for layout checks and test dumps.
struct FieldInfo {
  std::string name;
  size_t offset = 0;
  size_t width = 0;
};

// The bytes of one record, as the record manager reads and writes them.
// A new buffer holds blanks.
template <size_t Length>
struct RecordBuffer {
  static constexpr size_t kLength = Length;
  std::array<uint8_t, Length> bytes;

  RecordBuffer() { bytes.fill(' '); }

  uint8_t* data() { return bytes.data(); }
  const uint8_t* data() const { return bytes.data(); }

  std::string get(TextField f) const { return f.get(bytes.data()); }
  uint32_t get(NumberField f) const { return f.get(bytes.data()); }
  void set(TextField f, std::string_view text) { f.set(bytes.data(), text); }
  void set(NumberField f, uint32_t number) { f.set(bytes.data(), number); }
  void fill(TextField f, uint8_t byte) { f.fill(bytes.data(), byte); }
  void fill(NumberField f, uint8_t byte) { f.fill(bytes.data(), byte); }

  bool operator==(const RecordBuffer&) const = default;
};

}  // namespace rw::store
