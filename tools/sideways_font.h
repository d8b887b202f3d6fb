// The glyph table of the sideways calendar from a bitmap console font:
// reading a PSF1 or PSF2 font with its Unicode table, and fitting its glyphs
// into the table.  Shared by tools/mksideways and its fuzz target.
//
// Fitting a taller font into 11 rows: the 11 rows kept end at the deepest
// descender of g j p q y, so the baseline and everything on or below it
// stays as drawn.  A glyph that reaches above those rows (accented capitals,
// and accents on small letters in a 13-row font) gives up rows one at a
// time, each time the first of these that it has: a blank row under another
// blank row (a wide gap under an accent), then the topmost row that repeats
// the row below it (a doubled stroke), else its top ink row.  Every row
// given up lets the part above it move down by one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/cp437.h"

namespace rw::sideways_font {

constexpr int kRows = 11;
constexpr int kFontGlyphs = 137;  // code page 437 codes 32..168
constexpr int kTableGlyphs = 148;

struct Font {
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // height rows each, bit 7 leftmost
  std::map<char32_t, size_t> byCodePoint;    // first glyph that lists the code point
};

inline uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Reads the glyph bitmaps (first byte of each row) and the Unicode table;
// sequences of several code points are skipped.
inline std::optional<Font> readFont(const std::string& b, std::string& why) {
  Font f;
  size_t count = 0, rowBytes = 1, glyphSize = 0, at = 0;
  bool psf2 = false, hasTable = false;
  if (b.size() >= 4 && static_cast<uint8_t>(b[0]) == 0x36 && static_cast<uint8_t>(b[1]) == 0x04) {
    const uint8_t mode = static_cast<uint8_t>(b[2]);
    f.width = 8;
    f.height = static_cast<uint8_t>(b[3]);
    count = (mode & 1) ? 512 : 256;
    hasTable = (mode & 6) != 0;
    glyphSize = static_cast<size_t>(f.height);
    at = 4;
  } else if (b.size() >= 32 && le32(b, 0) == 0x864ab572u) {
    psf2 = true;
    at = le32(b, 8);
    hasTable = (le32(b, 12) & 1) != 0;
    count = le32(b, 16);
    glyphSize = le32(b, 20);
    f.height = static_cast<int>(le32(b, 24));
    f.width = static_cast<int>(le32(b, 28));
    rowBytes = (static_cast<size_t>(f.width) + 7) / 8;
    if (f.width < 1 || f.height < 1 || f.height > 64 || glyphSize != rowBytes * static_cast<size_t>(f.height) ||
        count > 65536) {
      why = "unusable PSF2 header";
      return std::nullopt;
    }
  } else {
    why = "not a PSF1 or PSF2 font";
    return std::nullopt;
  }
  if (f.width > 8) {
    why = "the font is wider than 8 dots";
    return std::nullopt;
  }
  if (!hasTable) {
    why = "the font has no Unicode table";
    return std::nullopt;
  }
  if (at + count * glyphSize > b.size()) {
    why = "the font file is cut short";
    return std::nullopt;
  }
  for (size_t g = 0; g < count; ++g) {
    std::vector<uint8_t> rows;
    for (int r = 0; r < f.height; ++r) rows.push_back(static_cast<uint8_t>(b[at + g * glyphSize + static_cast<size_t>(r) * rowBytes]));
    f.glyphs.push_back(rows);
  }
  at += count * glyphSize;
  for (size_t g = 0; g < count && at < b.size(); ++g) {
    bool sequences = false;
    if (!psf2) {
      while (at + 1 < b.size()) {
        const char32_t u = static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
        at += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) sequences = true;
        else if (!sequences) f.byCodePoint.emplace(u, g);
      }
    } else {
      while (at < b.size()) {
        const uint8_t lead = static_cast<uint8_t>(b[at]);
        if (lead == 0xFF) {
          ++at;
          break;
        }
        if (lead == 0xFE) {
          sequences = true;
          ++at;
          continue;
        }
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t u = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        ++at;
        for (int k = 0; k < extra && at < b.size(); ++k, ++at) u = u << 6 | (static_cast<uint8_t>(b[at]) & 0x3Fu);
        if (!sequences) f.byCodePoint.emplace(u, g);
      }
    }
  }
  return f;
}

