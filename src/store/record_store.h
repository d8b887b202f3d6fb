// The record store: the one layer through which every program of the
// package reads and writes the five data files.  Each routine performs one
// record-manager operation on one file with that file's fixed buffers,
// turns record numbers into number keys and back, and reports a status it
// does not accept with the store's fixed English diagnostic text through
// its reporter (the console, at the cursor), followed by the store's pause.
// It never ends the program: what the program does about a failure is the
// program's business.
//
// The layer's state is one plain struct, `RecordStore`, owned by the
// program and passed to every routine.  The programs that carry the layer
// (the main program, the descendants report, the converter) differ only in
// a `StoreProfile` of texts and small behaviours.
//
//   RecordStore store(manager, console, messages);
//   store.dataDirectory = common::DataDirectory("C:\\DATA");
//   if (openDataFiles(store) == OpenResult::kOpened) readNextNumbers(store);
//   if (getPersonByNumber(store, 12) == 0) show(store.person.get(PersonRecord::name));
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_directory.h"
#include "common/language.h"
#include "machine/console.h"
#include "machine/dosfile.h"
#include "recman/record_manager.h"
#include "store/data_files.h"
#include "store/name_code.h"
#include "store/records.h"

namespace rw::store {

// A text a routine shows: message `message` of the program's language file,
// or, when that is 0, the fixed text.
struct ShownText {
  int message = 0;
  std::string fixed;
  std::string in(const common::MessageTable& messages) const {
    return message != 0 ? messages(message) : fixed;
  }
};

// Where the store's diagnostics, its few questions and its pauses go.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void print(std::string_view text) = 0;
  virtual void printNumber(long long n) = 0;  // the console's number form
  virtual void newline() = 0;
  virtual void locate(int row, int col) = 0;
  virtual void beep() = 0;
  virtual void pause(int seconds) = 0;
  // A line typed after `prompt`.
  virtual std::string lineInput(std::string_view prompt) = 0;
  // Waits for a key; true when it was Esc.
  virtual bool escapeKey() = 0;
};

// The reporter of the programs: the console, at the cursor.
class ConsoleReporter : public Reporter {
 public:
  explicit ConsoleReporter(machine::Console& console) : con_(console) {}
  void print(std::string_view text) override;
  void printNumber(long long n) override;
  void newline() override;
  void locate(int row, int col) override;
  void beep() override;
  void pause(int seconds) override;
  std::string lineInput(std::string_view prompt) override;
  bool escapeKey() override;

 private:
  machine::Console& con_;
};

// What the record manager's absence shows before the program ends.
struct NotLoadedEnding {
  bool blankStatusRow = false;  // row 25 blanked first
  bool beepAndEmptyLine = true;
  std::vector<ShownText> lines;
  int pause = 4;
};

// What distinguishes one program's copy of the layer from another's.
struct StoreProfile {
  // --- open data files ---
  bool resetBeforeOpen = true;
  ShownText opening;               // announces a file being opened
  // true: the message (trailing blanks trimmed, one added) and the name at
  // row 25, column 34; false: the text and the name on a line of their own.
  bool openingOnStatusRow = true;
  bool announceEveryFile = true;   // false: only the person file is announced
  bool blankStatusRowAfterPerson = true;
  NotLoadedEnding notLoadedOnOpen;
  // A missing person file: true asks the user first; false creates the
  // files at once.
  bool offerCreation = true;
  ShownText noDataFiles;           // followed by the data directory
  ShownText createQuestion;
  ShownText yes;                   // the answer that creates the files
  std::vector<ShownText> declined; // shown when the user says no
  // After `declined`: true waits for a key (Esc quits with `goodbye`, any
  // other key asks the program to let the user correct the data
  // directory); false quits.
  bool declinedOffersOptions = true;
  ShownText goodbye;
  // Other open failures: true gives the problem report; false prints the
  // file's text of `openErrors` and the status.
  bool problemReport = true;
  std::array<std::string, kDataFileCount> openErrors;
  int personOpenErrorPause = 8;
  bool openMailFile = true;
  enum class AuditFile { kNone, kOpen, kOpenAndCheckSize };
  AuditFile auditFile = AuditFile::kOpenAndCheckSize;

