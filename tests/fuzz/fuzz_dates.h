// The date rules of a fuzz input about dates: its first byte picks the date
// format (0 to 15, so that formats no option page offers are tried too) and,
// with its next bit, the Month option; the qualifier words and the age
// caption are the English ones.
#pragma once

#include <cstdint>

#include "common/language.h"
#include "common/options.h"
#include "entry/dates.h"

namespace rw::fuzz {

inline const common::MessageTable& dateMessages() {
  static const common::MessageTable msg = [] {
    common::MessageTable m(1000);
    m.set(703, "ABT");
    m.set(704, "BEF");
    m.set(705, "AFT");
    m.set(706, "EST");
    m.set(250, "Age");
    return m;
  }();
  return msg;
}

inline entry::DateRules dateRulesOf(uint8_t first) {
  common::Options o;
  o.dateFormat = first & 15;
  o.month = (first >> 4) & 1;
  return entry::dateRules(o, "JanFebMarAprMayJunJulAugSepOctNovDec", dateMessages());
}

}  // namespace rw::fuzz
