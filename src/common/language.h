// The language file and the message table.  Every text the programs show is
// a line of LANGUAGE.RW5 (main program, converter) or LANGUAGE.RWC (report
// programs), read whole at start-up; message n is line n.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/console.h"
#include "machine/dosfs.h"

namespace rw::common {

class MessageTable {
 public:
  MessageTable() = default;
  explicit MessageTable(size_t count) : count_(count), texts_(count) {}
  // A table of `count` messages of which only 1..`kept` have room for a
  // text: a program never reads past its last message number, so a file
  // of millions of (empty) lines costs no more than one of the right size.
  MessageTable(size_t count, size_t kept);

  // Message n (1-based); a number beyond the table, or below 1, is empty,
  // and so is one beyond the kept messages.
  const std::string& operator()(int n) const;
  const std::string& text(int n) const { return (*this)(n); }
  // The number of messages: the line count of the file.
  size_t count() const { return count_; }
  // How many of them have room for a text (at most count()).
  size_t kept() const { return texts_.size(); }
  // Empties message n once it has been copied elsewhere.
  void clear(int n);
  void clearRange(int first, int last);
  // Only the loader and tests fill the table; setting message n makes room
  // for it.
  void set(int n, std::string text);

 private:
  size_t count_ = 0;
  std::vector<std::string> texts_;
};

// The text-file loader.  `countLines` counts over the whole buffer: one line
// for a non-empty buffer plus one per CR followed by more bytes, except a CR
// followed only by a final LF.
size_t countLines(std::string_view buffer);
// Splits the buffer into the table from message 1 on: trailing NULs and then
// one end-of-file byte (26) are not text; a line runs to the next CR and the
// byte after the CR is skipped.  Lines past the table's kept messages are
// not copied.  Returns false (error 100) and fills nothing when the table
// has fewer entries than the text has lines.
bool splitLines(std::string_view buffer, MessageTable& table);

// What the loader needs of the file system (DOS names in the current folder).
class LanguageFileAccess {
 public:
  virtual ~LanguageFileAccess() = default;
  // 0 when found, else 256 + DOS error (258 not found, 259 path not found)
  // or a critical-error code.
  virtual int existenceTest(const std::string& name) = 0;
  // Size in bytes, or -1 when the file cannot be examined.
  virtual long long size(const std::string& name) = 0;
  // The whole file in one read, or nullopt when it cannot be opened or read whole.
  virtual std::optional<std::string> readWhole(const std::string& name) = 0;
};

// How one program loads its file and says what went wrong; the four
// programs differ only in these values.
struct LanguageProfile {
  std::string fileName;
  int promptRow = 15;       // where the insert-diskette prompt stands
  int promptCol = 13;
  std::string insertPrompt;
  std::string cannotFind;
  size_t minimumBytes = 0;
  std::string invalidFile;
  size_t minimumLines = 0;  // 0: any count will do
  std::string newerVersion;
  bool printCountAfterNewer = false;
  std::string reading;      // shown at row 15, column 30 while reading
  bool stopsRecordManager = true;
  size_t lastMessage = 991;  // the highest message number the program reads;
                             // the table keeps no text past it
};

LanguageProfile mainProgramLanguage();  // RW5MAIN
LanguageProfile converterLanguage();    // CONVRW5
LanguageProfile descendantsLanguage();  // RWDESC5
LanguageProfile calendarLanguage();     // RWCAL5
// Our own programs on LANGUAGE.RW5: their texts follow the main program's,
// the utilities from kFirstUtilityMessage, GEDCOM from kFirstGedcomMessage.
constexpr int kFirstUtilityMessage = 1001, kLastUtilityMessage = 1099;
constexpr int kFirstGedcomMessage = 1101, kLastGedcomMessage = 1199;
LanguageProfile utilityLanguage();      // RWUTIL5
LanguageProfile gedcomLanguage();       // RWGED5

// The largest language file taken: a bigger one fails the load like a file
// too big for the string space did.
constexpr long long kLargestLanguageFile = 16ll * 1024 * 1024;

// Loads the program's language file into a message table.  On every failure
// the program's own texts are shown where it shows them, the record manager
// is stopped when the program does that (`stopRecordManager`), and the
// program ends (machine::ProgramExit with code 0).
MessageTable loadLanguageFile(machine::Console& console, LanguageFileAccess& files,
                              const LanguageProfile& profile,
                              const std::function<void()>& stopRecordManager);

}  // namespace rw::common

namespace rw::common {

// The language file as the programs find it: in the current folder of the
// machine's DOS drives.
class DosLanguageFiles : public LanguageFileAccess {
 public:
  explicit DosLanguageFiles(machine::DosFileSystem& dos) : dos_(dos) {}
  int existenceTest(const std::string& name) override { return dos_.existenceTest(name); }
  long long size(const std::string& name) override { return dos_.fileSize(name); }
  std::optional<std::string> readWhole(const std::string& name) override;

 private:
  machine::DosFileSystem& dos_;
};

}  // namespace rw::common
