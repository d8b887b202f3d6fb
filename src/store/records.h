// The five records of the family database, byte for byte as every program
// of the package reads and writes them.  Each record type names its fields
// once (offset, width); a record is used as
//
//   PersonRecord p;
//   p.set(PersonRecord::name, "John Henry Smith");
//   p.set(PersonRecord::eventLocation(2), 17);    // event 2's place
//   uint32_t m = p.get(PersonRecord::marriage(1));
//
// Numbers and references are number keys; texts are code page 437, padded
// with blanks.  The last byte of every record is the changed marker.
#pragma once

#include <vector>

#include "store/fields.h"

namespace rw::store {


// Every record begins with its own number: key 0 of every file.
constexpr NumberField kRecordNumber{0};

struct PersonRecord : RecordBuffer<992> {
  static constexpr NumberField number = kRecordNumber;         // key 0
  static constexpr TextField nameCode{4, 10};     // key 1, derived from the name
  static constexpr TextField name{14, 40};        // key 2
  static constexpr TextField secondName{54, 40};  // the second name line
  static constexpr TextField idNumber{94, 15};    // key 3; null when all blanks
  static constexpr FieldList<NumberField> eventLocation{109, 4, 5};
  // Sources 1-5 cite events 1-5; source 6 cites the person as a whole.
  static constexpr FieldList<NumberField> source{129, 4, 6};
  static constexpr FieldList<TextField> sourceDetail{153, 20, 6};
  static constexpr FieldList<TextField> eventDate{273, 15, 5};
  static constexpr TextField text25{348, 25};  // the free 25-character text
  static constexpr TextField sex{373, 1};
  static constexpr NumberField parentsMarriage{374};
  static constexpr FieldList<NumberField> marriage{378, 4, 8};  // own marriages
  static constexpr FieldList<TextField> noteLine{410, 78, 7};
  static constexpr TextField lastChanged{956, 11};  // date stamp, 11 wide
  static constexpr TextField reserved967{967, 1};   // a blank
  static constexpr TextField reserved968{968, 4};   // zero bytes
  static constexpr TextField reserved972{972, 4};   // zero bytes
  static constexpr NumberField mailAddress{976};
  static constexpr NumberField secondParentsMarriage{980};
  static constexpr TextField relationship1{984, 1};  // "0".."8", blank when never set
  static constexpr TextField relationship2{985, 1};
  static constexpr TextField reserved986{986, 5};  // blanks
  static constexpr TextField changedMarker{991, 1};

  static std::vector<FieldInfo> layout();
};

struct MarriageRecord : RecordBuffer<242> {
  static constexpr NumberField number = kRecordNumber;  // key 0
  static constexpr NumberField husband{4};
  static constexpr NumberField wife{8};
  static constexpr FieldList<TextField> eventDate{12, 15, 2};
  static constexpr FieldList<NumberField> eventLocation{42, 4, 2};
  static constexpr FieldList<TextField> sourceDetail{50, 20, 3};
  // Sources 1-2 cite the events; source 3 cites the marriage as a whole.
  static constexpr FieldList<NumberField> source{110, 4, 3};
  static constexpr TextField status1{122, 1};  // upper case; blank when unset
  static constexpr TextField status2{123, 1};
  static constexpr TextField statusText{124, 4};
  static constexpr TextField reserved128{128, 4};
  static constexpr TextField reserved132{132, 1};
  // Children 1-8, four unused bytes, children 9-24.
  static constexpr FieldList<NumberField> child{133, 4, 24, 8, 4};
  static constexpr TextField gap165{165, 4};  // no field; written as blanks
  static constexpr TextField dateAdded{233, 8};
  static constexpr TextField changedMarker{241, 1};

  static std::vector<FieldInfo> layout();
};

struct LocationRecord : RecordBuffer<47> {
  static constexpr NumberField number = kRecordNumber;   // key 0
  static constexpr TextField name{4, 40};   // key 1, unique regardless of the case of a-z
  static constexpr TextField reserved{44, 2};
  static constexpr TextField changedMarker{46, 1};

  static std::vector<FieldInfo> layout();
};

struct SourceRecord : RecordBuffer<241> {
  static constexpr NumberField number = kRecordNumber;   // key 0
  static constexpr TextField text{4, 234};  // the whole citation
  static constexpr TextField textKey{4, 40};  // its first 40 bytes: key 1, duplicates allowed
  static constexpr TextField reserved{238, 2};
  static constexpr TextField changedMarker{240, 1};

  static std::vector<FieldInfo> layout();
};

struct MailRecord : RecordBuffer<265> {
  static constexpr NumberField number = kRecordNumber;           // key 0
  static constexpr TextField addressCode{4, 10};    // key 1; always blanks
  static constexpr FieldList<TextField> addressLine{14, 40, 6};
  static constexpr TextField reserved{254, 10};
  static constexpr TextField changedMarker{264, 1};

  static std::vector<FieldInfo> layout();
};

}  // namespace rw::store
