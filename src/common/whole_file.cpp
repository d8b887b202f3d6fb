#include "common/whole_file.h"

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
  if (dos.fileSize(finalName) >= 0) {
    DosStatus removed = dos.deleteFile(finalName);
    if (!removed.ok()) {
      dos.deleteFile(temporary);
      return removed;
    }
  }
  DosStatus renamed = dos.renameFile(temporary, finalName);
  if (!renamed.ok()) dos.deleteFile(temporary);
  return renamed;
}

DosStatus writeWholeFile(machine::DosFileSystem& dos, const std::string& finalName, std::string_view bytes) {
  // A read-only file stays as it is: find that out before anything is written.
  if (dos.fileSize(finalName) >= 0) {
    auto probe = dos.open(finalName, OpenMode::kAppend);
    if (!probe.ok()) return probe.status;
    probe.value.close();
  }
  const std::string temporary = besideName(finalName);
  auto f = dos.open(temporary, OpenMode::kOutput);
  if (!f.ok()) return f.status;
  auto written = f.value.write(bytes);
  DosStatus closed = f.value.close();
  DosStatus result = !written.ok() ? written.status : closed;
  if (result.ok() && written.value != bytes.size()) result = DosStatus::failure(DosError::kDiskFull, temporary);
  if (!result.ok()) {
    dos.deleteFile(temporary);
    return result;
  }
  return replaceWith(dos, temporary, finalName);
}

}  // namespace rw::common
