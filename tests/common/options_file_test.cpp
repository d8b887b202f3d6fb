// Saving RWOPTION.DT5: the new file is written beside the old one and renamed
// over it, so that a save that fails keeps the old options whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/options_file.h"
#include "common/text.h"

namespace rw::common {
namespace {

namespace fs = std::filesystem;

// What the injected host calls do; each case sets what it needs.
struct Faults {
  // The lambdas in faultyIo capture nothing, so they read these statics instead; SetUp sets every
  // field back to its idle value before each case. A nonzero value here fails only the calls that
  // carry O_CREAT, so the old options file can still be opened without it.
  static inline int createErrno = 0;     // creating a file fails with this
  // Counted down by each write while diskFills is set. For example, with a budget of 1000 and a
  // 1500-byte write, 1000 bytes go through and the budget falls to 0. Every write after that fails
  // with ENOSPC.
  static inline size_t writeBudget = 0;  // bytes the disk still takes (with `diskFills`)
  // Kept apart from writeBudget because a budget of 0 means a full disk only while this is true.
  // The save cases use 0 to mean no limit.
  static inline bool diskFills = false;
  // A nonzero value makes every rename fail with this errno and leaves both files where they were.
  static inline int renameErrno = 0;
};

// Starts from the real POSIX calls and swaps in open, write and rename. Each swapped call falls
// through to the system call when its fault is off, so with every field idle this behaves as the
// real disk.
machine::HostIo faultyIo() {
  machine::HostIo io = machine::posixHostIo();
  io.open = [](const char* path, int flags, mode_t mode) -> int {
    // Only creation fails here. An open without O_CREAT, such as reading the existing options
    // file, still reaches the host.
    if (Faults::createErrno != 0 && (flags & O_CREAT)) {
      errno = Faults::createErrno;
      return -1;
    }
    return ::open(path, flags, mode);
  };
  io.write = [](int fd, const void* buf, size_t n) -> ssize_t {
    if (!Faults::diskFills) return ::write(fd, buf, n);
    if (Faults::writeBudget == 0) {
      errno = ENOSPC;
      return -1;
    }
    // Shortens the write to what the disk still takes, so the caller sees a partial write before
    // the ENOSPC that follows it.
    n = std::min(n, Faults::writeBudget);
    Faults::writeBudget -= n;
    return ::write(fd, buf, n);
  };
  io.rename = [](const char* from, const char* to) -> int {
    if (Faults::renameErrno != 0) {
      errno = Faults::renameErrno;
      return -1;
    }
    return ::rename(from, to);
  };
  return io;
}

// Each test body runs many cases in one folder made by mkdtemp under /tmp. The cases rebuild that
// folder themselves by calling TearDown and then SetUp.
class OptionsFileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so the template has to be a writable array rather
    // than a literal.
    char templ[] = "/tmp/rw-options-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
    Faults::createErrno = 0;
    Faults::writeBudget = 0;
    Faults::diskFills = false;
    Faults::renameErrno = 0;
  }
  void TearDown() override {
    std::error_code ec;
    // Gives owner rights back to the folder and to each entry a case made read-only, then removes
    // everything. The error_code overloads keep this from throwing, also when it runs again at the
    // end of the test on a folder already handled.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::directory_iterator(folder_, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder_, ec);
  }

