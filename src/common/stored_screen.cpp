/*
 * Draws a stored picture cell by cell onto a text screen: each row's UTF-8 text is decoded glyph
 * by glyph into code page 437 bytes, and each column's class character picks that cell's attribute
 * from the colour table. Cells past a row's text are blanks, and cells past its class string use
 * class 1.
 */
#include "common/stored_screen.h"

#include "machine/cp437.h"

namespace rw::common {

ColourTable plainColourTable() {
  ColourTable t{};
  t.fill(7);
  return t;
}

namespace {
int classOf(char c) {
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'K') return 10 + (c - 'A');
  // Any other character, including ' ', falls back to class 1.
  return 1;
}
}  // namespace

void drawStoredScreen(machine::TextScreen& screen, const StoredScreen& picture, const ColourTable& colours) {
  for (int r = 1; r <= machine::TextScreen::kRows; ++r) {
    std::string_view text = picture.text[static_cast<size_t>(r - 1)];
    std::string_view classes = picture.classes[static_cast<size_t>(r - 1)];
    size_t pos = 0;
    for (int c = 1; c <= machine::TextScreen::kCols; ++c) {
      uint8_t byte = ' ';
      if (pos < text.size()) {
        char32_t cp = ' ';
        int n = machine::decodeUtf8(text.substr(pos), cp);
        // A byte sequence that does not decode still uses up one column, so the scan always moves
        // forward.
        if (n <= 0) n = 1;
        pos += static_cast<size_t>(n);
        // A code point with no code page 437 glyph shows as '?'.
        byte = machine::unicodeToCp437(cp).value_or('?');
      }
      size_t ci = static_cast<size_t>(c - 1);
      int cls = ci < classes.size() ? classOf(classes[ci]) : 1;
      screen.put(r, c, byte, colours[static_cast<size_t>(cls)]);
    }
  }
}

}  // namespace rw::common
