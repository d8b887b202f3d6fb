#include "calendar/sideways.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rw::calendar {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A glyph file whose glyphs are all blank except those set.
struct GlyphFile {
  std::string bytes = std::string(kGlyphFileBytes, '\0');
  GlyphFile& set(int glyph, const Bytes& b) {
    for (size_t i = 0; i < b.size(); ++i) bytes[static_cast<size_t>(glyph) * kGlyphBytes + i] = static_cast<char>(b[i]);
    return *this;
  }
  GlyphTable table() const {
    GlyphTable t;
    EXPECT_EQ(t.load(bytes), GlyphTable::Load::kLoaded);
    return t;
  }
};

int glyphOfChar(unsigned char c) { return c - 32; }

// A and B are mirror images, so a swapped column, pass or dot order changes
// the bytes.  Their dots, odd pass (bits 7 5 3 1) / even pass (6 4 2 0):
//   A: 80 40 20 10 08 04 02 01 F0 0F AA -> 8 0 4 0 2 0 1 0 C 3 F / 0 8 0 4 0 2 0 1 C 3 0
//   B: AA 0F F0 01 02 04 08 10 20 40 80 -> F 3 C 0 1 0 2 0 4 0 8 / 0 3 C 1 0 2 0 4 0 8 0
const Bytes kA = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0xF0, 0x0F, 0xAA};
const Bytes kB = {0xAA, 0x0F, 0xF0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
const Bytes kT = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

TEST(SidewaysStrip, TwoRowsAt120DotsPerInch) {
  const GlyphTable glyphs = GlyphFile().set(glyphOfChar('A'), kA).set(glyphOfChar('B'), kB).set(glyphOfChar('T'), kT).table();
  const std::vector<std::string> page = {"", "T", "AB", "B"};
  Bytes want = bytesOf("       \x1bL");
  want.insert(want.end(), {56, 0});  // (4 - 3) * 14 + 42
  // Row 4 ("B" and a blank), then row 3 ("AB"), three filler bytes each.
  want.insert(want.end(), {0xF0, 0x30, 0xC0, 0x00, 0x10, 0x00, 0x20, 0x00, 0x40, 0x00, 0x80, 0, 0, 0});
  want.insert(want.end(), {0x8F, 0x03, 0x4C, 0x00, 0x21, 0x00, 0x12, 0x00, 0xC4, 0x30, 0xF8, 0, 0, 0});
  want.insert(want.end(), 28, 0);
  want.insert(want.end(), {0x1B, '3', 1, '\r', '\n'});
  want.insert(want.end(), {' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x1B, 'L', 56, 0});
  want.insert(want.end(), {0x00, 0x30, 0xC0, 0x10, 0x00, 0x20, 0x00, 0x40, 0x00, 0x80, 0x00, 0, 0, 0});
  want.insert(want.end(), {0x00, 0x83, 0x0C, 0x41, 0x00, 0x22, 0x00, 0x14, 0xC0, 0x38, 0x00, 0, 0, 0});
  for (uint8_t b : kT) want.insert(want.end(), {b, b});  // the title at double width
  want.insert(want.end(), 6, 0);
  want.insert(want.end(), {0x1B, '3', 22, '\r', '\n'});
  EXPECT_EQ(bytesOf(sidewaysStrip(page, 4, 1, true, glyphs, "\r\n")), want);
}

TEST(SidewaysStrip, TallPageAt60DotsPerInchUsesTheCoarseBlocks) {
  // Code 249 is glyph 155 at 60 dots per inch: 0 0 0 0 0 FF FF FF FF FF 0F,
  // a line glyph, so its top dots run on through the fillers.
  const GlyphTable glyphs = GlyphFile().set(glyphOfChar('A'), kA).table();
  std::vector<std::string> page(20);
  page[19] = "\xF9" "A";
  const Bytes got = bytesOf(sidewaysStrip(page, 20, 1, false, glyphs, "\n"));
  const int count = (20 - 3) * 14 + 42;  // 280
  const size_t passBytes = 11 + count + 3 + 1;
  ASSERT_EQ(got.size(), 2 * passBytes);
  for (size_t pass = 0; pass < 2; ++pass) {
    const Bytes head(got.begin() + static_cast<long>(pass * passBytes), got.begin() + static_cast<long>(pass * passBytes + 11));
    EXPECT_EQ(head, bytesOf(std::string("       \x1bK") + static_cast<char>(count % 256) + static_cast<char>(count / 256)));
  }
  const Bytes row20odd(got.begin() + 11, got.begin() + 25);
  EXPECT_EQ(row20odd, (Bytes{0x08, 0x00, 0x04, 0x00, 0x02, 0xF0, 0xF1, 0xF0, 0xFC, 0xF3, 0x3F, 0x30, 0x30, 0x30}));
  const Bytes row20even(got.begin() + static_cast<long>(passBytes) + 11, got.begin() + static_cast<long>(passBytes) + 25);
  EXPECT_EQ(row20even, (Bytes{0x00, 0x08, 0x00, 0x04, 0x00, 0xF2, 0xF0, 0xF1, 0xFC, 0xF3, 0x30, 0x30, 0x30, 0x30}));
  // Blank rows 19..3, the blank title and the pass ends.
  for (size_t i = 25; i < 11 + count; ++i) ASSERT_EQ(got[i], 0) << i;
  EXPECT_EQ(Bytes(got.begin() + 11 + count, got.begin() + static_cast<long>(passBytes)), (Bytes{0x1B, '3', 1, '\n'}));
  for (size_t i = passBytes + 25; i < 2 * passBytes - 4; ++i) ASSERT_EQ(got[i], 0) << i;
  EXPECT_EQ(Bytes(got.end() - 4, got.end()), (Bytes{0x1B, '3', 22, '\n'}));
}

TEST(SidewaysStrip, FillerBytesCarryOnlyTheLineGlyphsTopDots) {
  // Top bytes: the letter FF, "│" FF, "─" 0F (dots 3 / 2 in each pass).
  const GlyphTable glyphs = GlyphFile()
                                .set(glyphOfChar('A'), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF})
                                .set(138, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF})
                                .set(137, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F})
                                .table();
  struct Case {
    const char* pair;
    uint8_t filler;  // the same in both passes for these glyphs
  };
  for (const Case& c : {Case{"AA", 0x00}, Case{"\xB3" "A", 0xF0}, Case{"A\xB3", 0x0F}, Case{"\xB3\xC4", 0xF3},
                        Case{"\xC4\xC4", 0x33}, Case{"A\xF9", 0x03}}) {
    const std::vector<std::string> page = {"", "", c.pair};
    const Bytes got = bytesOf(sidewaysStrip(page, 3, 1, true, glyphs, "\n"));
    const size_t pass = got.size() / 2;
    for (size_t at : {size_t{22}, size_t{23}, size_t{24}, pass + 22, pass + 24})
      EXPECT_EQ(got[at], c.filler) << c.pair << " byte " << at;
  }
  // The title's fillers: its whole top byte when it is a line glyph.
  for (const auto& [title, filler] : {std::pair{"\xC4", 0x0F}, std::pair{"A", 0x00}}) {
    const std::vector<std::string> page = {"", title, ""};
    const Bytes got = bytesOf(sidewaysStrip(page, 3, 1, true, glyphs, "\n"));
    EXPECT_EQ(Bytes(got.end() - 10, got.end() - 4), Bytes(6, static_cast<uint8_t>(filler))) << title;
  }
}

