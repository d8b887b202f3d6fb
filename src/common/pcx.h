// PCX pictures: the header, RLE-packed scan lines of 1 to 4 planes of 1, 2,
// 4 or 8 bits, the 16-colour palette of the header and the 256-colour
// palette at the end of the file.  Decoded into plain RGB pixels, so that
// whatever shows them needs to know nothing of PCX.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/picture.h"

namespace rw::common {

// The published 128-byte header, the fields the decoder reads.
struct PcxHeader {
  uint8_t manufacturer = 0;  // 10 for PCX
  uint8_t version = 0;       // 0, 2, 3, 4, 5
  uint8_t encoding = 0;      // 1 = RLE
  uint8_t bitsPerPixel = 0;  // per plane: 1, 2, 4 or 8
  uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::array<uint8_t, 48> palette{};  // 16 RGB triples
  uint8_t planes = 0;        // 1 to 4
  uint16_t bytesPerLine = 0; // per plane, even

  int width() const { return xMax - xMin + 1; }
  int height() const { return yMax - yMin + 1; }
};

// Plain RGB pixels, as the machine shows them.
using RgbPicture = machine::Picture;

// The largest picture decoded: a PCX of a PC's screens is far smaller, and
// a header that claims more is taken as damaged.
constexpr int kPcxMaxSide = 4096;
constexpr long kPcxMaxPixels = 4096L * 4096L;

// The header of a file's first 128 bytes; nothing when they are not a PCX
// header this decoder can read.
std::optional<PcxHeader> readPcxHeader(std::string_view file);

// The whole picture.  Nothing, with the reason in `why`, for a file that
// is no PCX, a kind of PCX it cannot show, or a size beyond the limits;
// scan lines that the file ends before are left black.
std::optional<RgbPicture> decodePcx(std::string_view file, std::string* why = nullptr);

}  // namespace rw::common
