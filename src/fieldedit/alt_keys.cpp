/*
 * Keeps the 38 Alt-key texts in memory and in a file of fixed-length records, record n holding
 * slot n. loadAltKeyMacros fills the slots from the file and rebuilds the file with empty slots
 * when it is too short. storeAltKeyMacro updates one slot in memory and then its record.
 * altKeySlot turns an extended scan code into a slot number, and altKeyTextToType turns that slot
 * into the text to type. Both functions that touch the file open it with the record length as the
 * random-access record size.
 */
#include "fieldedit/alt_keys.h"

#include <string_view>

#include "common/text.h"
#include "machine/keys.h"

namespace rw::fieldedit {
namespace {

// The file size below which loading treats the file as missing or damaged and rewrites every
// record.
constexpr uint32_t kFullFileBytes = common::kAltKeyFileBytes;

}  // namespace

// Each of the kAltKeySlots entries gets the same empty-slot text, which is the state the slots
// keep when loading fails.
std::array<std::string, kAltKeySlots> AltKeyMacros::emptySlots() {
  std::array<std::string, kAltKeySlots> slots;
  slots.fill(emptyAltKeySlot());
  return slots;
}

// Slots follow the keyboard rows, interleaving letters and digits: Q..P give 1..10, 1..4 give
// 11..14, A..L 15..23, 5..9 24..28, Z..M 29..35, and 0, minus, equals give 36..38.
int altKeySlot(uint8_t scanCode) {
  namespace scan = machine::scan;
  int code = scanCode;
  // The keyboard rows of the letters: Q..P, A..L, Z..M keep their codes.
  bool letter = (code >= scan::kAltQ && code <= scan::kAltP) || (code >= scan::kAltA && code <= scan::kAltL) ||
                (code >= scan::kAltZ && code <= scan::kAltM);
  // Alt-Q, scan 16, gives slot 1.
  if (letter) return code - 15;
  // The digits, minus and equals fill the gaps between the letter rows.
  if (code >= scan::kAlt1 && code <= scan::kAlt1 + 3) return code - 94 - 15;
  // Alt-5, scan 124, gives 124 - 85 - 15 = 24.
  if (code >= scan::kAlt1 + 4 && code <= scan::kAlt1 + 8) return code - 85 - 15;
  // Alt-minus, scan 130, gives 130 - 78 - 15 = 37, the slot the field editor treats specially.
  if (code >= scan::kAlt0 && code <= scan::kAltEquals) return code - 78 - 15;
  return 0;
}

std::string altKeyTextToType(const AltKeyMacros& macros, int slot) {
  if (slot < 1 || slot > kAltKeySlots) return {};
  // Trailing blanks go first, so blanks before the marker are kept: "Smith <" followed by padding
  // yields "Smith ".
  std::string text = common::trimRight(macros.slots[static_cast<size_t>(slot - 1)]);
  size_t end = text.find(kAltKeyEndMarker);
  if (end != std::string::npos) text.resize(end);
  return text;
}

bool loadAltKeyMacros(machine::DosFileSystem& dos, AltKeyMacros& macros) {
  // Emptied first, so every failed return below leaves all slots empty.
  macros.slots = AltKeyMacros::emptySlots();
  auto opened = dos.open(macros.fileName, machine::OpenMode::kRandom, kAltKeyRecord);
  if (!opened.ok()) return false;
  machine::DosFile& file = opened.value;

  auto size = file.size();
  if (!size.ok()) return false;
  if (size.value < static_cast<int64_t>(kFullFileBytes)) {
    // Missing or damaged: start again with every slot empty.
    const std::string empty = altKeyRecord(emptyAltKeySlot());
    // Records are numbered from 1.
    for (uint32_t n = 1; n <= kAltKeySlots; ++n)
      if (!file.writeRecord(n, empty.data()).ok()) return false;
  }

  std::array<std::string, kAltKeySlots> slots;
  std::string record(kAltKeyRecord, ' ');
  for (uint32_t n = 1; n <= kAltKeySlots; ++n) {
    auto got = file.readRecord(n, record.data());
    // A short read counts as failure just like an error.
    if (!got.ok() || got.value != kAltKeyRecord) return false;
    slots[n - 1] = std::string(common::altKeyRecordText(record));
  }
  if (!file.close().ok()) return false;
  // Assigned only after a successful close, so a failed close also leaves the slots empty.
  macros.slots = std::move(slots);
  return true;
}

bool storeAltKeyMacro(machine::DosFileSystem& dos, AltKeyMacros& macros, int slot, const std::string& text) {
  if (slot < 1 || slot > kAltKeySlots) return false;
  // Memory changes before the file is opened, so the text is usable even when the write fails.
  std::string slotText = common::fitText(text, kAltKeyText);
  macros.slots[static_cast<size_t>(slot - 1)] = slotText;

  auto opened = dos.open(macros.fileName, machine::OpenMode::kRandom, kAltKeyRecord);
  if (!opened.ok()) return false;
  const std::string record = altKeyRecord(slotText);
  // Only record `slot` is rewritten; the other records are untouched.
  if (!opened.value.writeRecord(static_cast<uint32_t>(slot), record.data()).ok()) return false;
  return opened.value.close().ok();
}

}  // namespace rw::fieldedit
