// ALTKEYS.DT5, the file of the 38 stored texts typed with one Alt key: its
// record layout, shared by the programs that read it and the converter that
// writes it from the previous version's file.
//
// 38 records of 81 bytes: the text and its end marker "<", blank-padded to
// 78 bytes, then "*", CR, LF.  An empty slot is "<" and 77 blanks.  A text
// of 78 characters fills the field and has no end marker; it types whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rw::common {

constexpr int kAltKeySlots = 38;
constexpr size_t kAltKeyRecord = 81;
constexpr size_t kAltKeyText = 78;
constexpr char kAltKeyEndMarker = '<';
constexpr const char* kAltKeyFileName = "ALTKEYS.DT5";
// A file this long holds every record whole.
constexpr size_t kAltKeyFileBytes = kAltKeySlots * kAltKeyRecord;

// The 78 characters of an empty slot: "<" and 77 blanks.
std::string emptyAltKeySlot();

// The 81-byte record of a slot's text (cut or blank-padded to 78).
std::string altKeyRecord(std::string_view slotText);

// The 78-character text field of a record.
std::string_view altKeyRecordText(std::string_view record);

}  // namespace rw::common
