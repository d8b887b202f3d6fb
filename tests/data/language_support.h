// What the checks of both shipped language files share: reading a built
// data file and the rules of the file's form.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "common/language.h"

namespace rw::testdata {

inline std::optional<std::string> readDataFile(const std::string& name) {
  std::ifstream in(std::string(RW_DATA_DIR) + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The built file split into its message table, as the programs load it;
// nothing when the file is missing or does not split.
inline std::optional<common::MessageTable> loadMessages(const std::string& file) {
  common::MessageTable table(common::countLines(file));
  if (!common::splitLines(file, table)) return std::nullopt;
  return table;
}

// Code page 437 text lines, each ended by CR LF, with nothing after the last.
inline void expectPlainCrLfLines(const std::string& f) {
  ASSERT_GE(f.size(), 2u);
  EXPECT_EQ(f.substr(f.size() - 2), "\r\n") << "the last line ends with CR LF and nothing follows";
  for (size_t i = 0; i < f.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(f[i]);
    if (c == '\r') {
      ASSERT_TRUE(i + 1 < f.size() && f[i + 1] == '\n') << "CR without LF at byte " << i;
    } else if (c == '\n') {
      ASSERT_TRUE(i > 0 && f[i - 1] == '\r') << "LF without CR at byte " << i;
    } else {
      ASSERT_GE(c, 32) << "control byte " << int(c) << " at byte " << i;
    }
  }
}

}  // namespace rw::testdata
