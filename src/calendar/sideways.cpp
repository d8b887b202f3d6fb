/*
 * Turns a text calendar page into the 8-pin bit-image lines of the sideways print.
 * GlyphTable::load fills 148 glyphs from the file bytes and adds twelve built-in ones. glyphOf
 * maps each page character to a glyph number. sidewaysStrip then walks two text columns from the
 * bottom row up, sending both as one bit-image line in two passes. A table that was only cleared,
 * or whose load failed, holds zero bytes and prints blank.
 */
#include "calendar/sideways.h"

#include <algorithm>
#include <cstring>

namespace rw::calendar {

namespace {

// Glyphs 148..159, which every table carries whatever the file holds: the
// shading and block pieces and the sharp s.
constexpr uint8_t kBuiltIn[kGlyphCount - kFileGlyphs][kGlyphBytes] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 8},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0},
    {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255},
    {31, 31, 31, 31, 31, 31, 31, 31, 31, 127, 0},
    {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 15},
    {0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 0},
    {0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 15},
    {0, 0, 0, 0, 0, 31, 31, 31, 31, 255, 0},
    {8, 8, 8, 8, 8, 255, 255, 255, 255, 255, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 16, 22, 17, 17, 18, 20, 18, 17, 17, 14},
};

// Code 225 maps here, and the last byte of this built-in glyph is what loaded() tests.
constexpr int kSharpS = 159;
// 159 * 11 + 10 = 1759: zero after clear(), and 14 only once load has copied the built-ins in.
constexpr size_t kLoadedMark = kSharpS * kGlyphBytes + kGlyphBytes - 1;

bool isLineGlyph(int g) { return g >= kFirstLineGlyph && g <= kLastLineGlyph; }

// Four dots of a glyph byte, every second one from bit 7 (odd pass) or from
// bit 6 (even pass), packed into the low nibble top dot first.
uint8_t alternateDots(uint8_t b, bool oddPass) {
  // Example: b = 0xB4 gives 0x0C in the odd pass (bits 7 and 5 set) and 0x06 in the even pass
  // (bits 4 and 2 set).
  uint8_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const int from = 7 - 2 * k - (oddPass ? 0 : 1);
    if (b & (1u << from)) out |= static_cast<uint8_t>(1u << (3 - k));
  }
  return out;
}

unsigned char charAt(const std::vector<std::string>& page, int row, int column) {
  // Rows and columns are 1-based; anything off the page reads as a blank, which glyphOf turns into
  // glyph 0.
  if (row < 1 || column < 1 || static_cast<size_t>(row) > page.size()) return ' ';
  const std::string& line = page[static_cast<size_t>(row) - 1];
  if (static_cast<size_t>(column) > line.size()) return ' ';
  return static_cast<unsigned char>(line[static_cast<size_t>(column) - 1]);
}

// The bit-image count is sixteen bits; no calendar comes near it, but a
// longer page is cut at the bottom rather than sending a wrong count.
constexpr int kMaxLastRow = (65535 - 28) / 14 + 2;

}  // namespace

GlyphTable::Load GlyphTable::load(std::optional<std::string_view> fileBytes) {
  // Cleared first, so a missing or too-short file leaves loaded() false.
  clear();
  if (!fileBytes) return Load::kMissing;
  if (fileBytes->size() < kGlyphFileMinimum) return Load::kTooShort;
  // At most 1628 bytes are copied; a 1610-byte file leaves the last 18 bytes of the file glyphs
  // zero.
  std::memcpy(bytes_.data(), fileBytes->data(), std::min(fileBytes->size(), kGlyphFileBytes));
  // Byte 1628 is where glyph 148 starts.
  std::memcpy(bytes_.data() + kGlyphFileBytes, kBuiltIn, sizeof kBuiltIn);
  return Load::kLoaded;
}

bool GlyphTable::loaded() const { return bytes_[kLoadedMark] == 14; }

void GlyphTable::clear() { bytes_.fill(0); }

