// Stored text screens: full-screen pictures held as data and drawn through a
// colour table, so that the user's colour options recolour every frame.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/screen.h"

namespace rw::common {

// Attribute of each of the 20 colour classes (index 1..20; 0 unused).
using ColourTable = std::array<uint8_t, 21>;

// All classes light grey on black, as before the options are known.
ColourTable plainColourTable();

// A picture: 25 rows of UTF-8 text (glyphs of code page 437) and, for each
// row, one class character per column: '1'..'9' for classes 1 to 9, 'A'..'K'
// for 10 to 20, and ' ' or a missing character for class 1.  Rows shorter
// than 80 glyphs are blank to the right.
struct StoredScreen {
  std::array<std::string_view, 25> text;
  std::array<std::string_view, 25> classes;
};

void drawStoredScreen(machine::TextScreen& screen, const StoredScreen& picture, const ColourTable& colours);

}  // namespace rw::common
