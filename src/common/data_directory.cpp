#include "common/data_directory.h"

#include "common/text.h"

namespace rw::common {

DataDirectory::DataDirectory(std::string_view typed) : typed_(typed) {
  path_ = upperAscii(trim(typed));
  if (path_.size() == 1) path_ += ":";
  // A drive ("C:") stands alone; any folder needs its "\" before a file
  // name, short ones ("..", "RW") as much as long ones.
  if (!path_.empty() && path_.back() != '\\' && path_.back() != ':') path_ += "\\";
}

}  // namespace rw::common
