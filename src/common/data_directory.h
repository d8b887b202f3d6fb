// The data directory: where the five data files, ALTKEYS.DT5 and the audit
// file lie.  Users type it (the PathF option, the converter's question); the
// programs join file names to its normalised form.  Both forms travel
// together so that nobody normalises a second time, differently.
#pragma once

#include <string>
#include <string_view>

namespace rw::common {

class DataDirectory {
 public:
  DataDirectory() = default;
  // `typed` as the user gave it (the PathF option's 42 characters, say).
  explicit DataDirectory(std::string_view typed);

  // As typed, trailing blanks kept.
  const std::string& typed() const { return typed_; }
  // Trimmed, upper-cased; a lone drive letter gets ":", any other path not
  // ending in ":" or "\" gets "\"; "" is the current directory.
  const std::string& path() const { return path_; }
  // The DOS name of a file in the directory.
  std::string file(std::string_view name) const { return path_ + std::string(name); }
  bool current() const { return path_.empty(); }

  bool operator==(const DataDirectory& o) const { return path_ == o.path_; }

 private:
  std::string typed_;
  std::string path_;
};

}  // namespace rw::common
