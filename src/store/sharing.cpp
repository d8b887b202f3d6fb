#include "store/sharing.h"

#include "common/text.h"

namespace rw::store {

uint32_t shareLocation(RecordStore& s, std::string_view place) {
  const std::string name = common::fitText(place, LocationRecord::name.width);
  if (common::trimRight(name).empty()) return 0;
  s.setKey(DataFile::Location, name);
  // Any failure of the look-up is taken as "not there": the insert that
  // follows reports its own failure if the file cannot be used.
  if (getLocationByName(s) == 0) return s.location.get(LocationRecord::number);

  const uint32_t number = takeNextNumber(s, DataFile::Location);
  s.location.set(LocationRecord::name, name);
  s.location.set(LocationRecord::changedMarker, s.profile.markNewLocations ? "*" : " ");
  return insertLocation(s, number) == 0 ? number : 0;
}

uint32_t shareSource(RecordStore& s, std::string_view citation) {
  const std::string text = common::fitText(citation, SourceRecord::text.width);
  if (common::trimRight(text).empty()) return 0;
  const std::string head = text.substr(0, SourceRecord::textKey.width);
  // The key ignores the case of a-z, so records whose first 40 characters
  // differ only in case are interleaved along it: the walk goes on over all
  // of them and takes only a byte-for-byte equal text.
  const std::string headKey = common::upperAscii(head);
  s.setKey(DataFile::Source, head);
  getSourceByText(s);
  while (s.status == 0) {
    if (s.source.get(SourceRecord::text) == text) return s.source.get(SourceRecord::number);
    if (nextSourceByText(s) != 0) break;
    if (common::upperAscii(s.source.get(SourceRecord::textKey)) != headKey) break;
  }

  const uint32_t number = takeNextNumber(s, DataFile::Source);
  s.source.set(SourceRecord::text, text);
  s.source.set(SourceRecord::changedMarker, "*");
  return insertSource(s, number) == 0 ? number : 0;
}

}  // namespace rw::store
