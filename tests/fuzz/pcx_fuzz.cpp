// The PCX decoder on any bytes: a picture within the limits, with exactly
// its pixels, or a refusal with a reason.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw::common;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto pic = decodePcx(file, &why);
  if (!pic) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (pic->width < 1 || pic->height < 1 || pic->width > kPcxMaxSide || pic->height > kPcxMaxSide) std::abort();
  if (pic->rgb.size() != static_cast<size_t>(pic->width) * static_cast<size_t>(pic->height) * 3) std::abort();
  return 0;
}