  // The DOS file system is rooted at the case's folder and uses the faulty calls. That is why the
  // messages name C:\RWOPTION.DT5 for this folder's RWOPTION.DT5.
  machine::DosFileSystem dos() { return machine::DosFileSystem(folder_.string(), faultyIo()); }
  // Goes through the host's own streams, so the faults never touch the files a case lays out.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(folder_ / name, std::ios::binary) << bytes; }
  // A file that is not there reads as an empty string.
  std::string get(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The names in the folder, sorted.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    // directory_iterator gives no fixed order, hence the sort before comparing.
    for (auto& e : fs::directory_iterator(folder_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path folder_;
};

Options someOptions(const std::string& path) {
  Options o;
  o.formF = 14;
  o.pathF = path;
  o.captions = {"Born", "Christened", "Died", "Ref no", "Occupation", "Married"};
  return o;
}

TEST_F(OptionsFileSave, ReplacesTheOldFileWholeAndLeavesNothingBeside) {
  struct Case {
    const char* name;
    const char* existing;  // host name of an options file already there, "" for none
    std::string before;
    const char* leftOver;  // a file an earlier, interrupted save left behind
  } cases[] = {
      {"no file yet", "", "", ""},
      {"a file of the right length", "RWOPTION.DT5", formatOptionsFile(someOptions("C:\\OLD")), ""},
      {"a short file", "RWOPTION.DT5", std::string(700, 'x'), ""},
      {"a file in lower case keeps its name", "rwoption.dt5", std::string(1980, 'x'), ""},
      {"a new file of an interrupted save is overwritten", "RWOPTION.DT5", std::string(1980, 'x'),
       kOptionsTempName},
  };
  // Every case starts from an empty folder with all faults off.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Tests the first character, so "" means no options file is put there.
    if (*c.existing) put(c.existing, c.before);
    if (*c.leftOver) put(c.leftOver, "half");
    auto d = dos();
    const Options o = someOptions("C:\\FAMILY");
    const machine::DosStatus st = writeOptionsFile(d, o);
    ASSERT_TRUE(st.ok()) << st.message();
    // A save keeps the host name of the file it replaces, lower case included. With no file there,
    // it makes RWOPTION.DT5.
    const std::string host = *c.existing ? c.existing : "RWOPTION.DT5";
    // Exactly one name is left: the new file was renamed over the old one, and a file left by an
    // interrupted save under kOptionsTempName is gone as well.
    EXPECT_EQ(names(), std::vector<std::string>{host});
    EXPECT_EQ(get(host), formatOptionsFile(o));
    Options back;
    ASSERT_TRUE(readOptionsFile(d, back));
    EXPECT_EQ(back.formF, 14);
    // pathF reads back padded with spaces, hence trimRight.
    EXPECT_EQ(common::trimRight(back.pathF), "C:\\FAMILY");
  }
}

TEST_F(OptionsFileSave, AFailedSaveKeepsTheOldFileAndSaysWhy) {
  const std::string old = formatOptionsFile(someOptions("C:\\OLD"));
  struct Case {
    const char* name;
    std::string before;     // the options file there before
    bool readOnlyFile;
    int createErrno;
    // Mapped below to diskFills, so that 0 here leaves writes unlimited.
    size_t diskTakes;       // bytes before the disk is full; 0 = no limit
    int renameErrno;
    const char* message;    // the whole message
  } cases[] = {
      {"read-only file", old, true, 0, 0, 0, "Access denied: C:\\RWOPTION.DT5 is read-only"},
      // The start-up writes a new file when the old one has the wrong length.
      {"read-only file of the wrong length", std::string(100, 'x'), true, 0, 0, 0,
       "Access denied: C:\\RWOPTION.DT5 is read-only"},
      {"folder that cannot be written", old, false, EACCES, 0, 0,
       "Access denied: cannot make a file in C:\\ (Permission denied)"},
      {"read-only file system", old, false, EROFS, 0, 0,
       "Disk is write-protected: cannot make a file in C:\\ (Read-only file system)"},
      {"disk full half way", old, false, 0, 1000, 0,
       "Disk full: C:\\RWOPTION.DT5 not saved (No space left on device)"},
      {"rename refused", old, false, 0, 0, EIO, "Access denied: C:\\RWOPTION.DT5 not replaced (Input/output error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    put("RWOPTION.DT5", c.before);
    // Only the read bits remain. The read-only messages come from the file's own permission, with
    // no fault injected.
    if (c.readOnlyFile) fs::permissions(folder_ / "RWOPTION.DT5", fs::perms::owner_read | fs::perms::group_read);
    Faults::createErrno = c.createErrno;
    // The 1000-byte case cuts the new file part way through its write.
    Faults::diskFills = c.diskTakes > 0;
    Faults::writeBudget = c.diskTakes;
    Faults::renameErrno = c.renameErrno;
    auto d = dos();
    const machine::DosStatus st = writeOptionsFile(d, someOptions("C:\\NEW"));
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.message(), c.message);
    // Whatever failed, the old bytes are still there unchanged, including the 100-byte file of the
    // wrong length.
    EXPECT_EQ(get("RWOPTION.DT5"), c.before);
    EXPECT_EQ(names(), std::vector<std::string>{"RWOPTION.DT5"});  // no new file left beside it
  }
}

}  // namespace
}  // namespace rw::common
