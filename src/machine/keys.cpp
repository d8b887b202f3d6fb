/*
 * Converts between PC keys and the forms the rest of the program uses: INKEY$ bytes, Alt scan
 * codes and their letters, and the text names of key scripts. Alt scan codes come from the three
 * keyboard-row strings: a letter's index in its row plus that row's first code gives its scan
 * code, and altScanFor and altCharOf walk the same strings in opposite directions. keyName tries
 * the named table, then printable bytes, function-key ranges and Alt keys, and falls back to
 * numeric Chr- and Scan- names; keyFromName reads every one of these forms back.
 */
#include "machine/keys.h"

#include <array>
#include <cctype>
#include <utility>

namespace rw::machine {
namespace {

// Letters in the order of their Alt scan codes on the keyboard rows.
constexpr std::string_view kRowQ = "QWERTYUIOP";  // 16..25
constexpr std::string_view kRowA = "ASDFGHJKL";   // 30..38
constexpr std::string_view kRowZ = "ZXCVBNM";     // 44..50

// Both keyName and keyFromName search this table before any other rule, so a key listed here is
// always written and read by this name: byte 9 is "Tab", never "Chr-9".
struct Named {
  std::string_view name;
  Key key;
};

// Built once, on the first call, and shared after that; the 21 in the type is the number of
// entries below.
const std::array<Named, 21>& namedKeys() {
  static const std::array<Named, 21> table = {{
      {"Enter", Key::character(ascii::kEnter)},
      {"Esc", Key::character(ascii::kEsc)},
      {"Tab", Key::character(ascii::kTab)},
      {"Backspace", Key::character(ascii::kBackspace)},
      {"Space", Key::character(' ')},
      {"Ctrl-A", Key::character(ascii::kCtrlA)},
      {"Ctrl-C", Key::character(ascii::kCtrlC)},
      {"Ctrl-L", Key::character(ascii::kCtrlL)},
      {"Shift-Tab", Key::extended(scan::kShiftTab)},
      {"Up", Key::extended(scan::kUp)},
      {"Down", Key::extended(scan::kDown)},
      {"Left", Key::extended(scan::kLeft)},
      {"Right", Key::extended(scan::kRight)},
      {"Home", Key::extended(scan::kHome)},
      {"End", Key::extended(scan::kEnd)},
      {"PgUp", Key::extended(scan::kPgUp)},
      {"PgDn", Key::extended(scan::kPgDn)},
      {"Ins", Key::extended(scan::kIns)},
      {"Del", Key::extended(scan::kDel)},
      {"Alt-Minus", Key::extended(scan::kAltMinus)},
      {"Alt-Equals", Key::extended(scan::kAltEquals)},
  }};
  return table;
}

// Casting to unsigned char keeps toupper defined for bytes above 127.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string Key::inkey() const {
  // The braced form keeps the leading NUL inside the string; F1 (scan 59) gives the two bytes 0
  // and 59.
  if (isExtended()) return std::string{'\0', static_cast<char>(scan)};
  return std::string(1, static_cast<char>(ch));
}

// Upper-cases first, so 'e' becomes 'E', which sits at index 2 of kRowQ and gives 16 + 2 = 18,
// Alt-E.
std::optional<uint8_t> altScanFor(char c) {
  char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (auto p = kRowQ.find(u); p != std::string_view::npos) return static_cast<uint8_t>(16 + p);
  if (auto p = kRowA.find(u); p != std::string_view::npos) return static_cast<uint8_t>(30 + p);
  if (auto p = kRowZ.find(u); p != std::string_view::npos) return static_cast<uint8_t>(44 + p);
  // Alt-0 comes after Alt-9, so '0' is handled apart from '1'..'9'.
  if (u >= '1' && u <= '9') return static_cast<uint8_t>(scan::kAlt1 + (u - '1'));
  if (u == '0') return scan::kAlt0;
  if (u == '-') return scan::kAltMinus;
  if (u == '=') return scan::kAltEquals;
  return std::nullopt;
}

char altCharOf(uint8_t s) {
  if (s >= 16 && s <= 25) return kRowQ[s - 16];
  if (s >= 30 && s <= 38) return kRowA[s - 30];
  if (s >= 44 && s <= 50) return kRowZ[s - 44];
  // kAlt1 up to just below kAlt0 covers Alt-1..Alt-9: 122 gives '3'.
  if (s >= scan::kAlt1 && s < scan::kAlt0) return static_cast<char>('1' + (s - scan::kAlt1));
  if (s == scan::kAlt0) return '0';
  if (s == scan::kAltMinus) return '-';
  if (s == scan::kAltEquals) return '=';
  // keyName treats 0 as "not an Alt key".
  return 0;
}

std::string keyName(const Key& key) {
  for (const auto& n : namedKeys())
    if (n.key == key) return std::string(n.name);
  if (!key.isExtended()) {
    // Space (32) has already been named "Space" by the table; other control bytes and bytes from
    // 127 up get numbers, so 200 becomes "Chr-200".
    if (key.ch >= 33 && key.ch < 127) return std::string(1, static_cast<char>(key.ch));
    return "Chr-" + std::to_string(key.ch);
  }
  uint8_t s = key.scan;
  // Each row holds ten codes: 68 is "F10", and 96 is "Ctrl-F3".
  if (s >= scan::kF1 && s <= scan::kF10) return "F" + std::to_string(s - scan::kF1 + 1);
  if (s >= scan::kShiftF1 && s < scan::kShiftF1 + 10) return "Shift-F" + std::to_string(s - scan::kShiftF1 + 1);
  if (s >= scan::kCtrlF1 && s < scan::kCtrlF1 + 10) return "Ctrl-F" + std::to_string(s - scan::kCtrlF1 + 1);
  if (s >= scan::kAltF1 && s < scan::kAltF1 + 10) return "Alt-F" + std::to_string(s - scan::kAltF1 + 1);
  if (char c = altCharOf(s)) return std::string("Alt-") + c;
  return "Scan-" + std::to_string(s);
}

std::optional<Key> keyFromName(std::string_view name) {
  for (const auto& n : namedKeys())
    if (equalsIgnoreCase(n.name, name)) return n.key;
  // Any single character names its own byte, so "A" is the character A and never Alt-A.
  if (name.size() == 1) return Key::character(static_cast<uint8_t>(name[0]));
  // The number after `prefix`, -1 when there is none; every number named
  // here is below 1000, so more digits than that (F9999999999) are no key.
  auto numberAfter = [&](std::string_view prefix) -> int {
    // At least one character must follow the prefix, so "F" alone gives -1.
    if (name.size() <= prefix.size() || !equalsIgnoreCase(name.substr(0, prefix.size()), prefix)) return -1;
    std::string_view digits = name.substr(prefix.size());
    if (digits.size() > 3) return -1;
    int v = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  struct FKeys {
    std::string_view prefix;
    uint8_t base;
  };
  for (auto [prefix, base] : {FKeys{"Shift-F", scan::kShiftF1}, FKeys{"Ctrl-F", scan::kCtrlF1},
                              FKeys{"Alt-F", scan::kAltF1}, FKeys{"F", scan::kF1}}) {
    int n = numberAfter(prefix);
    // "ctrl-f3" matches Ctrl-F with 3, giving 94 + 2 = 96. "F11" or "F0" are outside 1..10 and
    // fall through to the rules below.
    if (n >= 1 && n <= 10) return Key::extended(static_cast<uint8_t>(base + n - 1));
  }
  // Chr-0 is accepted, but Scan- starts at 1 because an extended key with scan code 0 would fail
  // isExtended.
  if (int n = numberAfter("Chr-"); n >= 0 && n <= 255) return Key::character(static_cast<uint8_t>(n));
  if (int n = numberAfter("Scan-"); n >= 1 && n <= 255) return Key::extended(static_cast<uint8_t>(n));
  // "Alt-F" reaches this rule, because numberAfter needs a digit after "Alt-F", and it becomes the
  // letter key Alt-F (scan 33).
  if (name.size() == 5 && equalsIgnoreCase(name.substr(0, 4), "Alt-"))
    if (auto s = altScanFor(name[4])) return Key::extended(*s);
  return std::nullopt;
}

}  // namespace rw::machine
