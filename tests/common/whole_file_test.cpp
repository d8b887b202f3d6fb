// Whole files through the DOS drives: read whole or up to a limit, and the
// reasons when they cannot be read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/whole_file.h"

namespace {

namespace fs = std::filesystem;
using rw::common::readWholeFile;

TEST(WholeFile, ReadWholeUpToALimitOrSayWhyNot) {
  // Each process gets its own folder, so parallel runs do not share files, and anything left by an
  // earlier run is removed first.
  const fs::path folder = fs::path(::testing::TempDir()) / ("rw_whole_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "SUB");
  std::ofstream(folder / "DATA.TXT", std::ios::binary) << std::string("line one\r\nline two\x1a", 19);
  // The folder becomes drive C:, so "C:\\DATA.TXT" names the file written above.
  rw::machine::DosFileSystem dos(folder.string());

  const auto whole = readWholeFile(dos, "C:\\DATA.TXT");
  ASSERT_TRUE(whole.ok()) << whole.status.message();
  // All 19 bytes come back, the CR LF and the final 0x1A byte included, so the reader neither
  // translates line ends nor stops at that byte.
  EXPECT_EQ(whole.value, std::string("line one\r\nline two\x1a", 19));
  const auto head = readWholeFile(dos, "C:\\DATA.TXT", 4);
  EXPECT_EQ(head.value, "line");

  ASSERT_TRUE(rw::common::writeWholeFile(dos, "C:\\NEW.TXT", "written whole").ok());
  EXPECT_EQ(readWholeFile(dos, "C:\\NEW.TXT").value, "written whole");

  // A missing file and a folder both fail with an empty value and a message that says why.
  for (const char* name : {"C:\\MISSING.TXT", "C:\\SUB"}) {
    const auto r = readWholeFile(dos, name);
    EXPECT_FALSE(r.ok()) << name;
    EXPECT_TRUE(r.value.empty()) << name;
    EXPECT_FALSE(r.status.message().empty()) << name;
  }
  fs::remove_all(folder);
}

}  // namespace
