/*
 * Decodes a PCX file held in memory into RGB pixels. readPcxHeader checks the 128-byte header and
 * takes its fields; decodePcx then turns away layouts and sizes it cannot show and picks a
 * palette. It unpacks the bytes after the header into one buffer of bytesPerLine times planes
 * bytes per scan line, then builds each pixel's index from its bits in every plane. Errors come
 * back as an empty optional with a reason through fail, not as exceptions.
 */
#include "common/pcx.h"

#include <algorithm>

namespace rw::common {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kPalette256Marker = 12;
constexpr size_t kPalette256Size = 768;

// Little-endian 16-bit field starting at `at`; the caller makes sure both bytes are inside the
// view.
uint16_t le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// The 16 colours of an EGA/VGA text screen, for files that carry no
// palette of their own (version 3) or an empty one.
constexpr std::array<uint8_t, 48> kStandard16{
    0,   0,   0,   0,   0,   170, 0,   170, 0,   0,   170, 170, 170, 0,   0,   170, 0,   170,
    170, 85,  0,   170, 170, 170, 85,  85,  85,  85,  85,  255, 85,  255, 85,  85,  255, 255,
    255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255};

// Stores the reason only when the caller asked for one, and always answers false so it can end a
// check.
bool fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

// Unpacks the RLE stream into `out` (its size fixed by the caller); bytes
// the file does not have stay zero.
void unpack(std::string_view data, bool rle, std::vector<uint8_t>& out) {
  // `in` walks the file bytes and `at` the output, and the loop stops at whichever ends first: a
  // short file leaves the rest of `out` zero, and bytes past the picture are ignored.
  size_t in = 0, at = 0;
  while (at < out.size() && in < data.size()) {
    const uint8_t b = static_cast<uint8_t>(data[in++]);
    // A byte with both top bits set is a run: its low six bits count (0 to 63) copies of the next
    // byte. Without RLE every byte is literal. Example: 0xC3 0x07 writes three 7s.
    if (rle && (b & 0xC0) == 0xC0) {
      const size_t count = b & 0x3F;
      // A run marker as the very last byte has no value to repeat, so unpacking ends there.
      if (in >= data.size()) break;
      const uint8_t value = static_cast<uint8_t>(data[in++]);
      // The run is clamped to the room left, so a run near the end of the picture cannot write
      // past `out`.
      const size_t n = std::min(count, out.size() - at);
      std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(at), n, value);
      at += n;
    } else {
      out[at++] = b;
    }
  }
}

// Value of pixel x in one plane's line of `bits` bits a pixel.
unsigned planeValue(const uint8_t* line, int x, int bits) {
  // Pixels are packed from the high bit down. Example: bits 2 and x 5 give bit 10, byte 1, shift
  // 8-2-2 = 4, so the pixel is bits 5..4 of line[1].
  const long bit = static_cast<long>(x) * bits;
  const uint8_t byte = line[bit / 8];
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  return (byte >> shift) & ((1u << bits) - 1);
}

}  // namespace

std::optional<PcxHeader> readPcxHeader(std::string_view file) {
  // Every field read below lies in the first 128 bytes, so this check keeps every index inside the
  // view.
  if (file.size() < kHeaderSize) return std::nullopt;
  PcxHeader h;
  h.manufacturer = static_cast<uint8_t>(file[0]);
  h.version = static_cast<uint8_t>(file[1]);
  h.encoding = static_cast<uint8_t>(file[2]);
  h.bitsPerPixel = static_cast<uint8_t>(file[3]);
  h.xMin = le16(file, 4);
  h.yMin = le16(file, 6);
  h.xMax = le16(file, 8);
  h.yMax = le16(file, 10);
  for (size_t i = 0; i < 48; ++i) h.palette[i] = static_cast<uint8_t>(file[16 + i]);
  h.planes = static_cast<uint8_t>(file[65]);
  h.bytesPerLine = le16(file, 66);
  // Only manufacturer 10 with encoding 0 or 1 passes here; decodePcx checks bit depth, planes and
  // size.
  if (h.manufacturer != kManufacturer || h.encoding > 1) return std::nullopt;
  return h;
}

