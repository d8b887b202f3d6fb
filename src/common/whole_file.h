// Rewriting a file whole: the new bytes go to a file beside it, which then
// takes the old one's place, so that a full disk, a read-only file or an
// interruption never leaves a half-written file behind.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "machine/dosfs.h"

namespace rw::common {

// The name of the file beside `finalName` that a rewrite writes first:
// the same folder and base name, extension "$$$".
std::string besideName(const std::string& finalName);

// Puts the finished file `temporary` in the place of `finalName`; on
// failure the temporary file goes and `finalName` is as it was.
machine::DosStatus replaceWith(machine::DosFileSystem& dos, const std::string& temporary, const std::string& finalName);

// Writes `bytes` as the whole of `finalName`, or leaves it untouched and
// says why.
machine::DosStatus writeWholeFile(machine::DosFileSystem& dos, const std::string& finalName, std::string_view bytes);

// Reads the whole of `name` in one go, or its first `limit` bytes when it is
// longer; the status says why it could not be opened or read.
machine::DosResult<std::string> readWholeFile(machine::DosFileSystem& dos, const std::string& name,
                                              size_t limit = std::numeric_limits<size_t>::max());

}  // namespace rw::common
