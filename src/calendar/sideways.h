// The sideways calendar for 8-pin dot-matrix printers: every character of
// the page becomes an 8 x 11 dot glyph, and the page is printed turned by
// 90 degrees, two text columns per print line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::calendar {

// Glyphs: 11 bytes each.  Seen on the printed page each byte is a column
// of eight dots (bit 7 the top dot); seen upright on the turned page byte 0
// is the bottom scan line of the character and bit 7 its leftmost dot.
inline constexpr const char* kGlyphFileName = "SIDEWAYS.DTA";
inline constexpr int kGlyphBytes = 11;
inline constexpr int kGlyphCount = 160;
inline constexpr int kFileGlyphs = 148;                       // glyphs 0..147 come from the file
inline constexpr size_t kGlyphFileBytes = kFileGlyphs * kGlyphBytes;  // 1628
inline constexpr size_t kGlyphFileMinimum = 1600;
inline constexpr int kFirstLineGlyph = 137;  // 137..158 draw lines that join their neighbours
inline constexpr int kLastLineGlyph = 158;

class GlyphTable {
 public:
  enum class Load { kLoaded, kMissing, kTooShort };

  // The bytes of SIDEWAYS.DTA, or nullopt when there is no such file.  A
  // file shorter than kGlyphFileMinimum loads nothing; a short file above
  // that leaves the missing glyph bytes zero; bytes past the file glyphs
  // are not read.  The built-in glyphs 148..159 are put in after the file.
  Load load(std::optional<std::string_view> fileBytes);
  // The table holds a loaded glyph set (the built-in glyph 159 ends in 14).
  bool loaded() const;
  void clear();
  // The glyph printed for a code page 437 character; 60 and 120 dots per
  // inch differ in the shading blocks.
  int glyphOf(unsigned char code, bool dpi120) const;
  const uint8_t* glyph(int g) const;  // kGlyphBytes bytes; g outside the table gives glyph 0

 private:
  std::array<uint8_t, kGlyphCount * kGlyphBytes> bytes_{};
};

// One print line pair of the sideways page: text columns z and z + 1
// (1-based) of rows lastRow down to 3, dots 7, 5, 3, 1 of each glyph byte
// in the first pass and 6, 4, 2, 0 in the second, which also carries the
// title glyph of row 2 column z at double width.  page[r - 1] is row r; a
// row or column past the page is blank.  dpi120 chooses ESC "L" (120 dots
// per inch), else ESC "K" (60).
std::string sidewaysStrip(const std::vector<std::string>& page, int lastRow, int z, bool dpi120,
                          const GlyphTable& glyphs, std::string_view lineEnd);

}  // namespace rw::calendar
