#include "common/whole_file.h"

#include <algorithm>

namespace rw::common {

using machine::DosError;
using machine::DosStatus;
using machine::OpenMode;

namespace {

// The file's folder part: everything up to the last "\" or ":".
std::string folderOf(const std::string& name) {
  const size_t cut = name.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

}  // namespace

std::string besideName(const std::string& finalName) {
  std::string base = finalName.substr(folderOf(finalName).size());
  const size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  return folderOf(finalName) + base + ".$$$";
}

DosStatus replaceWith(machine::DosFileSystem& dos, const std::string& temporary, const std::string& finalName) {
  DosStatus replaced = dos.replaceFile(temporary, finalName);
  if (!replaced.ok()) dos.deleteFile(temporary);
  return replaced;
}

namespace {

// The status of a failed step, its detail replaced by what it means for
// the file (the host's reason stays).
DosStatus because(DosStatus status, std::string what) {
  status.detail = std::move(what);
  return status;
}

}  // namespace

DosStatus writeWholeFile(machine::DosFileSystem& dos, const std::string& finalName, std::string_view bytes) {
  const machine::ResolvedName target = dos.resolve(finalName);
  const std::string name = target.dosPath.empty() ? finalName : target.dosPath;
  std::string folder = name.substr(0, name.rfind('\\') + 1);
  if (folder.size() > 3) folder.pop_back();  // "C:\DATA", but "C:\"

  // Asked first, so that the message names the reason rather than the rename.
  if (target.exists && !target.isFolder) {
    auto listed = dos.listFolder(finalName);
    if (listed.ok() && !listed.value.empty() && listed.value.front().readOnly)
      return DosStatus::failure(DosError::kAccessDenied, name + " is read-only");
  }

  const std::string temporary = besideName(finalName);
  auto file = dos.open(temporary, OpenMode::kOutput);
  if (!file.ok()) return because(file.status, "cannot make a file in " + folder);
  auto wrote = file.value.write(bytes);
  DosStatus status = wrote.status;
  if (status.ok() && wrote.value != bytes.size()) status = DosStatus::failure(DosError::kDiskFull, {});
  DosStatus closed = file.value.close();
  if (status.ok()) status = closed;
  if (status.ok()) {
    status = dos.replaceFile(temporary, finalName);
    if (status.ok()) return status;
    status = because(status, name + " not replaced");
  } else {
    status = because(status, name + " not saved");
  }
  dos.deleteFile(temporary);
  return status;
}

machine::DosResult<std::string> readWholeFile(machine::DosFileSystem& dos, const std::string& name, size_t limit) {
  machine::DosResult<std::string> out;
  // Opened for reading only: a file that may not be written still reads.
  auto file = dos.open(name, OpenMode::kInput);
  out.status = file.status;
  if (!file.ok()) return out;
  auto size = file.value.size();
  out.status = size.status;
  if (!size.ok()) return out;
  out.value.resize(std::min(static_cast<size_t>(std::max<int64_t>(size.value, 0)), limit));
  auto got = file.value.read(out.value.data(), out.value.size());
  out.status = got.status;
  if (got.ok() && got.value != out.value.size()) out.status = DosStatus::failure(DosError::kReadFault, name);
  if (!out.ok()) out.value.clear();
  return out;
}

}  // namespace rw::common
