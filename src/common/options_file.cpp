/*
 * Reads and writes the options file in the current DOS folder. Reading and one-byte writes require
 * the file to be exactly 1980 bytes long. Writing formats the whole file and replaces it.
 */
#include "common/options_file.h"

#include "common/text.h"
#include "common/whole_file.h"

namespace rw::common {

int64_t optionsFileSize(machine::DosFileSystem& dos) { return dos.fileSize(kOptionsFileName); }

bool readOptionsFile(machine::DosFileSystem& dos, Options& options, char destination) {
  if (optionsFileSize(dos) != static_cast<int64_t>(kOptionsFileSize)) return false;
  auto file = dos.open(kOptionsFileName, machine::OpenMode::kInput);
  if (!file.ok()) return false;
  std::string bytes(kOptionsFileSize, ' ');
  auto got = file.value.read(bytes.data(), bytes.size());
  // A short or failed read returns false and leaves options as it was.
  if (!got.ok() || got.value != bytes.size()) return false;
  options = parseOptionsFile(bytes, destination);
  return true;
}

machine::DosStatus writeOptionsFile(machine::DosFileSystem& dos, const Options& options) {
  return writeWholeFile(dos, kOptionsFileName, formatOptionsFile(options));
}

machine::DosStatus writeOptionsByte(machine::DosFileSystem& dos, size_t offset, char letter) {
  // A file of any other size is reported as not found rather than patched.
  if (optionsFileSize(dos) != static_cast<int64_t>(kOptionsFileSize))
    return machine::DosStatus::failure(machine::DosError::kFileNotFound, kOptionsFileName);
  auto file = dos.open(kOptionsFileName, machine::OpenMode::kBinary);
  if (!file.ok()) return file.status;
  auto seek = file.value.seek(static_cast<int64_t>(offset));
  if (!seek.ok()) return seek;
  auto wrote = file.value.write(std::string(1, letter));
  if (!wrote.ok()) return wrote.status;
  return file.value.close();
}

// Trims and upper-cases the typed path. A lone drive letter gets a colon and a longer path gets a
// closing backslash: "c" gives "C:", "C:" stays as it is, and "c:\rw" gives "C:\RW\".
std::string dataPathOf(const std::string& pathF) {
  std::string path = upperAscii(trimRight(pathF));
  if (path.size() == 1) path += ":";
  if (path.size() > 2 && path.back() != '\\') path += "\\";
  return path;
}

}  // namespace rw::common
