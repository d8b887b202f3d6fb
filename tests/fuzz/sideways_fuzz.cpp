// SIDEWAYS.DTA on any bytes, printed through a strip of a small page whose
// characters, height, strip column and resolution come from the input's
// first bytes: the table loads exactly when the file is long enough, and
// every strip has the length and frame its bit-image counts announce.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/sideways.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw::calendar;
  constexpr size_t kHead = 10;
  if (size < kHead) return 0;
  const bool dpi120 = data[0] & 1;
  const std::string lineEnd = (data[0] & 2) ? "\r\n" : "\n";
  const int lastRow = data[0] >> 2;  // 0..63, below 3 too
  const int z = data[1] % 8 - 1;
  std::vector<std::string> page;
  for (int r = 0; r < lastRow; ++r) {
    std::string row;
    for (int c = 0; c < (r * 3) % 7; ++c) row += static_cast<char>(data[2 + (r + c) % 8]);
    page.push_back(row);
  }
  const std::string file(reinterpret_cast<const char*>(data) + kHead, size - kHead);

  GlyphTable table;
  const GlyphTable::Load result = table.load(file);
  FUZZ_CHECK((result == GlyphTable::Load::kLoaded) == (file.size() >= kGlyphFileMinimum));
  FUZZ_CHECK(table.loaded() == (result == GlyphTable::Load::kLoaded));
  for (int code = 0; code < 256; ++code)
    for (bool at120 : {false, true}) {
      const int g = table.glyphOf(static_cast<unsigned char>(code), at120);
      FUZZ_CHECK(g >= 0 && g < kGlyphCount);
    }

  const std::string strip = sidewaysStrip(page, lastRow, z, dpi120, table, lineEnd);
  const int rows = lastRow > 2 ? lastRow - 2 : 0;
  const size_t count = static_cast<size_t>(rows) * 14 + 28;
  const size_t pass = 7 + 4 + count + 3 + lineEnd.size();
  FUZZ_CHECK(strip.size() == 2 * pass);
  for (size_t p = 0; p < 2; ++p) {
    const std::string head = strip.substr(p * pass, 11);
    FUZZ_CHECK(head.substr(0, 9) == std::string("       \x1b") + (dpi120 ? 'L' : 'K'));
    FUZZ_CHECK(static_cast<uint8_t>(head[9]) + 256u * static_cast<uint8_t>(head[10]) == count);
    const std::string tail = strip.substr(p * pass + 11 + count, 3);
    FUZZ_CHECK(tail == std::string("\x1b" "3") + static_cast<char>(p == 0 ? 1 : 22));
    FUZZ_CHECK(strip.compare(p * pass + 14 + count, lineEnd.size(), lineEnd) == 0);
  }
  // Nothing loaded prints nothing but the frame.
  if (result != GlyphTable::Load::kLoaded)
    for (size_t p = 0; p < 2; ++p)
      for (size_t i = 0; i < count; ++i) FUZZ_CHECK(strip[p * pass + 11 + i] == '\0');
  return 0;
}
