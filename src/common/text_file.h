// Reading DOS text files line by line: lines end in CR LF, a lone CR or a
// lone LF, and a Ctrl-Z ends the file, as DOS editors leave them.  Lines are
// handed out as their bytes (code page 437, NUL bytes and all); a line
// longer than the reader keeps is cut, and says so, so that a file of one
// 10 MB line costs no more memory than a short one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "machine/dosfile.h"

namespace rw::common {

struct TextLine {
  std::string text;     // at most the reader's limit
  bool longer = false;  // the line went on beyond that
};

class TextLineReader {
 public:
  // Reads `file` from its current position; keeps up to `keep` bytes a line.
  explicit TextLineReader(machine::DosFile& file, size_t keep = 4096) : file_(file), keep_(keep) {}

  // The next line; nothing at the end of the file.  A read error ends the
  // lines too, and is then in status().
  std::optional<TextLine> next();
  const machine::DosStatus& status() const { return status_; }

 private:
  bool fill();

  machine::DosFile& file_;
  size_t keep_;
  std::string buffer_;
  size_t at_ = 0;
  bool ended_ = false;
  bool skipLf_ = false;  // the previous line ended in CR: a LF right after belongs to it
  machine::DosStatus status_;
};

}  // namespace rw::common