TEST(SidewaysStrip, ShippedFrameGlyphsJoinAcrossRows) {
  std::ifstream in(std::string(RW_SOURCE_DIR) + "/data/SIDEWAYS.DTA", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file.size(), kGlyphFileBytes);
  GlyphTable glyphs;
  ASSERT_EQ(glyphs.load(file), GlyphTable::Load::kLoaded);
  // Column 1 of a frame's left edge: "┌" on row 3, "│" on row 4, "├" on
  // row 5, "└" on row 6.  Its vertical stroke must run unbroken from the
  // middle of "└" to the middle of "┌", fillers included, and nowhere else.
  const std::vector<std::string> page = {"", "", "\xDA\xC4", "\xB3 ", "\xC3\xC4", "\xC0\xC4"};
  const Bytes got = bytesOf(sidewaysStrip(page, 6, 1, true, glyphs, "\n"));
  const size_t rows = 11, middle = 5, rowBytes = 14;
  std::string stroke;
  for (size_t i = 0; i < 4 * rowBytes; ++i) stroke += (got[rows + i] & 0x20) ? '#' : '.';
  const size_t from = middle, to = 3 * rowBytes + middle;
  EXPECT_EQ(stroke, std::string(from, '.') + std::string(to - from + 1, '#') + std::string(4 * rowBytes - to - 1, '.'));
  // The horizontal strokes fill the middle byte in both passes: all dots of
  // column 2, and in column 1 the dots from the vertical stroke rightwards
  // (glyph bits 3..0: bits 3, 1 in the odd pass, 2, 0 in the even one).
  const size_t pass = got.size() / 2;
  for (size_t row = 0; row < 4; ++row) {
    const bool horizontal = row != 2;  // row 4 holds "│ "
    const uint8_t odd = got[rows + row * rowBytes + middle], even = got[pass + rows + row * rowBytes + middle];
    EXPECT_EQ(odd, horizontal ? 0x3F : 0x20) << row;
    EXPECT_EQ(even, horizontal ? 0x3F : 0x00) << row;
  }
}

