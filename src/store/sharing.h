// Location and source records are shared: one location record per place
// name (case of a-z ignored, the first spelling kept) and one source record
// per distinct full citation text.  Saving a place or a citation finds the
// record or inserts it, and gives the number to store in the citing record.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/record_store.h"

namespace rw::store {

// The location number for a place text (40 characters): 0 for a blank
// place; the number of the record of that name; or the number of a new
// record.  0 also when the new record could not be written, so that no
// record ever cites a number that holds no place.
uint32_t shareLocation(RecordStore& s, std::string_view place);

// The source number for a citation text (234 characters): 0 for a blank
// text; the number of the record holding exactly this text; or the number
// of a new record (0 when it could not be written).
uint32_t shareSource(RecordStore& s, std::string_view text);

}  // namespace rw::store
