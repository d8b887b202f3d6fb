// The check of the five data files before a backup: each file's storage
// (the record manager's own consistency check), its definition, and every
// link between records in both directions, so that a person who names a
// marriage is named by it and the other way round.  Nothing is written.
//
//   CheckResult r = checkDataFiles(s.data.store(), s.dos());
//   for (const std::string& line : reportLines(r, s.msg)) ...
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/language.h"
#include "machine/dosfs.h"
#include "store/record_store.h"

namespace rw::utility {

// What one line of the report says.  The message of kind k is
// kFirstFindingMessage + k; its %1, %2 ... take the finding's values.
enum class Finding : int {
  // Of a file (%1 the file name):
  kFileSound = 0,         // %2 records; definition and storage sound
  kFileMissing,           // the file is not there
  kFileUnreadable,        // not a data file of ours, or damaged: %2 the status
  kFileOtherKind,         // a data file of another kind: %2 record length, %3 keys
  kStorageProblem,        // %2 what the storage check found
  kStorageCheckFailed,    // %2 the status of the check
  kReadStopped,           // %2 the last record read, %3 the status
  kNotChecked,            // links into the file were not checked
  // Of a person (%1) and the record it names (%2):
  kOwnMarriageMissing,
  kOwnMarriageOneSided,   // the marriage names neither as husband nor as wife
  kParentsMissing,
  kParentsOneSided,       // the marriage does not list the person as a child
  kSecondParentsMissing,
  kSecondParentsOneSided,
  kPersonPlaceMissing,
  kPersonSourceMissing,
  kMailMissing,
  // Of a marriage (%1) and the record it names (%2):
  kHusbandMissing,
  kHusbandOneSided,       // the person does not list the marriage
  kWifeMissing,
  kWifeOneSided,
  kChildMissing,
  kChildOneSided,         // the child names other parents
  kMarriagePlaceMissing,
  kMarriageSourceMissing,
  kCount
};

constexpr int kFirstFindingMessage = 1030;

struct FindingLine {
  Finding what = Finding::kFileSound;
  std::vector<std::string> values;  // %1, %2, ...
  bool problem = true;              // false for the lines that only tell
};

struct CheckResult {
  std::vector<FindingLine> lines;   // at most kListedProblems problems
  // Records read from each file (person, marriage, location, source, mail).
  std::array<uint32_t, store::kDataFileCount> records{};
  uint64_t problems = 0;            // all of them, listed or not
};

// More problems than this are counted, not listed.
constexpr size_t kListedProblems = 5000;

// Checks the files the store has opened.  A file that did not open is
// looked at again, read-only, to say why.  Reads only.
CheckResult checkDataFiles(store::RecordStore& s, machine::DosFileSystem& dos);

// The text of a finding: its message with the values put in.
std::string findingText(const common::MessageTable& msg, const FindingLine& line);
// Puts values into a message's %1 .. %9.
std::string fillIn(const std::string& text, const std::vector<std::string>& values);

}  // namespace rw::utility