TEST(GlyphTable, CharacterToGlyph) {
  const GlyphTable t;
  struct Case {
    unsigned char code;
    int at120, at60;
  };
  for (const Case& c : {Case{32, 0, 0}, Case{'A', 33, 33}, Case{168, 136, 136}, Case{169, 0, 0}, Case{31, 0, 0},
                        Case{0, 0, 0}, Case{196, 137, 137}, Case{179, 138, 138}, Case{192, 139, 139}, Case{195, 140, 140},
                        Case{194, 141, 141}, Case{218, 142, 142}, Case{191, 143, 143}, Case{217, 144, 144},
                        Case{197, 145, 145}, Case{180, 146, 146}, Case{193, 147, 147}, Case{244, 148, 148},
                        Case{245, 149, 154}, Case{246, 150, 150}, Case{247, 0, 0}, Case{248, 152, 156},
                        Case{249, 153, 155}, Case{250, 157, 157}, Case{225, 159, 159}, Case{255, 0, 0}}) {
    EXPECT_EQ(t.glyphOf(c.code, true), c.at120) << int(c.code);
    EXPECT_EQ(t.glyphOf(c.code, false), c.at60) << int(c.code);
  }
}

TEST(GlyphTable, LoadResults) {
  const Bytes sharpS = {0, 16, 22, 17, 17, 18, 20, 18, 17, 17, 14};
  auto glyph = [](const GlyphTable& t, int g) { return Bytes(t.glyph(g), t.glyph(g) + kGlyphBytes); };
  auto file = [](size_t size) {
    std::string f(size, '\0');
    for (size_t i = 0; i < size; ++i) f[i] = static_cast<char>(i % 251 + 1);
    return f;
  };

  GlyphTable t;
  EXPECT_FALSE(t.loaded());
  EXPECT_EQ(t.load(std::nullopt), GlyphTable::Load::kMissing);
  EXPECT_FALSE(t.loaded());
  EXPECT_EQ(t.load(file(1599)), GlyphTable::Load::kTooShort);
  EXPECT_FALSE(t.loaded());
  EXPECT_EQ(glyph(t, 33), Bytes(kGlyphBytes, 0));

  // 1600 bytes: glyph 145 is cut after five bytes, 146 and 147 are blank.
  EXPECT_EQ(t.load(file(1600)), GlyphTable::Load::kLoaded);
  EXPECT_TRUE(t.loaded());
  EXPECT_EQ(glyph(t, 145), (Bytes{(1595 % 251) + 1, (1596 % 251) + 1, (1597 % 251) + 1, (1598 % 251) + 1,
                                  (1599 % 251) + 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(glyph(t, 147), Bytes(kGlyphBytes, 0));
  EXPECT_EQ(glyph(t, 159), sharpS);

  // A longer file: only its glyph bytes count; the built-in glyphs stay.
  for (size_t size : {kGlyphFileBytes, size_t{1760}}) {
    const std::string f = file(size);
    EXPECT_EQ(t.load(f), GlyphTable::Load::kLoaded);
    EXPECT_EQ(glyph(t, 147), bytesOf(f.substr(147 * kGlyphBytes, kGlyphBytes)));
    EXPECT_EQ(glyph(t, 148), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 8}));
    EXPECT_EQ(glyph(t, 158), Bytes(kGlyphBytes, 0));
    EXPECT_EQ(glyph(t, 159), sharpS);
  }

  // A failed load leaves nothing of the earlier one; so does clear().
  EXPECT_EQ(t.load(file(10)), GlyphTable::Load::kTooShort);
  EXPECT_FALSE(t.loaded());
  EXPECT_EQ(glyph(t, 159), Bytes(kGlyphBytes, 0));
  ASSERT_EQ(t.load(file(kGlyphFileBytes)), GlyphTable::Load::kLoaded);
  t.clear();
  EXPECT_FALSE(t.loaded());
}

}  // namespace
}  // namespace rw::calendar
