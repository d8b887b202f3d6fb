// Opening, creating and closing the five data files, and stopping the
// record manager.
#include <array>
#include <string>
#include <vector>

#include "common/options_file.h"
#include "common/text.h"
#include "recman/file_definition.h"
#include "store/audit.h"
#include "store/diagnostics.h"
#include "store/record_store.h"

namespace rw::store {

using recman::Op;

namespace {

constexpr int kStatusRow = 25;
constexpr int kOpeningColumn = 34;

using diagnostics::printStatusLine;

// The name the record manager is given: the data directory, the file name
// and one blank, which ends the name for the manager.
std::string managerName(const RecordStore& s, DataFile f) { return s.dataDirectory.file(fileName(f)) + " "; }

int fileCall(RecordStore& s, DataFile f, Op op, void* data, uint16_t length, std::string& name) {
  s.keyNumber = 0;
  uint16_t len = length;
  s.manager.call(recman::code(op), s.status, s.position(f), data, len, name.data(),
                 static_cast<uint16_t>(name.size()), 0);
  return s.status;
}

int resetManager(RecordStore& s) {
  std::string none(s.keyBuffer[index(DataFile::Person)].size(), ' ');
  uint16_t len = 0;
  s.manager.call(recman::code(Op::Reset), s.status, s.position(DataFile::Person), nullptr, len, none.data(),
                 static_cast<uint16_t>(none.size()), 0);
  return s.status;
}

void blankStatusRow(RecordStore& s) {
  s.report.locate(kStatusRow, 2);
  s.report.print(common::blanks(78));
}

// What the program shows before it ends for want of a record manager.
void sayNotLoaded(RecordStore& s, const NotLoadedEnding& e) {
  if (e.blankStatusRow) blankStatusRow(s);
  if (e.beepAndEmptyLine) {
    s.report.beep();
    s.report.newline();
  }
  for (const ShownText& line : e.lines) {
    s.report.print(line.in(s.messages));
    s.report.newline();
  }
  s.report.pause(e.pause);
}

// Tells which file is being opened.
void announceOpening(RecordStore& s, DataFile f) {
  const StoreProfile& p = s.profile;
  if (f != DataFile::Person && !p.announceEveryFile) return;
  if (p.openingOnStatusRow) {
    s.report.locate(kStatusRow, kOpeningColumn);
    // The mail file's shorter name also covers the end of the longer one before it.
    s.report.print(p.opening.in(s.messages) + managerName(s, f) + (f == DataFile::Mail ? "  " : ""));
  } else {
    s.report.print(p.opening.in(s.messages) + s.dataDirectory.file(fileName(f)));
    s.report.newline();
  }
}

// What the five files are called where a diagnostic names their kind.
constexpr std::array<const char*, kDataFileCount> kKindNames{"person", "marriage", "location", "source", "mail"};

// True when an open file was made with the definition of `f`.  Any record
// manager file opens under any name: a location file copied over the
// person file would otherwise be read as persons and written into.
bool sameKind(const recman::FileDefinition& found, DataFile f) {
  const std::vector<uint8_t> spec = createBuffer(f);
  recman::FileDefinition expected;
  if (recman::parseFileDefinition(spec, expected) != recman::Status::Success) return false;
  if (found.recordLength != expected.recordLength || found.keys.size() != expected.keys.size()) return false;
  for (size_t k = 0; k < expected.keys.size(); ++k) {
    const recman::Key& a = found.keys[k];
    const recman::Key& b = expected.keys[k];
    if (a.segments.size() != b.segments.size() || a.duplicates != b.duplicates || a.nullable != b.nullable ||
        a.modifiable != b.modifiable)
      return false;
    for (size_t g = 0; g < b.segments.size(); ++g) {
      if (a.segments[g].position != b.segments[g].position || a.segments[g].length != b.segments[g].length)
        return false;
    }
  }
  return true;
}

// Checks the definition of a file just opened; one of another kind is
// closed again, named on the screen, and answered with status 30.
int checkKind(RecordStore& s, DataFile f) {
  // The definition alone: a stat call would count every key's values.
  recman::FileDefinition found;
  if (s.manager.definitionOf(s.position(f), found) == recman::Status::Success && sameKind(found, f)) return 0;
  std::string none(s.keyBuffer[index(f)].size(), ' ');
  fileCall(s, f, Op::Close, s.record(f), s.dataLength[index(f)], none);
  s.report.newline();
  s.report.print(s.dataDirectory.file(fileName(f)) + " is not a " + kKindNames[index(f)] + " file: its records are " +
                 std::to_string(found.recordLength) + " bytes long with " + std::to_string(found.keys.size()) +
                 " keys.");
  s.report.newline();
  s.status = recman::code(recman::Status::NotRecordManagerFile);
  return s.status;
}

int openFile(RecordStore& s, DataFile f) {
  announceOpening(s, f);
  std::string name = managerName(s, f);
  fileCall(s, f, Op::Open, s.record(f), s.dataLength[index(f)], name);
  if (f == DataFile::Person && s.profile.blankStatusRowAfterPerson) {
    const int st = s.status;
    blankStatusRow(s);
    s.status = st;
  }
  if (s.status == 0) checkKind(s, f);
  return s.status;
}

// A file that cannot be opened: the program goes on without it, and every
// later call on it reports its own failure.
void reportOpenFailure(RecordStore& s, DataFile f) {
  auto& con = s.report;
  if (!s.profile.problemReport) {
    printStatusLine(s, s.profile.openErrors[index(f)]);
    if (f == DataFile::Person) con.pause(s.profile.personOpenErrorPause);
    return;
  }
  if (s.status == status::kFileNotFound) {
    con.beep();
    con.print("File not found");
    con.pause(4);
    return;
  }
  con.newline();
  printStatusLine(s, "ERROR opening file.   Btrieve error code=");
  for (const char* line : {"There is a problem with your data files.", "Keep all existing backup copies of data files safe.",
                           "Write protect your existing backup copies of data files.",
                           "Make a new extra backup set of data files.  Then run the RWREPAIR program"}) {
    con.print(line);
    con.newline();
  }
  con.pause(3);
  con.lineInput("Print this screen then Push Enter ");
}

// The person file is missing: asks whether to create the files, and
// creates them when the user says yes.
OpenResult offerCreation(RecordStore& s) {
  const StoreProfile& p = s.profile;
  auto& con = s.report;
  con.beep();
  con.newline();
  con.newline();
  con.print(p.noDataFiles.in(s.messages) + s.dataDirectory.path());
  con.newline();
  con.newline();
  con.print(p.createQuestion.in(s.messages));
  const std::string answer = common::upperAscii(common::trimRight(con.lineInput({})));
  con.newline();
  const std::string yes = common::upperAscii(common::trimRight(p.yes.in(s.messages)));
  if (!yes.empty() && answer == yes) return createDataFiles(s) ? OpenResult::kCreated : OpenResult::kNotLoaded;
  for (size_t i = 0; i < p.declined.size(); ++i) {
    con.newline();
    if (i > 0) con.newline();
    con.print(p.declined[i].in(s.messages));
  }
  if (p.declinedOffersOptions) {
    if (!con.escapeKey()) return OpenResult::kCorrectDirectory;
    con.newline();
    con.print(p.goodbye.in(s.messages));
    con.newline();
  } else {
    con.newline();
  }
  stopRecordManager(s);
  return OpenResult::kDeclined;
}

}  // namespace

OpenResult openDataFiles(RecordStore& s) {
  const StoreProfile& p = s.profile;
  if (p.resetBeforeOpen && resetManager(s) != 0) {
    printStatusLine(s, "RESET STAT=");
    s.report.pause(2);
  }
  if (p.openingOnStatusRow && p.opening.message != 0)
    s.messages.set(p.opening.message, common::trimRight(s.messages(p.opening.message)) + " ");

  OpenResult result = OpenResult::kOpened;
  bool createdWithoutAsking = false;
  while (true) {
    const int st = openFile(s, DataFile::Person);
    if (st == 0) break;
    if (st == status::kNotLoaded) {
      sayNotLoaded(s, p.notLoadedOnOpen);
      return OpenResult::kNotLoaded;
    }
    if (st == status::kFileNotFound && p.offerCreation) {
      const OpenResult offered = offerCreation(s);
      if (offered != OpenResult::kCreated) return offered;
      result = OpenResult::kCreated;
      continue;
    }
    // Files that could not be created are not created again and again.
    if (st == status::kFileNotFound && !createdWithoutAsking) {
      if (!createDataFiles(s)) return OpenResult::kNotLoaded;
      createdWithoutAsking = true;
      result = OpenResult::kCreated;
      continue;
    }
    reportOpenFailure(s, DataFile::Person);
    result = OpenResult::kPersonFileNotOpen;
    break;
  }

  for (DataFile f : {DataFile::Marriage, DataFile::Location, DataFile::Source, DataFile::Mail}) {
    if (f == DataFile::Mail && !p.openMailFile) continue;
    if (openFile(s, f) != 0) reportOpenFailure(s, f);
  }

  if (p.auditFile != StoreProfile::AuditFile::kNone)
    openAuditFile(s, p.auditFile == StoreProfile::AuditFile::kOpenAndCheckSize);
  s.mail.set(MailRecord::changedMarker, "*");
  return result;
}

bool createDataFiles(RecordStore& s) {
  for (DataFile f : kDataFiles) {
    std::vector<uint8_t> spec = createBuffer(f);
    s.report.print(s.profile.creating.in(s.messages) + s.dataDirectory.file(fileName(f)));
    s.report.newline();
    std::string name = managerName(s, f);
    fileCall(s, f, Op::Create, spec.data(), static_cast<uint16_t>(spec.size()), name);
    if (s.status == status::kNotLoaded && f == DataFile::Person) {
      sayNotLoaded(s, s.profile.notLoadedOnCreate);
      return false;
    }
    if (s.status != 0) printStatusLine(s, s.profile.createError);
  }
  return true;
}

void closeDataFiles(RecordStore& s) {
  for (DataFile f : kDataFiles) {
    std::string none(s.keyBuffer[index(f)].size(), ' ');
    fileCall(s, f, Op::Close, s.record(f), s.dataLength[index(f)], none);
    const std::string& text = s.profile.closeErrors[index(f)];
    if (s.status != 0 && !text.empty()) printStatusLine(s, text);
  }
  if (resetManager(s) != 0) printStatusLine(s, "RESET STAT=");
  closeAuditFile(s);
}

}  // namespace rw::store
