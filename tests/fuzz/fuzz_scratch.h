// A folder of a fuzz target's own for the files it writes: made on first
// use under the temporary folder, emptied between inputs, removed when the
// process ends, so that neither a campaign nor a replay leaves files behind.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace rw::fuzz {

// `name` makes the folder recognisable ("rw-NAME-fuzz-XXXXXX").
inline const std::filesystem::path& scratchFolder(const char* name) {
  static const std::filesystem::path dir = [name] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("rw-") + name + "-fuzz-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  // Registered once the path exists, so that it runs before the path is destroyed.
  [[maybe_unused]] static const bool removedAtExit = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }) == 0;
  return dir;
}

// Removes what the previous input left in `folder`.
inline void emptyFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace rw::fuzz