  // --- create data files ---
  ShownText creating;              // followed by the file name
  std::string createError;
  NotLoadedEnding notLoadedOnCreate;

  // --- close ---
  std::array<std::string, kDataFileCount> closeErrors;  // "" reports nothing

  // --- get last ---
  bool getLastPersonExplains58 = true;
  int getLastPersonPause = 6;

  // --- inserts ---
  bool insertPersonExplains58 = true;
  int insertPersonPause = 6;
  // Statuses of the person and marriage inserts that the program handles
  // itself (the converter's disk-full and restart endings): not reported.
  std::vector<int> personInsertLeftToCaller;
  std::vector<int> marriageInsertLeftToCaller;
  bool markNewLocations = true;    // new location records get the changed marker
  std::string locationByNameError = "EQUAL LOC. NOT FOUND";
  std::string nextSourceError = " source GETNEXT  NSTAT=";

  // --- reads ---
  bool checkSexField = true;
  bool reportLocationByNumber = true;
  bool marriageByNumberAccepts4 = false;
  std::string marriageByNumberError = "marr GETEQUAL STAT=";
  bool marriageByNumberShowsBuffer = false;  // "NFCB3=" and the buffer's place
  std::string positionError = "error GET POS. STAT=";
};

StoreProfile mainProgramStore();   // RW5MAIN, messages of LANGUAGE.RW5
StoreProfile descendantsStore();   // RWDESC5, messages of LANGUAGE.RWC
StoreProfile converterStore();     // CONVRW5, fixed English texts

// Record-manager statuses the layer acts on.
namespace status {
constexpr int kSuccess = 0;
constexpr int kKeyNotFound = 4;
constexpr int kEndOfFile = 9;
constexpr int kFileNotFound = 12;
constexpr int kDiskFull = 18;
// The file has given out its largest record number (said by the store).
constexpr int kNoNumberLeft = 18;
constexpr int kNotLoaded = 20;
constexpr int kStartedWrongly = 58;
}  // namespace status

struct RecordStore {
  // Reports on the console; today's date stamp from the machine's clock.
  RecordStore(recman::RecordManager& manager, machine::Console& console, common::MessageTable& messages,
              StoreProfile profile = mainProgramStore());
  RecordStore(recman::RecordManager& manager, machine::DosFileSystem& dos, Reporter& reporter,
              common::MessageTable& messages, StoreProfile profile = mainProgramStore());

  recman::RecordManager& manager;   // the resident record manager
  machine::DosFileSystem& dos;      // for the audit file
 private:
  std::unique_ptr<Reporter> ownReporter_;
 public:
  Reporter& report;                 // where diagnostics appear
  common::MessageTable& messages;   // the program's language file
  StoreProfile profile;

  // One position block, record buffer, data length and key buffer per file.
  std::array<recman::PositionBlock, kDataFileCount> positions;
  PersonRecord person;
  MarriageRecord marriage;
  LocationRecord location;
  SourceRecord source;
  MailRecord mail;
  std::array<uint16_t, kDataFileCount> dataLength;
  std::array<std::string, kDataFileCount> keyBuffer;  // 40 bytes; 4 for the marriage file
  int keyNumber = 0;          // the key of the last call
  int status = 0;             // the record manager's answer to the last call
  // XCODE: the record number of the last call (shown by diagnostics) or
  // the answer of get last.
  uint32_t xcode = 0;
  // The one copy of the next record numbers; nothing else keeps them.  0
  // when a file has used up its numbers: inserts are then refused.
  std::array<uint32_t, kDataFileCount> nextNumber{1, 1, 1, 1, 1};
  common::DataDirectory dataDirectory;
  machine::DosFile audit;     // RWAUDIT.TXT, open for appending while the files are open
  std::string dateStamp;      // today, YYYYMMDD and three blanks
  NameCodeRules nameRules;    // for the name code of every person write

  uint8_t* record(DataFile f);
  const uint8_t* record(DataFile f) const;
  recman::PositionBlock& position(DataFile f) { return positions[index(f)]; }
  // The key buffer of a file filled with `value`, padded with blanks.
  void setKey(DataFile f, std::string_view value);
  // The number key of `number` in a file's key buffer.
  void setNumberKey(DataFile f, uint32_t number);
};

