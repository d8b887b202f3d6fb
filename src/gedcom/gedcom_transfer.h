// Moving a data set to and from a GEDCOM file: every person, marriage,
// place, source, note and address of the five data files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "session/session.h"

namespace rw::gedcom {

enum class Outcome {
  kDone,
  kCannotRead,   // the GEDCOM file could not be opened or read
  kNotGedcom,    // the bytes are no GEDCOM file (detail says why)
  kCannotWrite,  // the export file or the log could not be written
  kFailed,       // the data files refused (detail: the store's words); nothing was changed
  kFull,         // no person, marriage or source number left; nothing was changed
};

struct TransferResult {
  Outcome outcome = Outcome::kDone;
  std::string detail;  // English, one line; "" when there is nothing to add
  uint32_t persons = 0, families = 0, sources = 0, places = 0;
  uint32_t notTaken = 0;  // import: lines of the log
  std::string logPath;    // import: DOS path of the log written beside the file
};

// Called now and then with the number of records done, so a screen can show
// that the work goes on.
using Progress = std::function<void(uint32_t done)>;

// `dosPath` is the file as the user typed it (DOS form, resolved through the
// machine's drives).  The data files are open in the session.
TransferResult exportGedcom(session::Session& s, const std::string& dosPath, const Progress& progress = {});
TransferResult importGedcom(session::Session& s, const std::string& dosPath, const Progress& progress = {});

}  // namespace rw::gedcom
