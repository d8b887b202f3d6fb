// The PCX decoder against pictures of every kind, and against damaged ones.
#include "common/pcx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rw::common {
namespace {

// RW_FIXTURES comes from the build. A missing fixture reads as an empty string, which the decoding
// test refuses with ASSERT_FALSE.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(RW_FIXTURES) + "/pcx/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The pixels of a plain (P3) PPM file.
RgbPicture ppm(const std::string& name) {
  // Reads the P3 header with >>, which skips any whitespace. maxValue is read only to get past it,
  // and every number after it becomes one byte, in r, g, b order.
  std::istringstream in(fixture(name));
  std::string magic;
  int maxValue = 0;
  RgbPicture p;
  in >> magic >> p.width >> p.height >> maxValue;
  int v = 0;
  while (in >> v) p.rgb.push_back(static_cast<uint8_t>(v));
  return p;
}

TEST(PcxDecoder, EveryKindGivesThePixelsItWasMadeFrom) {
  struct Case {
    const char* pcx;
    const char* ppm;
  } cases[] = {
      {"mono_1bit_1plane.pcx", "two_colours.ppm"},
      {"four_2bit_1plane.pcx", "four_colours.ppm"},
      {"sixteen_4bit_1plane.pcx", "sixteen_colours.ppm"},
      {"sixteen_1bit_4planes.pcx", "sixteen_colours.ppm"},
      {"palette_8bit_1plane.pcx", "sixteen_colours.ppm"},
      {"truecolour_8bit_3planes.pcx", "sixteen_colours.ppm"},
  };
  // Different PCX layouts of one picture have to give the same pixels. For example, four planes of
  // 1 bit and one plane of 4 bits both match sixteen_colours.ppm.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pcx);
    const std::string file = fixture(c.pcx);
    ASSERT_FALSE(file.empty());
    std::string why;
    const auto pic = decodePcx(file, &why);
    ASSERT_TRUE(pic) << why;
    const RgbPicture want = ppm(c.ppm);
    EXPECT_EQ(pic->width, want.width);
    EXPECT_EQ(pic->height, want.height);
    EXPECT_EQ(pic->rgb, want.rgb);
  }
}

// A header with the given fields over a valid 16-colour file.
std::string withHeader(std::string file, size_t at, std::vector<uint8_t> bytes) {
  // Overwrites bytes of a copy of the file at `at`. The offsets used below are the PCX header's
  // bits per pixel (3), window minimum (4), window maximum (8), planes (65) and bytes per line
  // (66).
  for (size_t i = 0; i < bytes.size(); ++i) file[at + i] = static_cast<char>(bytes[i]);
  return file;
}

TEST(PcxDecoder, DamagedFilesAreRefusedOrShownAsFarAsTheyGo) {
  const std::string good = fixture("sixteen_1bit_4planes.pcx");
  struct Case {
    const char* what;
    std::string file;
    bool decoded;
  } cases[] = {
      {"empty", "", false},
      {"a header cut short", good.substr(0, 100), false},
      {"not a PCX", withHeader(good, 0, {'G', 'I', 'F'}), false},
      {"60000 x 60000", withHeader(good, 8, {0x5F, 0xEA, 0x5F, 0xEA}), false},
      {"bytes per line too few for the width", withHeader(good, 66, {0, 0}), false},
      {"3 bits a pixel", withHeader(good, 3, {3}), false},
      {"5 planes", withHeader(good, 65, {5}), false},
      {"the maximum before the minimum", withHeader(good, 4, {9, 0}), false},
      {"data cut short: black lines after it", good.substr(0, 132), true},
      {"header only", good.substr(0, 128), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const auto pic = decodePcx(c.file, &why);
    // On a refusal, `why` must say something; a partial file decodes with the lines it has.
    EXPECT_EQ(pic.has_value(), c.decoded) << why;
    if (!pic) {
      EXPECT_FALSE(why.empty());
    }
  }
  // A file cut inside its data keeps the lines it has.
  const auto cut = decodePcx(good.substr(0, good.size() - 4));
  const auto whole = decodePcx(good);
  ASSERT_TRUE(cut && whole);
  // The first eight pixels, at three bytes each, match the whole file.
  EXPECT_TRUE(std::equal(whole->rgb.begin(), whole->rgb.begin() + 8 * 3, cut->rgb.begin()));
}

}  // namespace
}  // namespace rw::common
