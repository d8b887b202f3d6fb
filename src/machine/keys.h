// Keys as the PC keyboard BIOS gives them: a character byte, or an extended
// key (character 0 followed by a scan code).  Programs read them the way
// BASIC's INKEY$ returns them: "", one byte, or chr(0) + scan code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rw::machine {

namespace scan {
constexpr uint8_t kShiftTab = 15;
constexpr uint8_t kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20, kAltY = 21, kAltU = 22,
                  kAltI = 23, kAltO = 24, kAltP = 25;
constexpr uint8_t kAltA = 30, kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36,
                  kAltK = 37, kAltL = 38;
constexpr uint8_t kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47, kAltB = 48, kAltN = 49, kAltM = 50;
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
                  kF9 = 67, kF10 = 68;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kShiftF1 = 84;  // Shift-F1..F10 are 84..93
constexpr uint8_t kCtrlF1 = 94;   // Ctrl-F1..F10 are 94..103
constexpr uint8_t kCtrlF3 = 96;
constexpr uint8_t kAltF1 = 104;   // Alt-F1..F10 are 104..113
constexpr uint8_t kAltF2 = 105;
constexpr uint8_t kAltF10 = 113;
constexpr uint8_t kAlt1 = 120;    // Alt-1..Alt-9, Alt-0 are 120..129
constexpr uint8_t kAlt0 = 129;
constexpr uint8_t kAltMinus = 130;
constexpr uint8_t kAltEquals = 131;
}  // namespace scan

// Named control characters the programs compare with.
namespace ascii {
constexpr uint8_t kCtrlA = 1, kCtrlC = 3, kBackspace = 8, kTab = 9, kCtrlL = 12, kEnter = 13, kEsc = 27;
}

struct Key {
  uint8_t ch = 0;    // the character; 0 for an extended key
  uint8_t scan = 0;  // scan code of an extended key, else 0

  static Key character(uint8_t c) { return Key{c, 0}; }
  static Key extended(uint8_t s) { return Key{0, s}; }
  bool isExtended() const { return ch == 0 && scan != 0; }
  bool operator==(const Key&) const = default;

  // As INKEY$ returns it: one byte, or chr(0) + scan code.
  std::string inkey() const;
};

// Scan code of Alt + a letter or digit ('A'..'Z', 'a'..'z', '0'..'9', '-', '=');
// nullopt for other characters.
std::optional<uint8_t> altScanFor(char c);

// The letter or digit of an Alt scan code ('A'..'Z', '0'..'9', '-', '='), or 0.
char altCharOf(uint8_t scan);

// Names used in key scripts and test output: "Enter", "F10", "Alt-A",
// "Shift-Tab", "Ctrl-F3", "Up" ...  A printable character names itself.
std::string keyName(const Key& key);

// Reads a key name as keyName writes it (case-insensitive); nullopt when unknown.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace rw::machine
