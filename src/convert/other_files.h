// The three smaller files the converter carries over after the data files:
// the alt-key macros, the custom-report definitions and the options.  Each
// is written beside its final name first and renamed over it only when
// complete, so a full or read-only disk never leaves half a file behind.
#pragma once

#include <string>

#include "machine/dosfs.h"

namespace rw::convert {

enum class FileOutcome {
  kWritten,
  kSourceMissing,   // the version 4 file is missing or too short
  kAlreadyExisted,  // ALTKEYS.DT5 holds its 38 records already: left as it is
  kWriteFailed,     // nothing was changed; `status` tells why
};

struct FileConversion {
  FileOutcome outcome = FileOutcome::kWritten;
  machine::DosStatus status;
};

// ALTKEYS.DT4 of the version 4 directory -> ALTKEYS.DT5 of the version 5
// directory: 38 records of the 40-character text padded to 78, "*", CR LF.
FileConversion convertAltKeys(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir);

// REPORTS.DT4 copied byte for byte to REPORTS.DT5, keeping its date and time.
FileConversion convertReports(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir);

// The version 4 options (the current directory's FOPTIONS.DT4 first, then
// the version 4 directory's; only a file of exactly 1122 bytes counts)
// -> RWOPTION.DT5 in the current directory.
FileConversion convertOptions(machine::DosFileSystem& dos, const std::string& v4Dir, const std::string& v5Dir);

// The 1980 bytes of RWOPTION.DT5 made from the 1122 bytes of FOPTIONS.DT4.
std::string convertedOptionsFile(const std::string& v4Options, const std::string& v5Dir);

// The 3078 bytes of ALTKEYS.DT5 made from the bytes of ALTKEYS.DT4.
std::string convertedAltKeysFile(const std::string& v4AltKeys);

}  // namespace rw::convert
