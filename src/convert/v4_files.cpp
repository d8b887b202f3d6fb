/*
 * Reads the record files of a version 4 data set: it turns two-character record pointers into
 * record numbers and back, recognises person records kept free under a placeholder name, rounds
 * record counts half to even, and fetches fixed-length records by number. `V4DataFile::open` fixes
 * the record length and the count of whole records, and `record` then serves records from a
 * buffered window of consecutive records. It reloads the window from disk only when the wanted
 * record lies outside it.
 */
#include "convert/v4_files.h"

#include <algorithm>

#include "common/text.h"

namespace rw::convert {

namespace {

// Each pointer character carries one base-222 digit, offset by the first printable code.
constexpr uint32_t kPointerBase = 222;
constexpr uint8_t kFirstPrintable = 32;
// About 64 KB of records per read.
constexpr size_t kWindowBytes = 64 * 1024;

// An empty view counts as blank.
bool allBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

// For example "!#" gives (33 - 32) x 222 + (35 - 32) = 225. A control character in either byte
// marks the pointer as damaged and leaves `value` at 0.
V4Pointer decodePointer(std::string_view two) {
  V4Pointer p;
  const auto c1 = static_cast<uint8_t>(two[0]);
  const auto c2 = static_cast<uint8_t>(two[1]);
  if (c1 == ' ' && c2 == ' ') return p;
  p.blank = false;
  if (c1 < kFirstPrintable || c2 < kFirstPrintable) {
    p.damaged = true;
    return p;
  }
  p.value = (uint32_t{c1} - kFirstPrintable) * kPointerBase + (uint32_t{c2} - kFirstPrintable);
  return p;
}

// The inverse of `decodePointer`: 225 gives codes 32 + 1 and 32 + 3, that is "!#".
std::string encodePointer(uint32_t n) {
  if (n == 0) return "  ";
  return {static_cast<char>(kFirstPrintable + n / kPointerBase), static_cast<char>(kFirstPrintable + n % kPointerBase)};
}

// The name is upper-cased before the comparison, so "*unknown" also matches. It must equal
// "*UNKNOWN" padded to the name field's width, and the parents' marriage, the first note line,
// dates 1 and 3, the id number and the 25-character text must all be blank.
bool isUnusedPlaceholder(const uint8_t* person) {
  static const std::string kPlaceholder = common::fitText("*UNKNOWN", V4Person::name.width);
  if (common::upperAscii(V4Person::name.view(person)) != kPlaceholder) return false;
  return V4Person::parentsMarriage.get(person).blank && V4Person::noteLine(1).get(person).blank &&
         allBlank(V4Person::date(1).view(person)) && allBlank(V4Person::date(3).view(person)) &&
         allBlank(V4Person::idNumber.view(person)) && allBlank(V4Person::text25.view(person));
}

// Worked examples with 230-byte records: 345 bytes leave a rest of 115, exactly half a record, on
// an odd count of 1, so the result is 2. 575 bytes leave the same half on an even count of 2, so
// it stays 2.
uint64_t roundedRecordCount(int64_t fileLength, size_t recordLength) {
  if (fileLength <= 0 || recordLength == 0) return 0;
  const auto length = static_cast<uint64_t>(fileLength);
  uint64_t count = length / recordLength;
  const uint64_t twiceRest = 2 * (length % recordLength);
  if (twiceRest > recordLength || (twiceRest == recordLength && count % 2 == 1)) ++count;
  return count;
}

// Every member is reset first, so reopening leaves no stale window or length behind after a
// failure. A trailing partial record is dropped from `wholeRecords_`.
void V4DataFile::open(machine::DosFileSystem& dos, const std::string& dosName, size_t recordLength) {
  recordLength_ = recordLength;
  length_ = 0;
  wholeRecords_ = 0;
  windowFirst_ = windowCount_ = 0;
  file_ = {};
  auto opened = dos.open(dosName, machine::OpenMode::kInput, static_cast<uint32_t>(recordLength));
  openStatus_ = opened.status;
  if (!opened.ok()) return;
  // Only files: a device (NUL, a printer port) holds no records.
  if (opened.value.isDevice()) {
    opened.value.close();
    openStatus_ = machine::DosStatus::failure(machine::DosError::kAccessDenied, dosName);
    return;
  }
  file_ = std::move(opened.value);
  const auto size = file_.size();
  if (!size.ok()) {
    openStatus_ = size.status;
    file_.close();
    return;
  }
  length_ = size.value;
  const uint64_t whole = static_cast<uint64_t>(length_) / recordLength_;
  // Record numbers are 32-bit throughout the version 5 files.
  wholeRecords_ = static_cast<uint32_t>(std::min<uint64_t>(whole, UINT32_MAX));
}

// A 230-byte record gives 65536 / 230 = 284 records per window, fewer near the end of the file.
// `windowFirst_` is cleared before the seek, so a failed seek or read leaves the window empty. A
// short read keeps only the whole records it got, in `windowCount_`.
const uint8_t* V4DataFile::record(uint32_t n) {
  if (n < 1 || n > wholeRecords_ || !file_.isOpen()) return nullptr;
  if (windowFirst_ == 0 || n < windowFirst_ || n >= windowFirst_ + windowCount_) {
    const uint32_t perWindow = static_cast<uint32_t>(std::max<size_t>(1, kWindowBytes / recordLength_));
    const uint32_t count = std::min(perWindow, wholeRecords_ - n + 1);
    window_.resize(static_cast<size_t>(count) * recordLength_);
    windowFirst_ = 0;
    if (!file_.seek(static_cast<int64_t>(n - 1) * static_cast<int64_t>(recordLength_)).ok()) return nullptr;
    const auto got = file_.read(window_.data(), window_.size());
    if (!got.ok() || got.value < recordLength_) return nullptr;
    windowFirst_ = n;
    windowCount_ = static_cast<uint32_t>(got.value / recordLength_);
  }
  return window_.data() + static_cast<size_t>(n - windowFirst_) * recordLength_;
}

}  // namespace rw::convert
