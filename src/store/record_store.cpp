// The record store's routines over single records.
#include "store/record_store.h"

#include <algorithm>
#include <cstddef>

#include "common/text.h"
#include "recman/layout.h"
#include "store/diagnostics.h"

namespace rw::store {

using recman::Op;

namespace {

// Stat writes its answer into a buffer of this size, separate from the person record buffer.
constexpr size_t kStatBufferLength = 345;  // the person file's header, key segments and sequence
// Stat is given a blank key of this length of its own, so the person key buffer is left as it was.
constexpr size_t kStatKeyLength = 64;

// True for success (0) or for any status listed in `also`. For example, accepted(9, {9}) is true,
// accepted(4, {9}) is false, and accepted(0, {}) is true.
bool accepted(int status, std::initializer_list<int> also) {
  return status == 0 || std::find(also.begin(), also.end(), status) != also.end();
}

// Tests whether a profile's list holds the status. With an empty list, every nonzero insert status
// is reported.
bool leftToCaller(const std::vector<int>& statuses, int status) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

using diagnostics::pause;
using diagnostics::printStatus;
using diagnostics::printStatusLine;
using diagnostics::reportWithNumber;

void beep(RecordStore& s) { s.report.beep(); }

// Records the key number in the store, passes the manager the code for `op`, and lets it write its
// answer into s.status, which is also returned. Any length the manager writes back lands in the
// local `len`, not in the caller's dataLength entry.
int call(RecordStore& s, recman::PositionBlock& pos, Op op, void* data, uint16_t length, void* key,
         uint16_t keyLength, int keyNumber) {
  s.keyNumber = keyNumber;
  uint16_t len = length;
  s.manager.call(recman::code(op), s.status, pos, data, len, key, keyLength, keyNumber);
  return s.status;
}

// Get equal by number on key 0 of a file.
int getByNumber(RecordStore& s, DataFile f, uint32_t number) {
  // xcode holds the number sought, so a diagnostic after a failed read can show it.
  s.xcode = number;
  s.setNumberKey(f, number);
  return callManager(s, f, Op::GetEqual, 0);
}

// The number key into a record about to be inserted.
template <class Record>
void numberRecord(RecordStore& s, Record& r, uint32_t number) {
  // Setting xcode here is what arms the guard in callManager. A number of 0 from takeNextNumber
  // makes the following Insert fail with kNoNumberLeft instead of reaching the manager.
  s.xcode = number;
  r.set(Record::number, number);
}

}  // namespace

// Each reporter call goes straight to the console.
void ConsoleReporter::print(std::string_view text) { con_.print(text); }
void ConsoleReporter::printNumber(long long n) { con_.printNumber(n); }
void ConsoleReporter::newline() { con_.newline(); }
void ConsoleReporter::locate(int row, int col) { con_.locate(row, col); }
// The beep and the key wait go through the console's machine, not the console itself.
void ConsoleReporter::beep() { con_.machine().beep(); }
void ConsoleReporter::pause(int seconds) { con_.waitSeconds(seconds); }
std::string ConsoleReporter::lineInput(std::string_view prompt) { return con_.lineInput(prompt); }
// Waits for one key and compares it with the Esc character; any other key gives false.
bool ConsoleReporter::escapeKey() {
  return con_.machine().waitKey() == machine::Key::character(machine::ascii::kEsc);
}

// `report` is bound to *ownReporter_. This works only because ownReporter_ is declared, and so
// initialised, before `report` in RecordStore.
RecordStore::RecordStore(recman::RecordManager& m, machine::Console& c, common::MessageTable& msg,
                         StoreProfile p)
    : manager(m),
      dos(c.machine().dos()),
      ownReporter_(std::make_unique<ConsoleReporter>(c)),
      report(*ownReporter_),
      messages(msg),
      profile(std::move(p)) {
  // Each file's data length and blank key buffer are sized from its definition. setKey and
  // callManager later keep and pass exactly these sizes.
  for (DataFile f : kDataFiles) {
    dataLength[index(f)] = definition(f).recordLength;
    keyBuffer[index(f)] = std::string(definition(f).keyBufferLength, ' ');
  }
  // The date stamp is taken once, here. Every insert during the run uses this same value.
  dateStamp = common::dateStamp(c.machine().today(), 11);
  mail.set(MailRecord::changedMarker, "*");
}

// Uses the caller's reporter and file system; ownReporter_ stays empty. dateStamp is not filled
// here, unlike in the console constructor.
RecordStore::RecordStore(recman::RecordManager& m, machine::DosFileSystem& d, Reporter& r,
                         common::MessageTable& msg, StoreProfile p)
    : manager(m), dos(d), report(r), messages(msg), profile(std::move(p)) {
  for (DataFile f : kDataFiles) {
    dataLength[index(f)] = definition(f).recordLength;
    keyBuffer[index(f)] = std::string(definition(f).keyBufferLength, ' ');
  }
  mail.set(MailRecord::changedMarker, "*");
}

// Maps a file to its record buffer. Mail, and any value outside the switch, ends at the mail
// buffer.
uint8_t* RecordStore::record(DataFile f) {
  switch (f) {
    case DataFile::Person:
      return person.data();
    case DataFile::Marriage:
      return marriage.data();
    case DataFile::Location:
      return location.data();
    case DataFile::Source:
      return source.data();
    case DataFile::Mail:
      break;
  }
  return mail.data();
}

// Reuses the non-const lookup. The buffer is only located, never changed.
const uint8_t* RecordStore::record(DataFile f) const {
  return const_cast<RecordStore*>(this)->record(f);
}

// The fitted text keeps the buffer's existing length, so the key length given to the manager never
// changes. It stays 40 bytes, or 4 for the marriage file.
void RecordStore::setKey(DataFile f, std::string_view value) {
  std::string& k = keyBuffer[index(f)];
  k = common::fitText(value, k.size());
}

// The whole buffer is blanked first, so bytes outside the number's own width cannot keep part of
// an older key.
void RecordStore::setNumberKey(DataFile f, uint32_t number) {
  std::string& k = keyBuffer[index(f)];
  std::fill(k.begin(), k.end(), ' ');
  kRecordNumber.set(reinterpret_cast<uint8_t*>(k.data()), number);
}

int callManager(RecordStore& s, DataFile f, Op op, int keyNumber) {
  // Number 0 is the empty reference: an insert under it means the file's
  // numbers are used up, and a record there could never be found again.
  if (op == Op::Insert && s.xcode == 0) {
    s.status = status::kNoNumberLeft;
    s.report.newline();
    // kLargestRecordNumber appears in decimal here: 4294967295.
    s.report.print("No record number left in " + std::string(fileName(f)) + " (" +
                   std::to_string(kLargestRecordNumber) + " is in use).");
    s.report.newline();
    return s.status;
  }
  // The file's own position block, record buffer, data length and key buffer go to the manager
  // together. The whole key buffer is passed, blanks included.
  std::string& key = s.keyBuffer[index(f)];
  return call(s, s.position(f), op, s.record(f), s.dataLength[index(f)], key.data(),
              static_cast<uint16_t>(key.size()), keyNumber);
}

// ---------------------------------------------------------------- person

int insertPerson(RecordStore& s, uint32_t number) {
  // The person number is set first, and with it xcode. The name code is then recomputed from the
  // name, the reserved fields are cleared, and the date stamp and changed marker are written. The
  // key buffer is blanked last, just before the insert.
  PersonRecord& p = s.person;
  numberRecord(s, p, number);
  p.set(PersonRecord::nameCode, nameCode(p.get(PersonRecord::name), s.nameRules));
  p.fill(PersonRecord::reserved968, 0);
  p.fill(PersonRecord::reserved972, 0);
  p.set(PersonRecord::lastChanged, s.dateStamp);
  p.set(PersonRecord::reserved967, "");
  p.set(PersonRecord::reserved986, "");
  p.set(PersonRecord::changedMarker, "*");
  s.setKey(DataFile::Person, "");
  callManager(s, DataFile::Person, Op::Insert, 0);
  // Statuses listed in the profile go back to the caller unreported, so the program can end on
  // them in its own way.
  if (s.status == 0 || leftToCaller(s.profile.personInsertLeftToCaller, s.status)) return s.status;
  printStatusLine(s, "ERROR - INSERT STAT=");
  s.report.printNumber(s.xcode);
  s.report.print(p.get(PersonRecord::name));
  s.report.newline();
  // Status 58 gets an extra explanation, but only when the profile asks for it. The profile's
  // general pause follows either way.
  if (s.status == status::kStartedWrongly && s.profile.insertPersonExplains58) {
    s.report.print("You started Btrieve incorrectly.  Stop program and type RW5 to start again.");
    s.report.newline();
    pause(s, 3);
  }
  pause(s, s.profile.insertPersonPause);
  return s.status;
}

// The name code is recomputed on every update, so it cannot fall out of step with a name that was
// edited.
int updatePerson(RecordStore& s) {
  PersonRecord& p = s.person;
  p.set(PersonRecord::nameCode, nameCode(p.get(PersonRecord::name), s.nameRules));
  p.set(PersonRecord::changedMarker, "*");
  s.setKey(DataFile::Person, "");
  callManager(s, DataFile::Person, Op::Update, 0);
  if (s.status == 0) return 0;
  reportWithNumber(s, "ERROR - PERSON UPDATE STAT=", "$", 6);
  return s.status;
}

int getPersonByNumber(RecordStore& s, uint32_t number) {
  // A failed read leaves the number and the name blank, not the last person's.
  s.person.fill(PersonRecord::number, ' ');
  s.person.fill(PersonRecord::name, ' ');
  getByNumber(s, DataFile::Person, number);
  if (s.status == 0) {
    // checkSexField's answer is not used. A successful read still returns 0 after the warning.
    if (s.profile.checkSexField) checkSexField(s);
    return 0;
  }
  // A missing record is returned silently. Any other failure beeps and is reported.
  if (s.status == status::kKeyNotFound) return s.status;
  beep(s);
  reportWithNumber(s, "GETEQUAL STAT=", "DID NOT FIND", 4);
  return s.status;
}

namespace {

// A message as a value to compare with: without its trailing blanks.
std::string_view value(const std::string& message) {
  // Only trailing blanks are removed; "M   " becomes "M", and leading blanks stay.
  std::string_view v(message);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  return v;
}

}  // namespace

bool checkSexField(RecordStore& s) {
  // The comparison uses the field's whole width, so any padding inside the field has to match too.
  const std::string_view sex = PersonRecord::sex.view(s.person.data());
  // Accepts language messages 32 and 33 without their trailing blanks, or one of "?", "1", "2" and
  // "0".
  if (sex == value(s.messages(32)) || sex == value(s.messages(33)) || sex == "?" || sex == "1" || sex == "2" ||
      sex == "0")
    return true;
  s.report.print("The sex field in the database does not match your language files.  ");
  s.report.newline();
  s.report.print("You may need to use the ZEZIZURU program to change the sex field.");
  s.report.newline();
  pause(s, 5);
  return false;
}

int countPersons(RecordStore& s, uint32_t& count) {
  std::string key(kStatKeyLength, ' ');
  // A zeroed buffer of its own takes the Stat answer, so the person record buffer is left
  // untouched.
  std::array<uint8_t, kStatBufferLength> answer{};
  call(s, s.position(DataFile::Person), Op::Stat, answer.data(), kStatBufferLength, key.data(),
       static_cast<uint16_t>(key.size()), 0);
  // On failure, count is 0 rather than whatever it held before.
  count = 0;
  if (s.status == 0) {
    // The count is read from the file header at the layout's offset inside the Stat answer.
    count = recman::layout::file_header::recordCount.get(answer.data());
    return 0;
  }
  // The status and the file make a damaged file tell which and how.
  beep(s);
  s.report.print("GET STAT ERROR  STAT=");
  s.report.printNumber(s.status);
  s.report.print(s.dataDirectory.file(fileName(DataFile::Person)));
  s.report.newline();
  pause(s, 2);
  return s.status;
}

// No diagnostics here; the caller tests the status.
int deletePerson(RecordStore& s) {
  s.setKey(DataFile::Person, "");
  return callManager(s, DataFile::Person, Op::Delete, 0);
}

int getPersonAtOrAfter(RecordStore& s, uint32_t number) {
  // xcode and the number key are both set from `number` before the range read.
  s.xcode = number;
  s.setNumberKey(DataFile::Person, number);
  return callManager(s, DataFile::Person, Op::GetGreaterOrEqual, 0);
}

int getPersonAtOrBefore(RecordStore& s, uint32_t number) {
  s.xcode = number;
  s.setNumberKey(DataFile::Person, number);
  return callManager(s, DataFile::Person, Op::GetLessOrEqual, 0);
}

int searchPersons(RecordStore& s, Op op, int keyNumber) {
  return callManager(s, DataFile::Person, op, keyNumber);
}

int getPersonPosition(RecordStore& s, int keyNumber, uint32_t& position) {
  // The manager answers into the person buffer. Its first bytes then hold the position, not the
  // record's own fields.
  callManager(s, DataFile::Person, Op::GetPosition, keyNumber);
  if (s.status == 0) {
    position = recman::layout::physicalPosition.get(s.person.data());
    return 0;
  }
  printStatus(s, s.profile.positionError);
  pause(s, 3);
  return s.status;
}

int getPersonDirect(RecordStore& s, uint32_t position, int keyNumber) {
  // The position is placed at the start of the person buffer before the call, which is where the
  // Get Direct read takes it from.
  recman::layout::physicalPosition.set(s.person.data(), position);
  s.setKey(DataFile::Person, "");
  callManager(s, DataFile::Person, Op::GetDirect, keyNumber);
  if (s.status == 0) return 0;
  printStatus(s, "error GET DIRECT STAT=");
  pause(s, 3);
  return s.status;
}

// ---------------------------------------------------------------- marriage

int insertMarriage(RecordStore& s, uint32_t number) {
  MarriageRecord& m = s.marriage;
  numberRecord(s, m, number);
  m.set(MarriageRecord::reserved128, "");
  m.set(MarriageRecord::reserved132, "");
  // Four bytes that belong to no field: a fixed filler rather than
  // whatever the buffer held before.
  m.set(MarriageRecord::gap165, "");
  m.set(MarriageRecord::dateAdded, s.dateStamp);
  m.set(MarriageRecord::changedMarker, "*");
  s.setKey(DataFile::Marriage, "");
  callManager(s, DataFile::Marriage, Op::Insert, 0);
  // As with persons, statuses listed in the profile are returned without a report.
  if (s.status == 0 || leftToCaller(s.profile.marriageInsertLeftToCaller, s.status)) return s.status;
  reportWithNumber(s, "ERROR - MARRIAGE INSERT STAT=", "XCODE&=", 6);
  return s.status;
}

int updateMarriage(RecordStore& s) {
  s.marriage.set(MarriageRecord::changedMarker, "*");
  s.setKey(DataFile::Marriage, "");
  callManager(s, DataFile::Marriage, Op::Update, 0);
  if (s.status == 0) return 0;
  reportWithNumber(s, "MARR UPDATE STAT=", "$$$", 6);
  return s.status;
}

int getMarriageByNumber(RecordStore& s, uint32_t number) {
  getByNumber(s, DataFile::Marriage, number);
  if (s.status == 0) return 0;
  // A missing marriage is silent only for profiles that ask for it. Otherwise, status 4 is
  // reported like any other failure.
  if (s.profile.marriageByNumberAccepts4 && s.status == status::kKeyNotFound) return s.status;
  beep(s);
  printStatus(s, s.profile.marriageByNumberError);
  if (s.profile.marriageByNumberShowsBuffer) {
    // A debugging value: where the marriage buffer lies in the store.
    const auto base = reinterpret_cast<uintptr_t>(&s);
    const auto at = reinterpret_cast<uintptr_t>(s.marriage.data());
    s.report.print("NFCB3=");
    // The buffer's offset from the start of the store, cut to 16 bits.
    s.report.printNumber(static_cast<uint16_t>(at - base));
  }
  s.report.newline();
  pause(s, 2);
  return s.status;
}

// ---------------------------------------------------------------- location

int insertLocation(RecordStore& s, uint32_t number) {
  // No changed marker is set here, unlike in the person, marriage and mail inserts.
  numberRecord(s, s.location, number);
  s.location.set(LocationRecord::reserved, "");
  s.setKey(DataFile::Location, "");
  callManager(s, DataFile::Location, Op::Insert, 0);
  if (s.status == 0) return 0;
  printStatusLine(s, "LOC INSERT STAT=");
  return s.status;
}

int getLocationByNumber(RecordStore& s, uint32_t number) {
  getByNumber(s, DataFile::Location, number);
  // With reportLocationByNumber off, every failure comes back silently.
  if (s.status == 0 || !s.profile.reportLocationByNumber) return s.status;
  beep(s);
  printStatus(s, "loc GETEQUAL STAT=");
  s.report.print("  XCODE=");
  s.report.printNumber(s.xcode);
  s.report.newline();
  // Waits for Enter and discards the typed line, then pauses for two more seconds.
  s.report.lineInput("PUSH ENTER ");
  pause(s, 2);
  return s.status;
}

int getLocationByName(RecordStore& s) {
  // Key 1, read with the name the caller put in the key buffer.
  callManager(s, DataFile::Location, Op::GetEqual, 1);
  if (accepted(s.status, {status::kKeyNotFound})) return s.status;
  beep(s);
  printStatus(s, s.profile.locationByNameError);
  pause(s, 3);
  return s.status;
}

int locationAtOrAfterName(RecordStore& s) {
  return callManager(s, DataFile::Location, Op::GetGreaterOrEqual, 1);
}

// Continues from the manager's current position along key 1. No diagnostics.
int nextLocationByName(RecordStore& s) { return callManager(s, DataFile::Location, Op::GetNext, 1); }

// ---------------------------------------------------------------- source

int insertSource(RecordStore& s, uint32_t number) {
  numberRecord(s, s.source, number);
  s.source.set(SourceRecord::reserved, "");
  s.setKey(DataFile::Source, "");
  callManager(s, DataFile::Source, Op::Insert, 0);
  if (s.status == 0) return 0;
  // This insert beeps on failure; the location insert does not.
  beep(s);
  printStatusLine(s, "SOURCE INSERT STAT=");
  return s.status;
}

int getSourceByNumber(RecordStore& s, uint32_t number) {
  getByNumber(s, DataFile::Source, number);
  if (s.status == 0) return 0;
  beep(s);
  printStatus(s, "SOURCE GETEQUAL STAT=");
  s.report.print("XCODE=");
  s.report.printNumber(s.xcode);
  s.report.newline();
  pause(s, 2);
  return s.status;
}

int getSourceByText(RecordStore& s) { return callManager(s, DataFile::Source, Op::GetEqual, 1); }

int nextSourceByText(RecordStore& s) {
  callManager(s, DataFile::Source, Op::GetNext, 1);
  // Key not found and end of file both end a walk silently. Only other statuses are reported.
  if (accepted(s.status, {status::kKeyNotFound, status::kEndOfFile})) return s.status;
  printStatus(s, s.profile.nextSourceError);
  pause(s, 3);
  return s.status;
}

// ---------------------------------------------------------------- mail

int insertMail(RecordStore& s, uint32_t number) {
  numberRecord(s, s.mail, number);
  // The address code and the reserved field are cleared, but the address lines stay as the caller
  // filled them.
  s.mail.set(MailRecord::addressCode, "");
  s.mail.set(MailRecord::reserved, "");
  s.mail.set(MailRecord::changedMarker, "*");
  s.setKey(DataFile::Mail, "");
  callManager(s, DataFile::Mail, Op::Insert, 0);
  if (s.status == 0) return 0;
  printStatusLine(s, "mail INSERT STAT=");
  return s.status;
}

int updateMail(RecordStore& s) {
  s.mail.set(MailRecord::changedMarker, "*");
  s.setKey(DataFile::Mail, "");
  callManager(s, DataFile::Mail, Op::Update, 0);
  if (s.status == 0) return 0;
  printStatusLine(s, "MAIL UPDATE STAT=");
  pause(s, 6);
  return s.status;
}

int getMailByNumber(RecordStore& s, uint32_t number, std::array<std::string, 6>& lines) {
  getByNumber(s, DataFile::Mail, number);
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = s.mail.get(MailRecord::addressLine(i + 1));
  if (s.status == 0) return 0;
  beep(s);
  printStatus(s, "mail GETEQUAL STAT=");
  s.report.print("XCODE=");
  s.report.printNumber(s.xcode);
  s.report.newline();
  pause(s, 2);
  return s.status;
}

// ---------------------------------------------------------------- every file

int getLast(RecordStore& s, DataFile f) {
  // An empty file answers end of file and leaves the zero number here.
  kRecordNumber.set(s.record(f), 0);
  s.setKey(f, "");
  callManager(s, f, Op::GetLast, 0);
  // xcode is taken from the buffer whatever the status. For an empty file, it is the 0 written
  // above.
  s.xcode = kRecordNumber.get(s.record(f));
  if (accepted(s.status, {status::kEndOfFile})) return s.status;
  // One text per file, chosen by index(f). The list's order has to match that index.
  static constexpr std::array<std::string_view, kDataFileCount> texts{
      "PERSON GETLAST STAT=", "MARR READLAST STAT=", "LOC READLAST STAT=", "SOURCE READLAST STAT=",
      "MAIL READLAST STAT="};
  printStatusLine(s, texts[index(f)]);
  // Other files only pause for 4 seconds. The person file also gets the status-58 explanation and
  // the profile's pause.
  if (f != DataFile::Person) {
    pause(s, 4);
    return s.status;
  }
  if (s.status == status::kStartedWrongly && s.profile.getLastPersonExplains58) {
    beep(s);
    s.report.print("BTRIEVE not started correctly.");
    s.report.newline();
    s.report.print("Stop this program and type RW5 to load BTRIEVE correctly.");
    s.report.newline();
  }
  pause(s, s.profile.getLastPersonPause);
  return s.status;
}

int getLastPerson(RecordStore& s) { return getLast(s, DataFile::Person); }

void readNextNumbers(RecordStore& s) {
  for (DataFile f : kDataFiles) {
    getLast(s, f);
    // A last number of 41 gives 42, and an empty file gives 1. A last number of 0xFFFFFFFF wraps
    // to 0, so inserts into that file are refused from the start.
    s.nextNumber[index(f)] = s.xcode + 1;
  }
}

// Starting from 0xFFFFFFFF, the first call returns 0xFFFFFFFF and leaves 0. Every later call
// returns 0, which callManager then refuses as an insert number.
uint32_t takeNextNumber(RecordStore& s, DataFile f) {
  uint32_t& next = s.nextNumber[index(f)];
  const uint32_t n = next;
  // After the largest number the counter wraps to 0 and stays there.
  if (n != 0) ++next;
  s.xcode = n;
  return n;
}

int stopRecordManager(RecordStore& s) {
  // The Stop call gets a blank key as long as the person key buffer and no data buffer.
  std::string key(s.keyBuffer[index(DataFile::Person)].size(), ' ');
  call(s, s.position(DataFile::Person), Op::Stop, nullptr, 0, key.data(), static_cast<uint16_t>(key.size()), 0);
  if (s.status != 0) printStatusLine(s, "error stop STAT=");
  return s.status;
}

}  // namespace rw::store
