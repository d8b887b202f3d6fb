// The date entry on anything typed: the first byte picks the date format
// (0 to 15, so that formats no option page offers are tried too) and, with
// its next bit, the Month option; the rest is the field as typed.  Whatever
// comes in, the date kept fits its 15 characters (or nothing is kept at
// all), an entry that is no date stays as typed, and a kept date entered
// again settles.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "entry/dates.h"
#include "fuzz_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace rw;
  if (size == 0) return 0;
  const entry::DateRules rules = fuzz::dateRulesOf(data[0]);
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);

  const entry::DateEntry e = entry::convertDate(rules, typed);
  const bool overLong = typed.size() > entry::kDateWidth &&
                        typed.find_first_not_of(' ', entry::kDateWidth) != std::string::npos;
  if (overLong) {
    if (e.outcome != entry::DateOutcome::kTooLong || !e.text.empty()) std::abort();
    return 0;
  }
  if (e.outcome == entry::DateOutcome::kTooLong || e.text.size() != entry::kDateWidth) std::abort();
  if (e.outcome == entry::DateOutcome::kKept && e.text != common::fitText(typed, entry::kDateWidth)) std::abort();
  if (rules.format == 0 && e.outcome != entry::DateOutcome::kKept) std::abort();

  // Passing the field again with Enter settles the date at once: a word
  // typed without its blank before a date whose first part is padded with a
  // blank ("abt3/5/1850", Month 1) takes that blank as its own on the second
  // pass, and from then on nothing changes.
  const entry::DateEntry again = entry::convertDate(rules, e.text);
  if (again.text.size() != entry::kDateWidth) std::abort();
  if (entry::convertDate(rules, again.text).text != again.text) std::abort();

  // What the age reads out of it stays within what four digits hold.
  const entry::DateParts p = entry::readDateParts(rules, e.text);
  if (p.year < -999 || p.year > 9999 || p.day < -9 || p.day > 99 || p.month < -9 || p.month > 99) std::abort();
  const auto age = entry::ageInYears(rules, e.text, "", machine::Date{1993, 5, 4});
  (void)entry::ageText(fuzz::dateMessages(), age);
  if (entry::lastChangedText(rules, typed).size() != 11) std::abort();
  return 0;
}
