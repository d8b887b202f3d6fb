/*
 * Turns one option slot of up to seven values into the raw bytes a report sends.
 */
#include "common/printer_codes.h"

namespace rw::common {

std::string controlSequence(std::span<const int> values) {
  std::string out;
  if (values.empty() || values.front() <= 0) return out;
  for (int v : values)
    if (v >= 0 && v <= 255) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace rw::common
