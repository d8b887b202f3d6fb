// The audit file RWAUDIT.TXT: one text line for every audited field of a
// person that a save from the family-group screen changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/record_store.h"

namespace rw::store {

// Above this size the opening warns that the file could be deleted.
constexpr int64_t kLargeAuditFile = 200000;

// Field codes of the audit lines, in the order the lines are written.
namespace audit_code {
constexpr int kName = 1, kSex = 2, kEventDate1 = 3, kEventDate2 = 5, kEventDate3 = 7, kEventDate4 = 9,
              kEventDate5 = 11, kIdNumber = 13, kText25 = 14, kSecondName = 15, kAddressAdded = 16;
}

// Opens RWAUDIT.TXT in the data directory for appending (created when
// missing), warning when it has grown beyond kLargeAuditFile bytes.  When
// the file cannot be opened the store goes on without it.
void openAuditFile(RecordStore& s, bool warnWhenLarge);
void closeAuditFile(RecordStore& s);

// One line without its line end: the date stamp's first 9 characters, the
// person number as text in 8 characters, the two-digit code and a blank,
// then the stored value and the new one.  Code 15 starts the new value at
// the next 14-column print zone; code 16 says "address added" instead.
std::string auditLine(std::string_view dateStamp, uint32_t personNumber, int code, std::string_view oldValue,
                      std::string_view newValue);

// Appends one line (CR LF ended); false when there is no audit file or the
// line could not be written whole.
bool writeAuditLine(RecordStore& s, uint32_t personNumber, int code, std::string_view oldValue,
                    std::string_view newValue);

enum class PersonSave { kNew, kExisting };

// The audit lines of one person save: with the `Audit` option on and an
// existing person, a line for each audited field whose stored value differs
// from the new one, and "address added" when the stored mail address was
// empty and the new one is not.  Returns the number of lines written.
int auditPersonSave(RecordStore& s, const PersonRecord& stored, const PersonRecord& updated, bool auditOption,
                    PersonSave kind);

}  // namespace rw::store