// ---- one record-manager call ----
// Calls the manager for a file with its buffers; sets and returns `status`.
int callManager(RecordStore& s, DataFile f, recman::Op op, int keyNumber);

// ---- person file ----
// Inserts write the record buffer under record number `number`.
int insertPerson(RecordStore& s, uint32_t number);
int updatePerson(RecordStore& s);
int getPersonByNumber(RecordStore& s, uint32_t number);
int getLastPerson(RecordStore& s);
// Stat: the number of person records.  The person buffer is left alone,
// so a screen can count while it holds a person.
int countPersons(RecordStore& s, uint32_t& count);
int deletePerson(RecordStore& s);
// Browsing by number: the first person at or after `number`, the last at
// or before it.  No diagnostics; the caller tests the status.
int getPersonAtOrAfter(RecordStore& s, uint32_t number);
int getPersonAtOrBefore(RecordStore& s, uint32_t number);
// The person search's reads along keys 1-3: `op` is get equal, get greater
// or equal or get next; the caller fills the key buffer.  No diagnostics.
int searchPersons(RecordStore& s, recman::Op op, int keyNumber);
// The physical position of the current person (the 4 bytes come back at
// the start of the person buffer); a failure is reported.
int getPersonPosition(RecordStore& s, int keyNumber, uint32_t& position);
// The person at a physical position, read along `keyNumber`.
int getPersonDirect(RecordStore& s, uint32_t position, int keyNumber);
// The sex-field warning, when the field holds none of the known values.
bool checkSexField(RecordStore& s);

// ---- marriage file ----
int insertMarriage(RecordStore& s, uint32_t number);
int updateMarriage(RecordStore& s);
int getMarriageByNumber(RecordStore& s, uint32_t number);

// ---- location file ----
int insertLocation(RecordStore& s, uint32_t number);
int getLocationByNumber(RecordStore& s, uint32_t number);
int getLocationByName(RecordStore& s);      // the caller fills the key buffer
int locationAtOrAfterName(RecordStore& s);  // the caller fills the key buffer
int nextLocationByName(RecordStore& s);

// ---- source file ----
int insertSource(RecordStore& s, uint32_t number);
int getSourceByNumber(RecordStore& s, uint32_t number);
int getSourceByText(RecordStore& s);        // the caller fills the key buffer
int nextSourceByText(RecordStore& s);

// ---- mail file ----
int insertMail(RecordStore& s, uint32_t number);
int updateMail(RecordStore& s);
// Also copies the six address lines to `lines`.
int getMailByNumber(RecordStore& s, uint32_t number, std::array<std::string, 6>& lines);

// ---- every file ----
// Get last on key 0 of a file: `xcode` = the last record number, 0 when the
// file is empty.
int getLast(RecordStore& s, DataFile f);
// The five get-last requests; each next number = last number + 1.
void readNextNumbers(RecordStore& s);
constexpr uint32_t kLargestRecordNumber = 0xFFFFFFFF;
// Hands out a file's next number (into `xcode` too) and raises the counter;
// 0 once the largest number has been given out.
uint32_t takeNextNumber(RecordStore& s, DataFile f);

// ---- opening and closing ----
enum class OpenResult {
  kOpened,   // the files existed
  kCreated,  // the person file was missing and the five files were created
  kPersonFileNotOpen,  // the person file could not be opened (and was reported)
  // The person file was missing and the user did not create the files:
  kCorrectDirectory,   // the user wants to correct the data directory, then open again
  kDeclined,           // the user quit; the record manager is stopped, the program ends
  kNotLoaded,          // no record manager (said on the screen); the program ends
};
// Opens the five files (see the profile for what each program shows and
// asks).  The program acts on the result; the store never ends it.
OpenResult openDataFiles(RecordStore& s);
// Creates the five files empty, replacing files of the same names; false
// when the record manager is not loaded (said on the screen).
bool createDataFiles(RecordStore& s);
// Closes the five files (and the audit file), then resets the manager.
void closeDataFiles(RecordStore& s);
// Removes the record manager (the final exit).
int stopRecordManager(RecordStore& s);

}  // namespace rw::store
