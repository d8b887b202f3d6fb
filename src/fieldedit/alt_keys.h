// The 38 stored texts typed with one Alt key, held in memory while a
// program runs and kept in ALTKEYS.DT5 in the data directory (its layout:
// common/alt_key_file.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/alt_key_file.h"
#include "machine/dosfs.h"

namespace rw::fieldedit {

using common::altKeyRecord;
using common::emptyAltKeySlot;
using common::kAltKeyEndMarker;
using common::kAltKeyFileName;
using common::kAltKeyRecord;
using common::kAltKeySlots;
using common::kAltKeyText;

struct AltKeyMacros {
  // The file, as a DOS name (data directory + "ALTKEYS.DT5").
  std::string fileName = kAltKeyFileName;
  // Slot n (1-based) at index n - 1: 78 characters, the text ended by "<".
  // Slots start empty ("<" and 77 blanks) until the file is loaded.
  std::array<std::string, kAltKeySlots> slots = emptySlots();

  static std::array<std::string, kAltKeySlots> emptySlots();
};

// Slot of a key, after the field editor's mapping of the Alt-digit keys
// (Alt-1..Alt-4 become 26..29, Alt-5..Alt-9 39..43, Alt-0, Alt-minus and
// Alt-equals 51..53): key code - 15.  Takes the scan code of an extended
// key (Alt-Q = 16 ... Alt-equals = 131).  Only the 38 keys that own a slot
// (Alt with a letter, a digit, minus or equals) give one; every other scan
// code gives 0, so Alt with a bracket or a semicolon types nothing.
int altKeySlot(uint8_t scanCode);

// What slot n types: its characters, trailing blanks removed, up to the
// first "<".  Empty for an empty slot or a slot number outside 1..38.
std::string altKeyTextToType(const AltKeyMacros& macros, int slot);

// Opens the file (creating it when missing); when it holds fewer than 38
// whole records (at most 3077 bytes) writes 38 empty slots over it, a
// longer file being left as it is; then reads records 1 to 38 into the
// slots.  Returns false when the file cannot be made or read; the slots are
// then all empty, so the Alt keys type nothing.
bool loadAltKeyMacros(machine::DosFileSystem& dos, AltKeyMacros& macros);

// Stores `text` (already ended by "<" by the caller) in slot n (1..38): the
// memory slot and record n of the file receive it cut or blank-padded to 78
// characters.  The memory slot is set even when the file cannot be
// written, so the text can be used until the program ends; returns false
// then, or for a slot number outside 1..38 (nothing changes).
bool storeAltKeyMacro(machine::DosFileSystem& dos, AltKeyMacros& macros, int slot, const std::string& text);

}  // namespace rw::fieldedit
