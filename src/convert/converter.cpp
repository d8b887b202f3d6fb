// The converter's dialogue and the conversion of persons and families.
//
//   screen, record manager     say a line; calls and transactions of its own
//   failures, keyboard         the endings (disk full, restart), Esc to cancel
//   pointers                   version 4 pointers into places, sources, persons
//   persons, families          one record each, in batches of transactions
//   dialogue                   directories, version 4 counts, version 5 files
//                              (new, add, erase), check field, other files
//   runConverter               the whole run in that order
#include "convert/converter.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "convert/other_files.h"
#include "machine/keys.h"
#include "store/sharing.h"

namespace rw::convert {

using recman::Op;
using store::DataFile;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

constexpr int kFileNotFoundTest = 256 + 2;
// The keyboard is looked at once every so many records: often enough for
// an Esc to answer at once, seldom enough not to slow the conversion.
constexpr uint32_t kRecordsPerKeyboardCheck = 64;

constexpr std::array<DataFile, 4> kConvertedFiles{DataFile::Person, DataFile::Marriage, DataFile::Location,
                                                  DataFile::Source};

// ---------------------------------------------------------------- screen

void say(Converter& c, std::string_view text) {
  c.con.print(text);
  c.con.newline();
}

std::string ask(Converter& c, std::string_view prompt) { return c.con.lineInput(prompt); }

std::string answerLetters(const std::string& typed) { return common::upperAscii(common::trim(typed)); }

void sayNumber(Converter& c, long long n, std::string_view label) {
  c.con.printNumber(n);
  c.con.print(label);
  c.con.newline();
}

// ---------------------------------------------------------------- record manager

int managerCall(Converter& c, Op op) {
  std::string key(c.store.keyBuffer[store::index(DataFile::Person)].size(), ' ');
  uint16_t len = 0;
  int st = 0;
  c.store.manager.call(recman::code(op), st, c.store.position(DataFile::Person), nullptr, len, key.data(),
                       static_cast<uint16_t>(key.size()), 0);
  return st;
}

// True when the file's position block names an open file.
bool fileIsOpen(Converter& c, DataFile f) {
  std::vector<uint8_t> spec(2048, 0);
  auto len = static_cast<uint16_t>(spec.size());
  std::string key(64, ' ');
  int st = 0;
  c.store.manager.call(recman::code(Op::Stat), st, c.store.position(f), spec.data(), len, key.data(),
                       static_cast<uint16_t>(key.size()), 0);
  return st != recman::code(recman::Status::FileNotOpen);
}

// What opening the person file answers now, without showing anything.
int personOpenStatus(Converter& c) {
  recman::PositionBlock pos;
  std::string name = c.v5Dir.path() + std::string(store::fileName(DataFile::Person)) + " ";
  std::vector<uint8_t> buffer(PersonRecord::kLength, ' ');
  auto len = static_cast<uint16_t>(buffer.size());
  int st = 0;
  c.store.manager.call(recman::code(Op::Open), st, pos, buffer.data(), len, name.data(),
                       static_cast<uint16_t>(name.size()), 0);
  if (st == 0) {
    int closed = 0;
    c.store.manager.call(recman::code(Op::Close), closed, pos, buffer.data(), len, name.data(),
                         static_cast<uint16_t>(name.size()), 0);
  }
  return st;
}

// Ends the running transaction, keeping what it wrote; the status of the commit.
int commit(Converter& c) {
  if (!c.inTransaction) return 0;
  c.inTransaction = false;
  c.uncommitted = 0;
  return managerCall(c, Op::EndTransaction);
}

void beginTransaction(Converter& c) {
  if (c.inTransaction) return;
  const int st = managerCall(c, Op::BeginTransaction);
  // Without a transaction every insert is still whole, only slower.
  c.inTransaction = st == 0;
}

// Leaves the version 5 files as closed, plain files.
void closeFiles(Converter& c) {
  if (c.inTransaction) commit(c);
  if (c.filesOpen) store::closeDataFiles(c.store);
  c.filesOpen = false;
}

[[noreturn]] void endProgram() { throw machine::ProgramExit{0}; }

// The ending of every stop but the disk-full one: close, stop the record
// manager, end.
[[noreturn]] void closeStopAndEnd(Converter& c, int pauseSeconds = 0) {
  closeFiles(c);
  store::stopRecordManager(c.store);
  if (pauseSeconds > 0) c.con.waitSeconds(pauseSeconds);
  endProgram();
}

// ---------------------------------------------------------------- failures

[[noreturn]] void invalidDirectory(Converter& c, const std::string& dir) {
  say(c, dir + " is not a valid drive or is not a valid subdirectory ");
  c.con.waitSeconds(4);
  closeStopAndEnd(c);
}

[[noreturn]] void cannotOpen(Converter& c, const std::string& fileName) {
  c.machine.beep();
  say(c, "ERROR OPENING FILES - THE DRIVE OR PATH MAY BE WRONG. ");
  say(c, "Trying to open  " + fileName);
  c.con.waitSeconds(4);
  closeStopAndEnd(c);
}

[[noreturn]] void tooManyFiles(Converter& c) {
  say(c, "ERROR OPENING FILES - YOU MAY NEED TO PUT THE LINE");
  say(c, "FILES=20");
  say(c, "IN THE CONFIG.SYS FILE");
  say(c, "SEE DIRECTIONS FOR RWCONV5");
  c.con.waitSeconds(5);
  ask(c, "PUSH ENTER TO STOP ");
  closeStopAndEnd(c);
}

[[noreturn]] void diskFull(Converter& c) {
  say(c, "ERROR - DISK IS FULL!");
  say(c, "MAKE SOME SPACE AND START RWCONV5 AGAIN.");
  c.con.waitSeconds(5);
  // What the failed transaction wrote is gone; the files close on what
  // was committed before it.
  if (c.inTransaction) {
    c.inTransaction = false;
    managerCall(c, Op::AbortTransaction);
  }
  if (c.filesOpen) store::closeDataFiles(c.store);
  c.filesOpen = false;
  endProgram();
}

[[noreturn]] void startedWrongly(Converter& c) {
  c.machine.beep();
  say(c, "You did not start the conversion program properly.");
  say(c, "Do NOT type BTRIEVE as a program name.");
  say(c, "Instead type RWCONV5 to start this program.");
  say(c, "program ends");
  closeStopAndEnd(c, 5);
}

// After a commit that failed, the records of the transaction are lost: the
// conversion cannot go on as if they were there.
void checkCommit(Converter& c, int st) {
  if (st == 0) return;
  if (st == store::status::kDiskFull) diskFull(c);
  c.con.print("ERROR - END TRANSACTION STAT=");
  c.con.printNumber(st);
  c.con.newline();
  say(c, "The records converted since the last save are lost  -  program stops");
  c.con.waitSeconds(5);
  closeStopAndEnd(c);
}

// One insert done: every so many, the transaction is committed and a new
// one begun.
void countInsert(Converter& c) {
  if (!c.inTransaction) return;
  if (++c.uncommitted < kRecordsPerTransaction) return;
  checkCommit(c, commit(c));
  beginTransaction(c);
}

// ---------------------------------------------------------------- keyboard

void askToCancel(Converter& c) {
  c.con.newline();
  c.machine.beep();
  say(c, "If you quit now, the version 5 data files *.DT5 will not be usable.");
  if (answerLetters(ask(c, "Do you want to cancel the conversion?   Y or N")) == "Y") closeStopAndEnd(c);
}

void checkKeyboard(Converter& c) {
  if (c.pollCountdown > 0) {
    --c.pollCountdown;
    return;
  }
  c.pollCountdown = kRecordsPerKeyboardCheck - 1;
  while (c.machine.keyWaiting()) {
    if (c.machine.waitKey() == machine::Key::character(machine::ascii::kEsc)) askToCancel(c);
  }
}

// ---------------------------------------------------------------- pointers

// The record a version 4 pointer names in a file of `records` records, or 0
// for none.  A pointer past the end of its file or with a control
// character is damage in the data set: it becomes the empty reference and
// is counted.
uint32_t pointerTarget(Converter& c, const V4Pointer& p, uint32_t records) {
  if (p.blank) return 0;
  if (p.damaged || p.value > records) {
    ++c.repairs;
    return 0;
  }
  return p.value;
}

uint32_t withBase(uint32_t base, uint32_t n) { return n == 0 ? 0 : base + n; }

// The place and check field of one dated event: the location number, and
// the check field as a source number or a source detail text.
struct EventPlace {
  uint32_t location = 0;
  uint32_t source = 0;
  std::string detail;
};

EventPlace convertPlace(Converter& c, const V4Pointer& pointer) {
  EventPlace e;
  const uint32_t p = pointerTarget(c, pointer, c.places.wholeRecords());
  if (p == 0) return e;
  const uint8_t* rec = c.places.record(p);
  if (!rec) {
    ++c.repairs;
    return e;
  }
  const std::string check = V4Place::check.get(rec);
  const std::string name = V4Place::name.get(rec);
  if (c.checkFields == CheckFieldTarget::kPageField) {
    e.detail = check;
  } else if (!common::trimRight(check).empty()) {
    e.source = store::shareSource(c.store, check);
    if (e.source == 0) ++c.failedWrites;
  }
  if (!common::trimRight(name).empty()) {
    e.location = store::shareLocation(c.store, name);
    if (e.location == 0 && c.store.status == store::status::kStartedWrongly) startedWrongly(c);
    if (e.location == 0) ++c.failedWrites;
  }
  return e;
}

void showProgress(Converter& c, uint32_t n, std::string_view text = {}) {
  c.con.locate(c.con.row(), 1);
  c.con.printNumber(n);
  c.con.print(text);
}

// ---------------------------------------------------------------- persons

void convertPerson(Converter& c, uint32_t n, const uint8_t* v4) {
  PersonRecord& p = c.store.person;
  p = PersonRecord{};
  p.set(PersonRecord::name, V4Person::name.view(v4));
  for (size_t i = 1; i <= 5; ++i) p.set(PersonRecord::eventDate(i), V4Person::date(i).view(v4));
  p.set(PersonRecord::idNumber, V4Person::idNumber.view(v4));
  p.set(PersonRecord::text25, V4Person::text25.view(v4));
  p.set(PersonRecord::sex, V4Person::sex.view(v4));
  p.set(PersonRecord::parentsMarriage,
        withBase(c.familyBase, pointerTarget(c, V4Person::parentsMarriage.get(v4), c.families.wholeRecords())));
  p.set(PersonRecord::secondParentsMarriage, 0);
  p.set(PersonRecord::mailAddress, 0);
  p.set(PersonRecord::relationship1, "0");
  p.set(PersonRecord::relationship2, "0");
  for (size_t i = 1; i <= 6; ++i) p.set(PersonRecord::source(i), 0);
  p.set(PersonRecord::secondName, "");
  p.set(PersonRecord::sourceDetail(6), "");
  for (size_t i = 1; i <= V4Person::marriage.count; ++i)
    p.set(PersonRecord::marriage(i),
          withBase(c.familyBase, pointerTarget(c, V4Person::marriage(i).get(v4), c.families.wholeRecords())));

  for (size_t i = 1; i <= V4Person::noteLine.count; ++i) {
    std::string line;
    const uint32_t m = pointerTarget(c, V4Person::noteLine(i).get(v4), c.notes.wholeRecords());
    if (m != 0) {
      if (const uint8_t* rec = c.notes.record(m)) {
        line = V4NoteLine::text.get(rec);
      } else {
        ++c.repairs;
      }
    }
    p.set(PersonRecord::noteLine(i), line);
    if (line.size() >= 2 && line.compare(0, 2, "$$") == 0 && c.v4Dir.path() != c.v5Dir.path()) {
      c.con.newline();
      say(c, " You may need to copy the text file: " + line.substr(2, 30));
    }
  }

  for (size_t i = 1; i <= 5; ++i) {
    p.set(PersonRecord::eventLocation(i), 0);
    p.set(PersonRecord::sourceDetail(i), "");
    const EventPlace e = convertPlace(c, V4Person::place(i).get(v4));
    p.set(PersonRecord::eventLocation(i), e.location);
    if (c.checkFields == CheckFieldTarget::kPageField) {
      p.set(PersonRecord::sourceDetail(i), e.detail);
    } else {
      p.set(PersonRecord::source(i), e.source);
    }
  }

  const int st = store::insertPerson(c.store, c.personBase + n);
  if (st == store::status::kDiskFull) diskFull(c);
  if (st == store::status::kStartedWrongly) startedWrongly(c);
  if (st == 0) {
    ++c.personsConverted;
    countInsert(c);
  } else {
    ++c.failedWrites;
  }
}

void convertPersons(Converter& c) {
  say(c, "Converting name file - please wait");
  const uint32_t count = c.persons.wholeRecords();
  c.placeholder.assign(static_cast<size_t>(count) + 1, false);
  for (uint32_t n = 1; n <= count; ++n) {
    checkKeyboard(c);
    const uint8_t* v4 = c.persons.record(n);
    if (!v4) {
      ++c.repairs;
      continue;
    }
    showProgress(c, n, V4Person::name.view(v4));
    if (isUnusedPlaceholder(v4)) {
      c.placeholder[n] = true;
      continue;
    }
    convertPerson(c, n, v4);
  }
  c.con.newline();
}

// ---------------------------------------------------------------- families

// A husband or wife: only a person that is converted.
uint32_t spouse(Converter& c, const V4Pointer& pointer) {
  const uint32_t n = pointerTarget(c, pointer, c.persons.wholeRecords());
  if (n == 0 || c.placeholder[n]) return 0;
  return c.personBase + n;
}

void convertFamily(Converter& c, uint32_t r, const uint8_t* v4) {
  MarriageRecord& m = c.store.marriage;
  m = MarriageRecord{};
  m.set(MarriageRecord::husband, spouse(c, V4Family::husband.get(v4)));
  m.set(MarriageRecord::wife, spouse(c, V4Family::wife.get(v4)));
  m.set(MarriageRecord::eventDate(1), V4Family::date(1).view(v4));
  m.set(MarriageRecord::eventDate(2), V4Family::date(2).view(v4));
  for (size_t i = 1; i <= V4Family::child.count; ++i)
    m.set(MarriageRecord::child(i),
          withBase(c.personBase, pointerTarget(c, V4Family::child(i).get(v4), c.persons.wholeRecords())));
  m.set(MarriageRecord::changedMarker, "*");
  for (size_t i = 1; i <= 3; ++i) {
    m.set(MarriageRecord::source(i), 0);
    m.set(MarriageRecord::sourceDetail(i), "");
  }
  m.set(MarriageRecord::status1, "");
  m.set(MarriageRecord::status2, "");
  m.set(MarriageRecord::statusText, "");
  for (size_t i = 1; i <= 2; ++i) {
    m.set(MarriageRecord::eventLocation(i), 0);
    const EventPlace e = convertPlace(c, V4Family::place(i).get(v4));
    m.set(MarriageRecord::eventLocation(i), e.location);
    if (c.checkFields == CheckFieldTarget::kPageField) {
      m.set(MarriageRecord::sourceDetail(i), e.detail);
    } else {
      m.set(MarriageRecord::source(i), e.source);
    }
  }

  const int st = store::insertMarriage(c.store, c.familyBase + r);
  if (st == store::status::kDiskFull) diskFull(c);
  if (st == 0) {
    ++c.familiesConverted;
    countInsert(c);
  } else {
    ++c.failedWrites;
  }
}

void convertFamilies(Converter& c) {
  say(c, "Converting marriage file - please wait");
  const uint32_t count = c.families.wholeRecords();
  for (uint32_t r = 1; r <= count; ++r) {
    checkKeyboard(c);
    const uint8_t* v4 = c.families.record(r);
    if (!v4) {
      ++c.repairs;
      continue;
    }
    showProgress(c, r);
    convertFamily(c, r, v4);
  }
  c.con.newline();
}

// ---------------------------------------------------------------- dialogue

void introduction(Converter& c) {
  c.con.cls();
  say(c, "RWCONV5 program version 5.0  (to convert Rootwise data files)");
  c.con.newline();
  for (const char* line : {
           "This program converts the data files of Rootwise version 4.0 to 4.5 into the",
           "format of version 5.  It is run only once.  Your version 4 files are only read:",
           "they remain unchanged, and version 4 can still use them.",
           "",
           "If you have no version 4 data to convert, type S now to stop.",
           "",
           "Start this program by typing  RWCONV5  which loads the record manager BTRIEVE",
           "first and then runs this program.",
           "",
           "All version 4 data is converted: names, dates, places, marriages, children and",
           "message lines.  The check fields of version 4.5 are moved to the page field of",
           "the source lines for each date.",
       }) {
    say(c, line);
  }
  c.con.newline();
  if (answerLetters(ask(c, "Push Enter to continue or type S to stop ")) == "S") {
    say(c, "program stopped");
    c.con.waitSeconds(2);
    closeStopAndEnd(c);
  }
}

void directories(Converter& c) {
  c.con.newline();
  say(c, "Type the drive and directory where the data files are located.");
  say(c, "For example:  C:\\RW");
  c.v4Dir = common::DataDirectory(ask(c, "What drive and directory contain the version 4 data files?  "));
  c.con.newline();
  say(c, "Now type the drive and directory where you want the new files created.");
  say(c, "For example:  C:\\RW5");
  c.v5Dir = common::DataDirectory(ask(c, "Create version 5 data files in what drive and directory?     "));
}

// A directory test answers "found" or "file not found" when the path is good.
bool validPathTest(int answer) { return answer == 0 || answer == kFileNotFoundTest; }

void checkVersion4(Converter& c) {
  auto& dos = c.machine.dos();
  if (!validPathTest(dos.existenceTest(c.v4Dir.path() + V4Person::kFileName))) invalidDirectory(c, c.v4Dir.path());
  c.con.newline();
  say(c, "Opening files");
  c.persons.open(dos, c.v4Dir.path() + V4Person::kFileName, V4Person::kLength);
  c.families.open(dos, c.v4Dir.path() + V4Family::kFileName, V4Family::kLength);
  c.notes.open(dos, c.v4Dir.path() + V4NoteLine::kFileName, V4NoteLine::kLength);
  c.places.open(dos, c.v4Dir.path() + V4Place::kFileName, V4Place::kLength);

  for (const V4DataFile* f : {&c.persons, &c.families, &c.notes, &c.places})
    if (f->openStatus().error == machine::DosError::kTooManyOpenFiles) tooManyFiles(c);
  // A person file that is there but cannot be read.
  if (!c.persons.opened() && dos.existenceTest(c.v4Dir.path() + V4Person::kFileName) == 0)
    cannotOpen(c, c.v4Dir.path() + V4Person::kFileName);
  if (c.persons.wholeRecords() == 0) {
    say(c, "FAMLFILE.DT4 file missing or empty  -  program stops ");
    c.con.waitSeconds(3);
    closeStopAndEnd(c);
  }
  // Persons and families are numbered by 2-byte pointers: a longer file
  // cannot be a version 4 file.
  for (const auto& [file, name] : {std::pair{&c.persons, V4Person::kFileName}, {&c.families, V4Family::kFileName}}) {
    if (file->wholeRecords() > kLargestV4Record) {
      c.con.print(std::string(name) + " holds");
      c.con.printNumber(file->wholeRecords());
      say(c, "records; version 4 numbers no more than 49283  -  program stops ");
      c.con.waitSeconds(4);
      closeStopAndEnd(c);
    }
  }

  say(c, "your version 4 or 4.5 data files currently contain:");
  sayNumber(c, static_cast<long long>(c.persons.shownCount()), "names");
  sayNumber(c, static_cast<long long>(c.families.shownCount()), "marriages");
  sayNumber(c, static_cast<long long>(c.notes.shownCount()), "message lines");
  sayNumber(c, static_cast<long long>(c.places.shownCount()), "locations");
  for (const auto& [file, name] : {std::pair{&c.persons, V4Person::kFileName}, {&c.families, V4Family::kFileName},
                                   {&c.notes, V4NoteLine::kFileName}, {&c.places, V4Place::kFileName}}) {
    if (file->shownCount() > file->wholeRecords())
      say(c, std::string(name) + " ends in part of a record; only its whole records are converted.");
  }
  ask(c, "Push enter to continue ");
}

enum class Version5Files { kCreated, kExisting, kPartial };

Version5Files openVersion5(Converter& c) {
  auto& dos = c.machine.dos();
  if (!validPathTest(dos.existenceTest(c.v5Dir.path() + V4Person::kFileName))) invalidDirectory(c, c.v5Dir.path());
  c.con.newline();
  c.store.dataDirectory = c.v5Dir;
  const store::OpenResult result = store::openDataFiles(c.store);
  // No record manager: the store has said so, and the conversion ends there.
  if (result == store::OpenResult::kNotLoaded) throw machine::ProgramExit{0};
  c.filesOpen = true;
  if (result == store::OpenResult::kPersonFileNotOpen) {
    const int st = personOpenStatus(c);
    if (st == recman::code(recman::Status::TooManyOpenFiles)) tooManyFiles(c);
    if (st == store::status::kFileNotFound || dos.fileSize(c.v5Dir.path() + std::string(store::fileName(DataFile::Person))) < 0)
      cannotOpen(c, c.v5Dir.path() + std::string(store::fileName(DataFile::Person)));
    c.machine.beep();
    c.con.print("ERROR XX=");
    c.con.printNumber(st);
    c.con.newline();
    closeStopAndEnd(c);
  }
  // Converting into files that are not all open would write half a data
  // set.  Files that are missing (a run stopped while it created them)
  // leave a set that only erasing can mend; others are the user's to look at.
  bool missing = false;
  for (DataFile f : kConvertedFiles) {
    if (fileIsOpen(c, f)) continue;
    const std::string name = c.v5Dir.path() + std::string(store::fileName(f));
    if (dos.fileSize(name) >= 0) cannotOpen(c, name);
    missing = true;
  }
  if (missing) return Version5Files::kPartial;
  return result == store::OpenResult::kCreated ? Version5Files::kCreated : Version5Files::kExisting;
}

// Adding to existing files: numbers continue after the last ones there.
void readBases(Converter& c) {
  std::array<uint32_t, 4> last{};
  for (size_t i = 0; i < kConvertedFiles.size(); ++i) {
    store::getLast(c.store, kConvertedFiles[i]);
    last[i] = c.store.xcode;
  }
  c.personBase = last[0];
  c.familyBase = last[1];

  c.store.nextNumber[store::index(DataFile::Location)] = last[2] + 1;
  c.store.nextNumber[store::index(DataFile::Source)] = last[3] + 1;
  say(c, "Existing version 5.0 files have:");
  sayNumber(c, last[0], "Names");
  sayNumber(c, last[1], "Marriages");
  sayNumber(c, last[2], "Locations");
  sayNumber(c, last[3], "Sources");
  // The version 4 numbers go on after the last ones: they must fit below
  // the largest record number, or the new records could not be numbered.
  const auto fits = [](uint32_t base, uint32_t count) { return count <= store::kLargestRecordNumber - base; };
  if (!fits(c.personBase, c.persons.wholeRecords()) || !fits(c.familyBase, c.families.wholeRecords())) {
    c.machine.beep();
    say(c, "The existing 5.0 files already use numbers up to the largest, " +
               std::to_string(store::kLargestRecordNumber) + ":");
    say(c, "the version 4 records cannot be added to them  -  program stops ");
    c.con.waitSeconds(4);
    closeStopAndEnd(c);
  }
}

void eraseVersion5(Converter& c) {
  closeFiles(c);
  // The manager lets go of every file before they are deleted.
  for (DataFile f : store::kDataFiles) {
    const std::string name = c.v5Dir.path() + std::string(store::fileName(f));
    if (c.machine.dos().fileSize(name) < 0) continue;
    machine::DosStatus st = c.machine.dos().deleteFile(name);
    if (!st.ok()) {
      say(c, "Could not erase " + name + ": " + st.message());
      say(c, "program stops ");
      c.con.waitSeconds(4);
      closeStopAndEnd(c);
    }
  }
}

// Asks once more before the version 5 files are erased; ends the program
// unless the user says yes.
void confirmAndErase(Converter& c) {
  c.machine.beep();
  say(c, "ARE YOU SURE YOU WANT TO ERASE THE EXISTING RW 5.0 DATA FILES THAT ARE");
  say(c, "LOCATED IN SUBDIRECTORY:  " + c.v5Dir.path());
  if (answerLetters(ask(c, "Type Y to erase them ")) != "Y") {
    say(c, "Not erased  - program stops");
    closeStopAndEnd(c);
  }
  eraseVersion5(c);
}

// Only some of the version 5 files are there: nothing can be added to
// them, so the choice is to stop or to erase them.  Returns when erased.
void partialVersion5(Converter& c) {
  c.machine.beep();
  say(c, "Only part of a set of RW version 5.0 files is in directory:  " + c.v5Dir.path());
  std::string missing;
  for (DataFile f : kConvertedFiles) {
    if (c.machine.dos().fileSize(c.v5Dir.path() + std::string(store::fileName(f))) < 0)
      missing += std::string(" ") + std::string(store::fileName(f));
  }
  say(c, "Missing:" + missing);
  say(c, "Do you want to: Stop or Erase those 5.0 files?");
  while (true) {
    const std::string answer = answerLetters(ask(c, "Stop  Erase    Pick S or E "));
    if (answer == "S") {
      say(c, "PROGRAM STOPS");
      closeStopAndEnd(c);
    }
    if (answer == "E") {
      confirmAndErase(c);
      return;
    }
  }
}

// Existing version 5 files: stop, add, or erase.  True when they were
// erased (the checks start again).
bool existingVersion5(Converter& c) {
  c.machine.beep();
  say(c, "RW version 5.0 files already exist in directory:  " + c.v5Dir.path());
  say(c, "Do you want to: Stop or Add to those 5.0 files or Erase those 5.0 files?");
  while (true) {
    const std::string answer = answerLetters(ask(c, "Stop  Add  Erase    Pick S or A or E "));
    if (answer == "S") {
      say(c, "PROGRAM STOPS");
      closeStopAndEnd(c);
    }
    if (answer == "A") {
      say(c, "Will add to existing files ");
      c.con.color(c.con.foreground() + 16, c.con.background());
      c.con.print("WARNING");
      c.con.color(c.con.foreground() - 16, c.con.background());
      say(c, " - any problems while adding may cause the EXISTING names to be lost.");
      say(c, "Do not continue unless you have a current backup of existing files");
      readBases(c);
      say(c, "If you have a backup of the 5.0 data files in " + c.v5Dir.path());
      say(c, "or if the existing 5.0 data files can easily be created again,");
      if (answerLetters(ask(c, "then press C to continue ")) != "C") {
        say(c, "program stops ");
        closeStopAndEnd(c);
      }
      c.addingToExisting = true;
      return false;
    }
    if (answer == "E") {
      confirmAndErase(c);
      return true;
    }
  }
}

void checkFieldChoice(Converter& c) {
  c.con.cls();
  for (const char* line : {
           "Check fields",
           "",
           "Version 4.5 let you type a short check field beside each date.  This program",
           "moves each check field to the page field of the last source line of its date.",
           "",
           "Alternatively the check field can become the top line of a source.  This suits",
           "you if you kept source codes in the check fields and want to turn them into",
           "full citations later with the utility program.",
           "",
           "If you did not use check fields, used them for yes/no marks or page numbers,",
           "or are not sure, just press Enter.",
           "",
           "Type F to move the check fields to the top line of the source.",
           "",
       }) {
    say(c, line);
  }
  const std::string answer = answerLetters(ask(c, "                    Choose or just press Enter "));
  if (answer == "F") {
    c.checkFields = CheckFieldTarget::kSourceTop;
    say(c, "program will move check fields to top line of source");
  } else {
    c.checkFields = CheckFieldTarget::kPageField;
    say(c, "program will move check fields (if any) to page field");
  }
  c.con.newline();
  say(c, "Ready to start ");
  if (answerLetters(ask(c, "Push Enter now to start the conversion  (or type Q to quit)  ")) == "Q") {
    say(c, "program stops ");
    closeStopAndEnd(c);
  }
}

void reportFile(Converter& c, const FileConversion& r, std::string_view missingText, const std::string& target) {
  switch (r.outcome) {
    case FileOutcome::kWritten:
      break;
    case FileOutcome::kSourceMissing:
      say(c, missingText);
      break;
    case FileOutcome::kAlreadyExisted:
      say(c, "Already existed ");
      break;
    case FileOutcome::kWriteFailed:
      say(c, target + " could not be written: " + r.status.message());
      break;
  }
}

void otherFiles(Converter& c) {
  auto& dos = c.machine.dos();
  say(c, "Converting ALTKEYS file");
  reportFile(c, convertAltKeys(dos, c.v4Dir.path(), c.v5Dir.path()), "did not find ALTKEY.DT4 file", c.v5Dir.path() + "ALTKEYS.DT5");
  say(c, "Converting custom REPORT file");
  reportFile(c, convertReports(dos, c.v4Dir.path(), c.v5Dir.path()), "No reports to convert", c.v5Dir.path() + "REPORTS.DT5");
  say(c, "Converting OPTIONS file");
  reportFile(c, convertOptions(dos, c.v4Dir.path(), c.v5Dir.path()), "FOPTIONS.DT4 file not found", "RWOPTION.DT5");
}

}  // namespace

