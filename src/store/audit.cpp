/*
 * Keeps the append-mode audit file in RecordStore::audit and writes one fixed-layout text line for
 * each changed field of a saved person. openAuditFile must run before lines can be written. While
 * the file is closed or failed to open, writeAuditLine returns false and auditPersonSave counts
 * nothing.
 */
#include "store/audit.h"

#include <array>
#include <cstdio>

#include "common/text.h"

namespace rw::store {

namespace {

constexpr size_t kStampWidth = 9;
constexpr size_t kNumberWidth = 8;
constexpr size_t kPrintZone = 14;

std::string auditFileName(const RecordStore& s) { return s.dataDirectory.file("RWAUDIT.TXT"); }

}  // namespace

void openAuditFile(RecordStore& s, bool warnWhenLarge) {
  // Closing first lets a reopen replace the old handle; when the open then fails, audit stays
  // closed.
  closeAuditFile(s);
  auto opened = s.dos.open(auditFileName(s), machine::OpenMode::kAppend);
  if (!opened.ok()) return;
  s.audit = std::move(opened.value);
  if (!warnWhenLarge) return;
  auto size = s.audit.size();
  if (size.ok() && size.value > kLargeAuditFile) {
    s.report.newline();
    s.report.print(s.dataDirectory.file("RWAUDIT.TXT") + " file is very large, you may want to delete it.");
    s.report.newline();
    s.report.pause(4);
  }
}

void closeAuditFile(RecordStore& s) {
  if (s.audit.isOpen()) s.audit.close();
  s.audit = machine::DosFile{};
}

std::string auditLine(std::string_view dateStamp, uint32_t personNumber, int code, std::string_view oldValue,
                      std::string_view newValue) {
  char codeText[8];
  // Only the last two digits of the code are written, zero-padded: code 3 gives "03 ".
  std::snprintf(codeText, sizeof codeText, "%02d ", code % 100);
  std::string line = common::fitText(dateStamp, kStampWidth) +
                     common::fitText(common::numberAsText(personNumber), kNumberWidth) + codeText;
  // The address line ignores both values.
  if (code == audit_code::kAddressAdded) return line + "address added";
  line += oldValue;
  // Pads with blanks to the next multiple of 14. A 25-character line grows to 28, so the new value
  // starts at column 29; a line of exactly 28 grows to 42.
  if (code == audit_code::kSecondName) line.resize((line.size() / kPrintZone + 1) * kPrintZone, ' ');
  line += newValue;
  return line;
}

bool writeAuditLine(RecordStore& s, uint32_t personNumber, int code, std::string_view oldValue,
                    std::string_view newValue) {
  if (!s.audit.isOpen()) return false;
  const std::string line = auditLine(s.dateStamp, personNumber, code, oldValue, newValue) + "\r\n";
  auto wrote = s.audit.write(line);
  // A short write counts as a failure, just as an error does.
  return wrote.ok() && wrote.value == line.size();
}

int auditPersonSave(RecordStore& s, const PersonRecord& stored, const PersonRecord& updated, bool auditOption,
                    PersonSave kind) {
  // New persons, and any save with the option off, write nothing and return 0.
  if (!auditOption || kind != PersonSave::kExisting) return 0;
  using P = PersonRecord;
  const std::array<std::pair<int, TextField>, 10> audited{{
      {audit_code::kName, P::name},
      {audit_code::kSex, P::sex},
      {audit_code::kEventDate1, P::eventDate(1)},
      {audit_code::kEventDate2, P::eventDate(2)},
      {audit_code::kEventDate3, P::eventDate(3)},
      {audit_code::kEventDate4, P::eventDate(4)},
      {audit_code::kEventDate5, P::eventDate(5)},
      {audit_code::kIdNumber, P::idNumber},
      {audit_code::kText25, P::text25},
      {audit_code::kSecondName, P::secondName},
  }};
  const auto number = static_cast<int32_t>(stored.get(P::number));
  int lines = 0;
  for (const auto& [code, field] : audited) {
    const std::string before = stored.get(field), after = updated.get(field);
    // Values are compared as text; a line that fails to write is not counted but does not stop the
    // later fields.
    if (before != after && writeAuditLine(s, number, code, before, after)) ++lines;
  }
  // Only a change from no address (0) to an address is audited; replacing one address by another
  // writes nothing.
  if (stored.get(P::mailAddress) == 0 && updated.get(P::mailAddress) != 0 &&
      writeAuditLine(s, number, audit_code::kAddressAdded, {}, {}))
    ++lines;
  return lines;
}

}  // namespace rw::store
