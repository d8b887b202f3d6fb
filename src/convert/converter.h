// CONVRW5: turns a version 4 data set (flat files) into the five version 5
// data files once, and carries over the alt-key macros, the custom-report
// file and the options.  A console dialogue: introduction, the two
// directories, the version 4 counts, the version 5 files (new, or added to,
// or erased and made again), the check-field choice, then the conversion.
//
//   recman::RecordManager manager(store::recordManagerConfig(machine.dos()));
//   convert::Converter c(machine, console, languageFiles, manager);
//   return convert::runConverter(c);   // or machine::ProgramExit on the way
#pragma once

#include <cstdint>
#include <string>

#include "common/data_directory.h"
#include "common/language.h"
#include "convert/v4_files.h"
#include "machine/console.h"
#include "recman/record_manager.h"
#include "store/record_store.h"

namespace rw::convert {

// Where the check fields of version 4 dates go.
enum class CheckFieldTarget {
  kPageField,  // the source details (page field) of the date's citation
  kSourceTop,  // the text of a shared source record (answer "F")
};

// How many inserts go into one transaction of the record manager: an Esc
// or a crash keeps everything up to the last commit, whole records only.
constexpr uint32_t kRecordsPerTransaction = 2000;

struct Converter {
  Converter(machine::Machine& machine, machine::Console& console, common::LanguageFileAccess& languageFiles,
            recman::RecordManager& manager);

  machine::Machine& machine;
  machine::Console& con;
  common::LanguageFileAccess& languageFiles;
  common::MessageTable messages;  // LANGUAGE.RW5: only the name-code words are used
  store::RecordStore store;       // the converter's copy of the record store

  // Dialogue results.
  common::DataDirectory v4Dir;
  common::DataDirectory v5Dir;
  bool addingToExisting = false;
  CheckFieldTarget checkFields = CheckFieldTarget::kPageField;

  // The version 4 data files.
  V4DataFile persons, families, notes, places;

  // Numbering (the bases are 0 with new files).
  uint32_t personBase = 0;
  uint32_t familyBase = 0;

  // The state of the run.
  bool filesOpen = false;       // the version 5 files are open
  bool inTransaction = false;
  uint32_t uncommitted = 0;     // inserts since the last commit
  uint32_t pollCountdown = 0;   // records until the keyboard is looked at again
  uint64_t lastPollMillis = 0;
  std::vector<bool> placeholder;  // version 4 person n (index n) is an unused placeholder

  // What the run did, for the final screen and for tests.
  uint32_t personsConverted = 0;
  uint32_t familiesConverted = 0;
  uint32_t repairs = 0;  // damaged version 4 pointers converted as empty references
  uint32_t failedWrites = 0;  // persons, families, places and sources not written
};

// The whole program: returns its exit code, or ends it with
// machine::ProgramExit where the dialogue ends it.
int runConverter(Converter& c);

}  // namespace rw::convert
