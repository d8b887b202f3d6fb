// mksideways FONT OUTPUT            writes the sideways glyph table
// mksideways FONT OUTPUT --check    exits 1 unless OUTPUT holds exactly that table
// mksideways --show TABLE [FIRST [LAST]]   draws glyphs of a table upright as text
//
// Builds the 1628-byte glyph table of the sideways calendar from a bitmap
// console font (PSF1 or PSF2 with its Unicode table, at most 8 dots wide).
// Glyphs 0..136 are the code page 437 characters 32..168 taken from the
// font; glyphs 137..147 are the frame pieces ─ │ └ ├ ┬ ┌ ┐ ┘ ┼ ┤ ┴, drawn here
// so that they meet their neighbours on the printed page.  A glyph is 11
// bytes: byte 0 the bottom scan line of the upright character, byte 10 its
// top, bit 7 its leftmost dot.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "sideways_font.h"

namespace {

using namespace rw::sideways_font;

bool readFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int show(const std::string& table, int first, int last) {
  for (int g = first; g <= last && static_cast<size_t>(g + 1) * kRows <= table.size(); ++g) {
    std::cout << "glyph " << g << "\n";
    for (int i = kRows - 1; i >= 0; --i) {
      const auto b = static_cast<uint8_t>(table[static_cast<size_t>(g) * kRows + static_cast<size_t>(i)]);
      for (int bit = 7; bit >= 0; --bit) std::cout << ((b >> bit) & 1 ? '#' : '.');
      std::cout << "\n";
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--show") {
    std::string table;
    if (!readFile(argv[2], table)) {
      std::cerr << "mksideways: cannot read " << args[1] << "\n";
      return 1;
    }
    const int first = args.size() > 2 ? std::stoi(args[2]) : 0;
    const int last = args.size() > 3 ? std::stoi(args[3]) : args.size() > 2 ? first : kTableGlyphs - 1;
    return show(table, first, last);
  }
  const bool check = args.size() == 3 && args[2] == "--check";
  if (args.size() != 2 && !check) {
    std::cerr << "usage: mksideways FONT OUTPUT [--check] | mksideways --show TABLE [FIRST [LAST]]\n";
    return 2;
  }
  std::string fontBytes, why;
  if (!readFile(argv[1], fontBytes)) {
    std::cerr << "mksideways: cannot read " << args[0] << "\n";
    return 1;
  }
  const auto font = readFont(fontBytes, why);
  if (!font) {
    std::cerr << "mksideways: " << args[0] << ": " << why << "\n";
    return 1;
  }
  std::vector<std::string> notes;
  const std::string table = buildTable(*font, notes);
  if (check) {
    std::string existing;
    if (!readFile(argv[2], existing)) {
      std::cerr << "mksideways: cannot read " << args[1] << "\n";
      return 1;
    }
    if (existing == table) return 0;
    if (existing.size() != table.size()) {
      std::cerr << args[1] << ": " << existing.size() << " bytes, the font gives " << table.size() << "\n";
    } else {
      const auto diff = std::mismatch(table.begin(), table.end(), existing.begin());
      std::cerr << args[1] << ": glyph " << (diff.first - table.begin()) / kRows << " differs from the font's\n";
    }
    return 1;
  }
  for (const auto& n : notes) std::cerr << "mksideways: " << n << "\n";
  const std::string tmp = args[1] + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(table.data(), static_cast<std::streamsize>(table.size()));
    if (!o) {
      std::cerr << "mksideways: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), args[1].c_str()) != 0) {
    std::cerr << "mksideways: cannot rename " << tmp << "\n";
    return 1;
  }
  return 0;
}
