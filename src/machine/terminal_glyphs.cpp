// Code page 437 on the terminal: each byte's Unicode glyph where the
// locale can show it in one column, else a line of the terminal's
// alternate character set, else a plain look-alike.
#include <cwchar>
#include <string_view>

#include "machine/cp437.h"
#include "machine/terminal_internal.h"

namespace rw::machine::terminal {
namespace {

// Directions a box-drawing character joins (up, down, left, right), for
// terminals whose locale cannot show the Unicode form; 0xB3..0xDA.
constexpr uint8_t U = 1, D = 2, L = 4, R = 8;
constexpr std::array<uint8_t, 40> kBoxJoins = {
    U | D,     U | D | L, U | D | L, U | D | L, D | L,     D | L,     U | D | L, U | D,
    D | L,     U | L,     U | L,     U | L,     D | L,     U | R,     U | L | R, D | L | R,
    U | D | R, L | R,     U | D | L | R, U | D | R, U | D | R, U | R,  D | R,     U | L | R,
    D | L | R, U | D | R, L | R,     U | D | L | R, U | L | R, U | L | R, D | L | R, D | L | R,
    U | R,     U | R,     D | R,     D | R,     U | D | L | R, U | D | L | R, U | L,  D | R};

// Plain letters for the rest of the upper half where the locale lacks them.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 0x80..0xAF
    "###"                                               // 0xB0..0xB2 (shades)
    "                                        "          // 0xB3..0xDA (box: by joins)
    "#####"                                             // 0xDB..0xDF (blocks)
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";                 // 0xE0..0xFF
static_assert(kAsciiHigh.size() == 128);

constexpr std::string_view kAsciiLow = " @@vvvv*oOo??;;*><|!PS_|^v><L-^v";  // 0x00..0x1F
static_assert(kAsciiLow.size() == 32);

const cchar_t* boxGlyph(uint8_t joins) {
  switch (joins) {
    case U | D: return WACS_VLINE;
    case L | R: return WACS_HLINE;
    case D | R: return WACS_ULCORNER;
    case D | L: return WACS_URCORNER;
    case U | R: return WACS_LLCORNER;
    case U | L: return WACS_LRCORNER;
    case U | D | L: return WACS_RTEE;
    case U | D | R: return WACS_LTEE;
    case U | L | R: return WACS_BTEE;
    case D | L | R: return WACS_TTEE;
    default: return WACS_PLUS;
  }
}

Glyph fromCchar(const cchar_t* c) {
  Glyph g;
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attrs = 0;
  short pair = 0;
  if (c && getcchar(c, text, &attrs, &pair, nullptr) != ERR && text[0] != 0) {
    g.ch = text[0];
    g.attrs = attrs & A_ALTCHARSET;
  }
  return g;
}

}  // namespace

Glyph glyphFor(uint8_t byte) {
  if (byte == 0) return Glyph{L' ', A_NORMAL};
  auto cp = static_cast<wchar_t>(cp437ToUnicode(byte));
  if (::wcwidth(cp) == 1) return Glyph{cp, A_NORMAL};
  if (byte >= 0xB3 && byte <= 0xDA) return fromCchar(boxGlyph(kBoxJoins[byte - 0xB3]));
  if (byte >= 0xB0 && byte <= 0xB2) return fromCchar(WACS_CKBOARD);
  if (byte >= 0xDB && byte <= 0xDF) return fromCchar(WACS_BLOCK);
  if (byte < 32) return Glyph{static_cast<wchar_t>(kAsciiLow[byte]), A_NORMAL};
  if (byte < 128) return Glyph{static_cast<wchar_t>(byte == 127 ? '^' : byte), A_NORMAL};
  return Glyph{static_cast<wchar_t>(kAsciiHigh[byte - 128]), A_NORMAL};
}

}  // namespace rw::machine::terminal
