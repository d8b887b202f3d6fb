// The pieces export and import share beyond the field mapping: the whole
// contents of a file read into memory, code page 437 <-> UTF-8, and the
// record walks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/gedcom_file.h"
#include "session/session.h"
#include "store/record_store.h"

namespace rw::gedcom::detail {

// A field's text without its padding, in UTF-8.
std::string utf8Of(std::string_view cp437Field);

// Every record of a file, in number order, as raw record bytes.
std::vector<std::vector<uint8_t>> allRecords(store::RecordStore& st, store::DataFile f);

// "C:\\OUT\\FAMILY.GED" -> "C:\\OUT\\FAMILY.LOG".
std::string logPathOf(const std::string& dosPath);

}  // namespace rw::gedcom::detail
