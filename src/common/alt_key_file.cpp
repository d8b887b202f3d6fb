/*
 * Builds and reads the fixed 81-byte records of ALTKEYS.DT5, placing each field by its offset and
 * width.
 */
#include "common/alt_key_file.h"

#include "common/text.h"

namespace rw::common {
namespace {

struct Field {
  size_t offset;
  size_t width;
};
constexpr Field kTextField{0, kAltKeyText};
constexpr Field kStarField{78, 1};
constexpr Field kLineEndField{79, 2};
// The fields must end exactly at the record length.
static_assert(kLineEndField.offset + kLineEndField.width == kAltKeyRecord);

void putField(std::string& record, Field f, std::string_view value) {
  // fitText cuts or pads to the field width, so replace never changes the record length.
  record.replace(f.offset, f.width, fitText(value, f.width));
}

}  // namespace

std::string emptyAltKeySlot() { return fitText(std::string(1, kAltKeyEndMarker), kAltKeyText); }

std::string altKeyRecord(std::string_view slotText) {
  // Starts all blank, so any byte no field covers stays a blank.
  std::string record(kAltKeyRecord, ' ');
  putField(record, kTextField, slotText);
  putField(record, kStarField, "*");
  putField(record, kLineEndField, "\r\n");
  return record;
}

std::string_view altKeyRecordText(std::string_view record) {
  return record.substr(kTextField.offset, kTextField.width);
}

}  // namespace rw::common
