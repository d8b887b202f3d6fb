/*
 * Converts between code page 437 bytes and Unicode, and between whole cp437 strings and UTF-8.
 * Bytes map forward through two glyph tables plus the ASCII range and byte 127. The reverse
 * direction uses a hash map built once from the same tables, with a few look-alike code points
 * added. The whole-text converters sit on a one-character UTF-8 encoder and decoder. They keep
 * line breaks, and in the UTF-8 direction all control code points, as raw bytes, and replace what
 * cannot be converted with '?'.
 */
#include "machine/cp437.h"

#include <array>
#include <unordered_map>

namespace rw::machine {
namespace {

// Glyphs of bytes 0..31, 127 and 128..255 as the PC's character generator draws them.
constexpr std::array<char32_t, 32> kLow = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Indexed by byte minus 128, so byte 0x80 is entry 0.
constexpr std::array<char32_t, 128> kHigh = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

// Built once, on the first call, and never deleted.
const std::unordered_map<char32_t, uint8_t>& reverseTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<char32_t, uint8_t>;
    // Starts at 1 because byte 0 shares its blank glyph with the space, which already maps to 32
    // through the ASCII path in unicodeToCp437. Entries written later overwrite earlier ones, so
    // for a glyph listed twice the last write wins.
    for (int b = 1; b < 32; ++b) (*t)[kLow[b]] = static_cast<uint8_t>(b);
    for (int b = 0; b < 128; ++b) (*t)[kHigh[b]] = static_cast<uint8_t>(128 + b);
    (*t)[U'\u2302'] = 127;
    // Look-alikes people type for the Greek-looking letters of the PC set.
    (*t)[U'\u03B2'] = 0xE1;  // beta for sharp s
    (*t)[U'\u03BC'] = 0xE6;  // mu for micro
    (*t)[U'\u2126'] = 0xEA;  // ohm for omega
    (*t)[U'\u2205'] = 0xED;  // empty set for phi
    (*t)[U'\u2208'] = 0xEE;  // element of for epsilon
    return t;
  }();
  return *table;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t byte) {
  // Only control bytes, 127 and the high half go through tables; bytes 32 to 126 are their own
  // code points.
  if (byte < 32) return kLow[byte];
  if (byte == 127) return U'\u2302';
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

std::optional<uint8_t> unicodeToCp437(char32_t cp) {
  // Printable ASCII is its own byte; everything else must be found in the table, so a control code
  // point that is not a glyph gives nullopt here.
  if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
  const auto& t = reverseTable();
  auto it = t.find(cp);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

// Example: U+00E9 is below 0x800, so it becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The lead byte fixes the length and supplies its low bits; each continuation byte must match
// 10xxxxxx and adds six bits. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
int decodeUtf8(std::string_view in, char32_t& cp) {
  if (in.empty()) return 0;
  auto b0 = static_cast<uint8_t>(in[0]);
  int len;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    // A cut-off sequence reports 0 (more bytes needed) rather than -1, so a caller reading in
    // pieces can wait for the rest.
    if (static_cast<size_t>(i) >= in.size()) return 0;
    auto b = static_cast<uint8_t>(in[i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

std::string cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<uint8_t>(c);
    // Line breaks stay raw; every other control byte becomes its visible glyph, so a dump keeps
    // its lines yet shows the symbols.
    if (b == '\n' || b == '\r') {
      out.push_back(c);
    } else {
      appendUtf8(out, cp437ToUnicode(b));
    }
  }
  return out;
}

std::string utf8ToCp437(std::string_view utf8, bool* lossy) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    int n = decodeUtf8(utf8.substr(i), cp);
    // Each malformed or cut-off byte costs one '?'. A three-byte character cut to two gives '?'
    // for the lead and another '?' for the stray continuation byte.
    if (n <= 0) {
      out.push_back('?');
      if (lossy) *lossy = true;
      ++i;
      continue;
    }
    i += static_cast<size_t>(n);
    // Control code points pass through as bytes, so line breaks written by cp437ToUtf8 come back
    // unchanged. The glyph forms of control bytes come back through the reverse table instead.
    if (cp < 32 || cp == 127) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    auto b = unicodeToCp437(cp);
    if (!b) {
      out.push_back('?');
      if (lossy) *lossy = true;
    } else {
      out.push_back(static_cast<char>(*b));
    }
  }
  return out;
}

}  // namespace rw::machine