std::optional<RgbPicture> decodePcx(std::string_view file, std::string* why) {
  const auto header = readPcxHeader(file);
  if (!header) {
    fail(why, "not a PCX picture");
    return std::nullopt;
  }
  const PcxHeader& h = *header;
  const int bits = h.bitsPerPixel, planes = h.planes;
  // Three 8-bit planes hold red, green and blue directly; every other accepted layout makes a
  // palette index of bits times planes bits, at most 8.
  const bool trueColour = bits == 8 && planes == 3;
  const bool known = (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 && planes <= 4 &&
                     (trueColour || bits * planes <= 8);
  if (!known) {
    fail(why, "a kind of PCX picture that cannot be shown");
    return std::nullopt;
  }
  // Width and height come from inclusive bounds, so xMin equal to xMax is one pixel wide; the
  // product limit caps the buffers sized from them below.
  if (h.xMax < h.xMin || h.yMax < h.yMin || h.width() > kPcxMaxSide || h.height() > kPcxMaxSide ||
      static_cast<long>(h.width()) * h.height() > kPcxMaxPixels) {
    fail(why, "a PCX picture of an impossible size");
    return std::nullopt;
  }
  // Bytes one plane's line needs, rounded up: 10 pixels of 1 bit need 2. bytesPerLine may be
  // larger (padding) but not smaller, or a line's pixels would not fit in it.
  const long minLine = (static_cast<long>(h.width()) * bits + 7) / 8;
  if (h.bytesPerLine < minLine) {
    fail(why, "a PCX picture whose lines are too short");
    return std::nullopt;
  }

  // The colours an index stands for.
  std::array<uint8_t, 768> palette{};
  const int colourBits = bits * planes;
  if (colourBits == 8 && !trueColour) {
    // The 256-colour palette is the last 769 bytes: marker 12 then 768 RGB bytes. `at` stays 0
    // when the file is too short for header plus palette, and 0 then means no palette. Example: in
    // a 2000-byte file the marker is at 1231.
    const size_t at = file.size() >= kHeaderSize + kPalette256Size + 1 ? file.size() - kPalette256Size - 1 : 0;
    if (at > 0 && static_cast<uint8_t>(file[at]) == kPalette256Marker) {
      for (size_t i = 0; i < kPalette256Size; ++i) palette[i] = static_cast<uint8_t>(file[at + 1 + i]);
    } else {
      // Without that palette, index i is shown as the grey i, i, i.
      for (size_t i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i);
    }
  } else if (colourBits == 1) {
    // Black and white, unless the header says otherwise.
    const bool headerPalette = std::any_of(h.palette.begin(), h.palette.begin() + 6, [](uint8_t b) { return b; });
    const uint8_t mono[6] = {0, 0, 0, 255, 255, 255};
    // Version 3 files never use the header palette, and a header whose first two triples are all
    // zero also falls back to black and white.
    for (size_t i = 0; i < 6; ++i) palette[i] = headerPalette && h.version != 3 ? h.palette[i] : mono[i];
  } else {
    const bool empty = std::all_of(h.palette.begin(), h.palette.end(), [](uint8_t b) { return b == 0; });
    // Layouts of 2 to 4 index bits use the header's 16 triples, or the fixed table when the file
    // is version 3 or its palette is all zero.
    const auto& source = (h.version == 3 || empty) ? kStandard16 : h.palette;
    std::copy(source.begin(), source.end(), palette.begin());
  }

  // One unpacked scan line holds each plane's line in turn, each bytesPerLine long.
  const size_t lineBytes = static_cast<size_t>(h.bytesPerLine) * planes;
  std::vector<uint8_t> packed(lineBytes * static_cast<size_t>(h.height()));
  size_t dataEnd = file.size();
  // The trailing palette is cut off so its bytes are not unpacked as pixels; this repeats the test
  // used when the palette was read.
  if (colourBits == 8 && !trueColour && dataEnd >= kHeaderSize + kPalette256Size + 1 &&
      static_cast<uint8_t>(file[dataEnd - kPalette256Size - 1]) == kPalette256Marker)
    dataEnd -= kPalette256Size + 1;
  unpack(file.substr(kHeaderSize, dataEnd - kHeaderSize), h.encoding == 1, packed);

  RgbPicture pic;
  pic.width = h.width();
  pic.height = h.height();
  pic.rgb.resize(static_cast<size_t>(pic.width) * static_cast<size_t>(pic.height) * 3);
  for (int y = 0; y < pic.height; ++y) {
    const uint8_t* line = packed.data() + lineBytes * static_cast<size_t>(y);
    uint8_t* out = pic.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(pic.width) * 3;
    for (int x = 0; x < pic.width; ++x, out += 3) {
      if (trueColour) {
        // True colour: plane 0 gives red, 1 green, 2 blue, each from byte x of its plane line.
        for (int p = 0; p < 3; ++p) out[p] = line[static_cast<size_t>(p) * h.bytesPerLine + static_cast<size_t>(x)];
        continue;
      }
      unsigned index = 0;
      // Plane p supplies the index bits from p*bits upward: with 1 bit and 4 planes, plane 2 gives
      // bit 2, so indices run 0 to 15 and stay inside the palette filled above.
      for (int p = 0; p < planes; ++p)
        index |= planeValue(line + static_cast<size_t>(p) * h.bytesPerLine, x, bits) << (p * bits);
      std::copy_n(palette.begin() + 3 * index, 3, out);
    }
  }
  return pic;
}

}  // namespace rw::common
