// The data directory as typed and as file names are joined to it.
#include "common/data_directory.h"

#include <gtest/gtest.h>

#include <vector>

namespace rw::common {
namespace {

TEST(DataDirectory, IsMadeReadyForFileNames) {
  struct Case {
    const char* typed;
    const char* path;
  };
  for (const Case& c : std::vector<Case>{{"", ""},
                                         {"   ", ""},
                                         {"a", "A:"},
                                         {"C:", "C:"},
                                         {"C:\\", "C:\\"},
                                         {"c:\\rw", "C:\\RW\\"},
                                         {" C:\\RW5\\ ", "C:\\RW5\\"},
                                         {"RW5", "RW5\\"},  // a folder of the current directory
                                         {"RW", "RW\\"},    // short folder names need their "\" too
                                         {"..", "..\\"},
                                         {"D:DATA", "D:DATA\\"},
                                         {"C:\\FAMILY\\SMITH                            ", "C:\\FAMILY\\SMITH\\"}}) {
    const DataDirectory d(c.typed);
    EXPECT_EQ(d.path(), c.path) << '"' << c.typed << '"';
    EXPECT_EQ(d.typed(), c.typed);
    EXPECT_EQ(d.current(), *c.path == '\0');
  }
  EXPECT_EQ(DataDirectory("c:\\data").file("RWPERSON.DT5"), "C:\\DATA\\RWPERSON.DT5");
  EXPECT_EQ(DataDirectory("").file("ALTKEYS.DT5"), "ALTKEYS.DT5");
}

}  // namespace
}  // namespace rw::common