// The lowest ink row of any of `letters`, else the font's last row: with
// "gjpqy" the deepest descender, with "H" the baseline.
inline int lowestInk(const Font& f, const std::u32string& letters) {
  int bottom = -1;
  for (char32_t c : letters) {
    const auto it = f.byCodePoint.find(c);
    if (it == f.byCodePoint.end()) continue;
    const auto& rows = f.glyphs[it->second];
    for (int r = f.height - 1; r >= 0; --r)
      if (rows[static_cast<size_t>(r)]) {
        bottom = std::max(bottom, r);
        break;
      }
  }
  return bottom < 0 ? f.height - 1 : bottom;
}

inline std::vector<uint8_t> fitGlyph(std::vector<uint8_t> rows, int baseline, int bottom) {
  rows.resize(static_cast<size_t>(bottom) + 1);  // below the deepest descender: nothing kept
  auto firstInk = [&] {
    for (size_t r = 0; r < rows.size(); ++r)
      if (rows[r]) return static_cast<int>(r);
    return static_cast<int>(rows.size());
  };
  while (static_cast<int>(rows.size()) > kRows && firstInk() < static_cast<int>(rows.size()) - kRows) {
    const size_t top = static_cast<size_t>(firstInk());
    size_t drop = top;
    bool found = false;
    // Only rows above the baseline go, so the glyph keeps its footing.
    const size_t limit = static_cast<size_t>(std::max(baseline, 0));
    for (size_t r = top; r + 1 <= limit && !found; ++r)
      if (rows[r] == 0 && rows[r + 1] == 0) drop = r, found = true;
    for (size_t r = top; r + 1 <= limit && !found; ++r)
      if (rows[r] == rows[r + 1]) drop = r, found = true;
    rows.erase(rows.begin() + static_cast<long>(drop));
  }
  std::vector<uint8_t> bytes(kRows, 0);
  for (int i = 0; i < kRows; ++i) {
    const int r = static_cast<int>(rows.size()) - 1 - i;
    if (r >= 0) bytes[static_cast<size_t>(i)] = rows[static_cast<size_t>(r)];
  }
  return bytes;
}

// Frame pieces: the vertical stroke is dot 4 from the left (bit 3) in the
// bytes it crosses, the horizontal stroke fills the middle byte, so pieces
// meet beside and above each other.  These dots are where the built-in
// block glyphs of the printer routine put their strokes too.
inline std::vector<uint8_t> lineGlyph(bool up, bool down, bool left, bool right) {
  constexpr uint8_t kVertical = 0x08;
  constexpr int kMiddle = kRows / 2;
  std::vector<uint8_t> bytes(kRows, 0);
  for (int i = 0; i < kRows; ++i)
    if ((up && i >= kMiddle) || (down && i <= kMiddle)) bytes[static_cast<size_t>(i)] |= kVertical;
  if (left) bytes[kMiddle] |= 0xF8;
  if (right) bytes[kMiddle] |= 0x0F;
  return bytes;
}

inline std::string buildTable(const Font& f, std::vector<std::string>& notes) {
  std::string table;
  const int bottom = lowestInk(f, U"gjpqy");
  const int baseline = std::min(lowestInk(f, U"H"), bottom);
  for (int code = 32; code < 32 + kFontGlyphs; ++code) {
    const char32_t u = rw::machine::cp437ToUnicode(static_cast<uint8_t>(code));
    const auto it = f.byCodePoint.find(u);
    std::vector<uint8_t> bytes(kRows, 0);
    if (it == f.byCodePoint.end()) {
      char note[64];
      std::snprintf(note, sizeof note, "code %d (U+%04X) is not in the font: blank", code, static_cast<unsigned>(u));
      notes.push_back(note);
    } else {
      bytes = fitGlyph(f.glyphs[it->second], baseline, bottom);
    }
    table.append(bytes.begin(), bytes.end());
  }
  //                               up     down   left   right
  const bool arms[11][4] = {{false, false, true, true},   // ─
                            {true, true, false, false},   // │
                            {true, false, false, true},   // └
                            {true, true, false, true},    // ├
                            {false, true, true, true},    // ┬
                            {false, true, false, true},   // ┌
                            {false, true, true, false},   // ┐
                            {true, false, true, false},   // ┘
                            {true, true, true, true},     // ┼
                            {true, true, true, false},    // ┤
                            {true, false, true, true}};   // ┴
  for (const auto& a : arms) {
    const auto bytes = lineGlyph(a[0], a[1], a[2], a[3]);
    table.append(bytes.begin(), bytes.end());
  }
  return table;
}

}  // namespace rw::sideways_font