int GlyphTable::glyphOf(unsigned char code, bool dpi120) const {
  // A plain offset: 'A' (65) becomes glyph 33, and 168 becomes 136, just before the line glyphs.
  if (code >= 32 && code <= 168) return code - 32;
  switch (code) {
    case 196: return 137;  // ─
    case 179: return 138;  // │
    case 192: return 139;  // └
    case 195: return 140;  // ├
    case 194: return 141;  // ┬
    case 218: return 142;  // ┌
    case 191: return 143;  // ┐
    case 217: return 144;  // ┘
    case 197: return 145;  // ┼
    case 180: return 146;  // ┤
    case 193: return 147;  // ┴
    case 244: return 148;
    case 245: return dpi120 ? 149 : 154;
    case 246: return 150;
    case 248: return dpi120 ? 152 : 156;
    case 249: return dpi120 ? 153 : 155;
    case 250: return 157;
    case 225: return kSharpS;
    // Any unmapped code prints as glyph 0, the blank of code 32.
    default: return 0;
  }
}

const uint8_t* GlyphTable::glyph(int g) const {
  if (g < 0 || g >= kGlyphCount) g = 0;
  return bytes_.data() + static_cast<size_t>(g) * kGlyphBytes;
}

std::string sidewaysStrip(const std::vector<std::string>& page, int lastRow, int z, bool dpi120,
                          const GlyphTable& glyphs, std::string_view lineEnd) {
  // Example: lastRow 10 gives rows 8 and count 8 * 14 + 28 = 140. Each row sends 11 glyph bytes
  // and 3 filler bytes.
  lastRow = std::clamp(lastRow, 2, kMaxLastRow);
  const int rows = lastRow - 2;  // lastRow down to 3
  const int count = rows * 14 + 28;
  std::string command = "       ";
  command += '\x1b';
  command += dpi120 ? 'L' : 'K';
  // The count goes low byte first: 140 is sent as 140, 0 and 300 as 44, 1.
  command += static_cast<char>(count % 256);
  command += static_cast<char>(count / 256);

  std::string out;
  out.reserve(2 * (command.size() + static_cast<size_t>(count) + 3 + lineEnd.size()));
  for (bool oddPass : {true, false}) {
    out += command;
    // The bottom row is sent first.
    for (int row = lastRow; row >= 3; --row) {
      const int left = glyphs.glyphOf(charAt(page, row, z), dpi120);
      const int right = glyphs.glyphOf(charAt(page, row, z + 1), dpi120);
      const uint8_t* a = glyphs.glyph(left);
      const uint8_t* b = glyphs.glyph(right);
      for (int i = 0; i < kGlyphBytes; ++i)
        out += static_cast<char>(alternateDots(a[i], oddPass) << 4 | alternateDots(b[i], oddPass));
      // Line glyphs run on through the gap to the next row, so the frame
      // stays unbroken; letters do not.
      const int last = kGlyphBytes - 1;
      // Example: a horizontal line glyph (137) on the left beside a letter gives a filler with
      // only the high nibble set.
      const uint8_t filler = static_cast<uint8_t>((isLineGlyph(left) ? alternateDots(a[last], oddPass) << 4 : 0) |
                                                  (isLineGlyph(right) ? alternateDots(b[last], oddPass) : 0));
      out.append(3, static_cast<char>(filler));
    }
    if (oddPass) {
      // 28 zero bytes make this pass exactly count bytes long.
      out.append(28, '\0');
      // ESC "3" n sets the line spacing to n/216 inch, so a line feed in lineEnd moves the paper
      // only 1/216 inch before the second pass.
      out += "\x1b" "3";
      out += '\x01';
    } else {
      // Only column z carries title, which spreadTitle arranges; its full eight dots are sent, not
      // split into nibbles.
      const int title = glyphs.glyphOf(charAt(page, 2, z), dpi120);
      const uint8_t* t = glyphs.glyph(title);
      // 11 bytes doubled plus 6 filler bytes make 28, matching the first pass.
      for (int i = 0; i < kGlyphBytes; ++i) out.append(2, static_cast<char>(t[i]));
      out.append(6, static_cast<char>(isLineGlyph(title) ? t[kGlyphBytes - 1] : 0));
      out += "\x1b" "3";
      // The advance after the pair is 22/216 inch.
      out += '\x16';
    }
    out += lineEnd;
  }
  return out;
}

}  // namespace rw::calendar
