#include "common/options_file.h"

#include "common/text.h"

namespace rw::common {

int64_t optionsFileSize(machine::DosFileSystem& dos) { return dos.fileSize(kOptionsFileName); }

bool readOptionsFile(machine::DosFileSystem& dos, Options& options, char destination) {
  if (optionsFileSize(dos) != static_cast<int64_t>(kOptionsFileSize)) return false;
  auto file = dos.open(kOptionsFileName, machine::OpenMode::kInput);
  if (!file.ok()) return false;
  std::string bytes(kOptionsFileSize, ' ');
  auto got = file.value.read(bytes.data(), bytes.size());
  if (!got.ok() || got.value != bytes.size()) return false;
  options = parseOptionsFile(bytes, destination);
  return true;
}

namespace {

// The status of a failed step, its detail replaced by what it means for
// the options file (the host's reason stays).
machine::DosStatus because(machine::DosStatus status, std::string what) {
  status.detail = std::move(what);
  return status;
}

}  // namespace

machine::DosStatus writeOptionsFile(machine::DosFileSystem& dos, const Options& options) {
  using machine::DosError;
  using machine::DosStatus;
  const machine::ResolvedName target = dos.resolve(kOptionsFileName);
  const std::string name = target.dosPath.empty() ? std::string(kOptionsFileName) : target.dosPath;
  std::string folder = name.substr(0, name.rfind('\\') + 1);
  if (folder.size() > 3) folder.pop_back();  // "C:\DATA", but "C:\"

  // Asked first, so that the message names the reason rather than the rename.
  if (target.exists && !target.isFolder) {
    auto listed = dos.listFolder(kOptionsFileName);
    if (listed.ok() && !listed.value.empty() && listed.value.front().readOnly)
      return DosStatus::failure(DosError::kAccessDenied, name + " is read-only");
  }

  auto file = dos.open(kOptionsTempName, machine::OpenMode::kOutput);
  if (!file.ok()) return because(file.status, "cannot make a file in " + folder);
  const std::string bytes = formatOptionsFile(options);
  auto wrote = file.value.write(bytes);
  DosStatus status = wrote.status;
  if (status.ok() && wrote.value != bytes.size()) status = DosStatus::failure(DosError::kDiskFull, {});
  DosStatus closed = file.value.close();
  if (status.ok()) status = closed;
  if (status.ok()) {
    status = dos.replaceFile(kOptionsTempName, kOptionsFileName);
    if (status.ok()) return status;
    status = because(status, name + " not replaced");
  } else {
    status = because(status, name + " not saved");
  }
  dos.deleteFile(kOptionsTempName);
  return status;
}

machine::DosStatus writeOptionsByte(machine::DosFileSystem& dos, size_t offset, char letter) {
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

std::string dataPathOf(const std::string& pathF) {
  std::string path = upperAscii(trimRight(pathF));
  if (path.size() == 1) path += ":";
  if (path.size() > 2 && path.back() != '\\') path += "\\";
  return path;
}

}  // namespace rw::common
