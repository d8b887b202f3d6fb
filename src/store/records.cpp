/*
 * Builds, for each record type, a list of named byte ranges (name, offset, width) from the field
 * descriptors that type declares. A local builder gathers the entries. Single text and number
 * fields give one entry each, and a field list gives one numbered entry per element. Each type's
 * layout is returned in the order its add calls appear, not sorted by offset.
 */
#include "store/records.h"

namespace rw::store {

namespace {

// Collects the named byte ranges of a record from its descriptors.
struct LayoutBuilder {
  // Entries in the order they were added, duplicates included.
  std::vector<FieldInfo> fields;

  // Text and number fields give the same entry: the name with the field's offset and width.
  void add(std::string name, TextField f) { fields.push_back({std::move(name), f.offset, f.width}); }
  void add(std::string name, NumberField f) { fields.push_back({std::move(name), f.offset, f.width}); }
  template <class Field>
  void add(const std::string& name, const FieldList<Field>& list) {
    for (size_t n = 1; n <= list.count; ++n) {
      const Field f = list(n);
      fields.push_back({name + " " + std::to_string(n), f.offset, f.width});
    }
  }
};

}  // namespace

// The names are display labels only. The offsets and widths come from the field descriptors.
std::vector<FieldInfo> PersonRecord::layout() {
  LayoutBuilder b;
  b.add("person number", number);
  b.add("name code", nameCode);
  b.add("name", name);
  b.add("second name line", secondName);
  b.add("identification number", idNumber);
  b.add("event location", eventLocation);
  b.add("person source", source);
  b.add("source detail", sourceDetail);
  b.add("event date", eventDate);
  b.add("25-character text", text25);
  b.add("sex", sex);
  b.add("parents' marriage", parentsMarriage);
  b.add("own marriage", marriage);
  b.add("note line", noteLine);
  b.add("last changed", lastChanged);
  b.add("reserved 967", reserved967);
  b.add("reserved 968", reserved968);
  b.add("reserved 972", reserved972);
  b.add("mail address", mailAddress);
  b.add("second parents' marriage", secondParentsMarriage);
  b.add("relationship code 1", relationship1);
  b.add("relationship code 2", relationship2);
  b.add("reserved 986", reserved986);
  b.add("changed marker", changedMarker);
  return b.fields;
}

std::vector<FieldInfo> MarriageRecord::layout() {
  LayoutBuilder b;
  b.add("marriage number", number);
  b.add("husband", husband);
  b.add("wife", wife);
  b.add("event date", eventDate);
  b.add("event location", eventLocation);
  b.add("source detail", sourceDetail);
  b.add("marriage source", source);
  b.add("status character 1", status1);
  b.add("status character 2", status2);
  b.add("status text", statusText);
  b.add("reserved 128", reserved128);
  b.add("reserved 132", reserved132);
  b.add("child", child);
  b.add("gap 165", gap165);
  b.add("date added", dateAdded);
  b.add("changed marker", changedMarker);
  return b.fields;
}

std::vector<FieldInfo> LocationRecord::layout() {
  LayoutBuilder b;
  b.add("location number", number);
  b.add("location name", name);
  b.add("reserved", reserved);
  b.add("changed marker", changedMarker);
  return b.fields;
}

std::vector<FieldInfo> SourceRecord::layout() {
  LayoutBuilder b;
  b.add("source number", number);
  b.add("source text", text);
  b.add("reserved", reserved);
  b.add("changed marker", changedMarker);
  return b.fields;
}

std::vector<FieldInfo> MailRecord::layout() {
  LayoutBuilder b;
  b.add("mail number", number);
  b.add("address code", addressCode);
  b.add("address line", addressLine);
  b.add("reserved", reserved);
  b.add("changed marker", changedMarker);
  return b.fields;
}

}  // namespace rw::store
