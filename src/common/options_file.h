// Reading and writing RWOPTION.DT5 in the current folder, and the data
// directory it names.
#pragma once

#include <string>

#include "common/options.h"
#include "machine/dosfs.h"

namespace rw::common {

// Size of the options file in the current folder, -1 when there is none.
int64_t optionsFileSize(machine::DosFileSystem& dos);

// Reads the options; false when the file is missing or not exactly 1980
// bytes (the caller writes a default file then).  `destination` keeps an
// already chosen output letter.
bool readOptionsFile(machine::DosFileSystem& dos, Options& options, char destination = ' ');

// Writes the whole file beside the old one and renames it over it, so that
// a save that fails or is cut short leaves the old options as they were
// (every option, the data directory among them, falls back to its default
// when the file is not whole).  A read-only options file is not replaced.
// On failure the status's message says why, naming the options file or
// its folder.
machine::DosStatus writeOptionsFile(machine::DosFileSystem& dos, const Options& options);

// The name the new options file is written under before the rename (the
// converter writes its options file under the same name).
constexpr const char* kOptionsTempName = "RWOPTION.$$$";

// Writes one letter into the file in place (the launcher's hand-over bytes),
// only into an options file of the right size.  A one-byte write cannot
// leave the file shorter, so it needs no copy beside it.
machine::DosStatus writeOptionsByte(machine::DosFileSystem& dos, size_t offset, char letter);

// The data directory from `PathF`: trimmed, upper-cased, ":" after a lone
// drive letter, "\" after a longer path; empty = the current directory.
std::string dataPathOf(const std::string& pathF);

}  // namespace rw::common