Converter::Converter(machine::Machine& m, machine::Console& console, common::LanguageFileAccess& files,
                     recman::RecordManager& manager)
    : machine(m), con(console), languageFiles(files), store(manager, console, messages, store::converterStore()) {}

int runConverter(Converter& c) {
  if (c.machine.videoMode() == 7) {
    c.con.color(7, 0);
  } else {
    c.con.color(15, 1);
  }
  c.con.cls();
  say(c, "RWCONV5 program version 5.0  (to convert Rootwise data files)");
  c.messages = common::loadLanguageFile(c.con, c.languageFiles, common::converterLanguage(),
                                        [&c] { store::stopRecordManager(c.store); });
  // The converter reads no options: the surname markers are the defaults.
  c.store.nameRules = store::nameCodeRules(c.messages, "[", "]");

  introduction(c);
  directories(c);
  while (true) {
    checkVersion4(c);
    const Version5Files found = openVersion5(c);
    if (found == Version5Files::kCreated) {
      c.personBase = c.familyBase = 0;
      for (DataFile f : store::kDataFiles) c.store.nextNumber[store::index(f)] = 1;
      break;
    }
    if (found == Version5Files::kPartial) {
      partialVersion5(c);
      continue;
    }
    if (!existingVersion5(c)) break;
  }
  checkFieldChoice(c);

  c.con.newline();
  beginTransaction(c);
  convertPersons(c);
  convertFamilies(c);
  checkCommit(c, commit(c));
  closeFiles(c);
  store::stopRecordManager(c.store);

  otherFiles(c);
  if (c.repairs > 0) {
    c.con.print("Damaged pointers in the version 4 files converted as empty references:");
    c.con.printNumber(c.repairs);
    c.con.newline();
  }
  // A conversion that lost records must not look like one that did not.
  if (c.failedWrites > 0) {
    c.machine.beep();
    c.con.print("Records that could not be written (see the STAT= lines above):");
    c.con.printNumber(c.failedWrites);
    c.con.newline();
    say(c, "Finished with errors  -  the new files are not complete.");
  } else {
    say(c, "Finished");
  }
  say(c, "When you start RW5 the first time, go to the utility program and pick");
  say(c, "a printer, and then run the Quality check.");
  c.con.waitSeconds(7);
  return c.failedWrites > 0 ? 1 : 0;
}

}  // namespace rw::convert
