/*
 * Helpers that export and import share: reading out the padded text of a field, copying every
 * record of a file, and naming the log file.
 */
#include "common/text.h"
#include "gedcom/gedcom_transfer_internal.h"
#include "machine/cp437.h"
#include "store/record_walk.h"

namespace rw::gedcom::detail {

std::string utf8Of(std::string_view cp437Field) { return machine::cp437ToUtf8(common::trimRight(cp437Field)); }

std::vector<std::vector<uint8_t>> allRecords(store::RecordStore& st, store::DataFile f) {
  std::vector<std::vector<uint8_t>> out;
  // Each visited record is copied at its full length while it sits in the store's buffer, before
  // the next step of the walk.
  store::walkByNumber(st, f, [&] {
    const uint8_t* r = st.record(f);
    out.emplace_back(r, r + store::definition(f).recordLength);
  });
  return out;
}

std::string logPathOf(const std::string& dosPath) {
  const size_t slash = dosPath.find_last_of("\\:");
  // The dot is searched only after the last backslash or colon, so "C:\V.1\DATA" gives
  // "C:\V.1\DATA.LOG".
  const size_t dot = dosPath.find('.', slash == std::string::npos ? 0 : slash + 1);
  return (dot == std::string::npos ? dosPath : dosPath.substr(0, dot)) + ".LOG";
}

}  // namespace rw::gedcom::detail
