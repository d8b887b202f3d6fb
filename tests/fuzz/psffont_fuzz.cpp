// The console-font reader of the sideways glyph tool on any bytes: a font it
// takes gives a whole table; anything else is refused with a reason.
#include <cstdint>
#include <string>
#include <vector>

#include "../../tools/sideways_font.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw::sideways_font;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  const std::optional<Font> font = readFont(bytes, why);
  if (!font) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  for (const auto& glyph : font->glyphs) FUZZ_CHECK(static_cast<int>(glyph.size()) == font->height);
  for (const auto& [cp, index] : font->byCodePoint) FUZZ_CHECK(index < font->glyphs.size());
  std::vector<std::string> notes;
  FUZZ_CHECK(buildTable(*font, notes).size() == static_cast<size_t>(kTableGlyphs * kRows));
  return 0;
}
