// The flat files of a version 4 data set, as the converter reads them: four
// data files of fixed-length records that point at one another with 2-byte
// record pointers, the alt-key file, the custom-report file and the options
// file.  The converter only reads them; nothing here ever writes one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dosfs.h"
#include "store/fields.h"

namespace rw::convert {

using store::TextField;

// The largest record number two printable characters (up to code 253) can
// name: 221 x 222 + 221.
constexpr uint32_t kLargestV4Record = 49283;

// A decoded record pointer.
struct V4Pointer {
  uint32_t value = 0;    // the record number; 0 = none
  bool blank = true;     // two blanks: "none"
  bool damaged = false;  // a character below code 32: no pointer at all
};

// Two characters c1 c2 name record (c1 - 32) x 222 + (c2 - 32); two blanks
// mean none.
V4Pointer decodePointer(std::string_view twoBytes);
// The two characters of record number n (0 gives two blanks); for the
// generator of test data sets.
std::string encodePointer(uint32_t n);

// A 2-byte record pointer at a fixed offset of a record.
struct PointerField {
  size_t offset = 0;
  V4Pointer get(const uint8_t* record) const {
    return decodePointer(std::string_view(reinterpret_cast<const char*>(record + offset), 2));
  }
  void set(uint8_t* record, uint32_t n) const {
    const std::string two = encodePointer(n);
    record[offset] = static_cast<uint8_t>(two[0]);
    record[offset + 1] = static_cast<uint8_t>(two[1]);
  }
};

// `count` pointers one after another, numbered from 1.
struct PointerList {
  size_t offset = 0;
  size_t count = 0;
  PointerField operator()(size_t n) const { return PointerField{offset + (n - 1) * 2}; }
};

// FAMLFILE.DT4: one person per 230-byte record.
struct V4Person {
  static constexpr size_t kLength = 230;
  static constexpr const char* kFileName = "FAMLFILE.DT4";
  static constexpr TextField name{5, 40};
  // Events 1-5: a date and a place pointer into LOCATEFL.DT4 each.
  static TextField date(size_t n) { return TextField{45 + (n - 1) * 17, 15}; }
  static PointerField place(size_t n) { return PointerField{60 + (n - 1) * 17}; }
  static constexpr TextField idNumber{130, 15};
  static constexpr TextField text25{145, 25};
  static constexpr TextField sex{170, 1};
  static constexpr PointerField parentsMarriage{171};  // MARRFILE.DT4
  static constexpr PointerList marriage{173, 8};        // MARRFILE.DT4
  static constexpr PointerList noteLine{189, 7};        // MESSFILE.DT4
};

// MARRFILE.DT4: one family per 98-byte record.
struct V4Family {
  static constexpr size_t kLength = 98;
  static constexpr const char* kFileName = "MARRFILE.DT4";
  static constexpr PointerField husband{5};  // FAMLFILE.DT4
  static constexpr PointerField wife{7};
  static TextField date(size_t n) { return TextField{9 + (n - 1) * 17, 15}; }
  static PointerField place(size_t n) { return PointerField{24 + (n - 1) * 17}; }
  static constexpr PointerList child{47, 24};  // FAMLFILE.DT4
};

// MESSFILE.DT4: one note line per 91-byte record.
struct V4NoteLine {
  static constexpr size_t kLength = 91;
  static constexpr const char* kFileName = "MESSFILE.DT4";
  static constexpr TextField text{10, 78};
};

// LOCATEFL.DT4: one 60-byte record per date that has a place or a check entry.
struct V4Place {
  static constexpr size_t kLength = 60;
  static constexpr const char* kFileName = "LOCATEFL.DT4";
  static constexpr TextField name{10, 40};
  static constexpr TextField check{50, 5};
};

// ALTKEYS.DT4: 43-byte records, the first 40 bytes the macro text.
struct V4AltKey {
  static constexpr size_t kLength = 43;
  static constexpr const char* kFileName = "ALTKEYS.DT4";
  static constexpr TextField text{0, 40};
  static constexpr int64_t kMissingBelow = 1000;  // a shorter file counts as missing
};

constexpr const char* kV4ReportsFile = "REPORTS.DT4";
constexpr int64_t kV4ReportRecord = 104;  // a shorter file holds no report
constexpr const char* kV4OptionsFile = "FOPTIONS.DT4";
constexpr int64_t kV4OptionsLength = 1122;  // 17 records of 66 bytes

// A record with the placeholder name "*UNKNOWN" and nothing else that
// matters: a record version 4 kept free for a later person.
bool isUnusedPlaceholder(const uint8_t* person);

// The record count the converter shows: file length / record length,
// rounded to the nearest whole number, a half to the even neighbour.
uint64_t roundedRecordCount(int64_t fileLength, size_t recordLength);

// One of the four data files, open for reading records by number.
class V4DataFile {
 public:
  V4DataFile() = default;
  V4DataFile(V4DataFile&&) = default;
  V4DataFile& operator=(V4DataFile&&) = default;

  // Opens `dosName` read only; a missing or unreadable file is an empty
  // one (`opened()` tells which).
  void open(machine::DosFileSystem& dos, const std::string& dosName, size_t recordLength);
  bool opened() const { return file_.isOpen(); }
  const machine::DosStatus& openStatus() const { return openStatus_; }

  int64_t length() const { return length_; }
  size_t recordLength() const { return recordLength_; }
  // The count as shown (rounded half to even) ...
  uint64_t shownCount() const { return roundedRecordCount(length_, recordLength_); }
  // ... and the records that are really there: only whole records are read.
  uint32_t wholeRecords() const { return wholeRecords_; }

  // Record n (1..wholeRecords()); nullptr when n is outside or the read
  // failed.  The bytes stay valid until the next read.
  const uint8_t* record(uint32_t n);

 private:
  machine::DosFile file_;
  machine::DosStatus openStatus_;
  int64_t length_ = 0;
  size_t recordLength_ = 1;
  uint32_t wholeRecords_ = 0;
  // Records are read through a window of whole records, so that a pass in
  // record order reads the file in large pieces.
  std::vector<uint8_t> window_;
  uint32_t windowFirst_ = 0;  // record number of the window's first record; 0 = empty
  uint32_t windowCount_ = 0;
};

}  // namespace rw::convert
