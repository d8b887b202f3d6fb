// The DOS file system layer: name resolution over host folders, the
// existence test, files and devices, directory services, and failures of the
// host (injected through the host call table).
#include "host_files.h"
#include "machine/dosfs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace rw::machine;

using namespace rw::machine::testing;

namespace {




// A fresh C: drive and A: drive in temporary folders:
//   C:  Data/RwPerson.Dt5, Data/notes/a.txt, LANGUAGE.RW5
//   A:  Backup/
class DosFsTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's with a unique suffix and gives null on failure. The c and a folders
  // under it are the host folders behind C:, the default drive, and A:.
  void SetUp() override {
    char templ[] = "/tmp/rw-dosfs-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    base_ = templ;
    c_ = base_ / "c";
    a_ = base_ / "a";
    // These host names are in mixed case, so the tests must find them through case-insensitive
    // lookup.
    writeHost(c_ / "Data" / "RwPerson.Dt5", "PERSONS");
    writeHost(c_ / "Data" / "notes" / "a.txt", "note");
    writeHost(c_ / "LANGUAGE.RW5", "lang");
    fs::create_directories(a_ / "Backup");
    dos_ = std::make_unique<DosFileSystem>(c_.string());
    dos_->mapDrive('A', a_.string());
  }
  // Some tests take away permissions, which could stop remove_all from entering or deleting, so
  // owner rights are given back first. The error_code forms keep teardown from throwing.
  void TearDown() override {
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(base_, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(base_, ec);
  }

  fs::path base_, c_, a_;
  std::unique_ptr<DosFileSystem> dos_;
};

// The superuser is not stopped by folder permissions, so tests that rely on them skip under root.
bool runningAsRoot() { return geteuid() == 0; }

// ---------------------------------------------------------------- resolution

TEST_F(DosFsTest, ResolvesNamesCaseInsensitivelyAndNeverLeavesTheDrive) {
  struct Case {
    std::string dosName;
    std::string host;  // relative to the drive folders: "c/..." or "a/..."
    DosError error;
    bool exists;
  };
  // Every spelling of C:\DATA\RWPERSON.DT5 reaches the one host file: any case, forward slashes,
  // relative to the drive or root, padded with spaces, with a trailing dot, or with "." and ".."
  // steps. ".." cannot climb above a drive folder, so the passwd case ends at C:\ETC\PASSWD and is
  // only missing. A trailing backslash after a file, a file used as a folder, and a quote in a
  // name are path errors.
  const std::vector<Case> cases = {
      {"C:\\DATA\\RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"c:\\data\\rwperson.dt5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"C:/Data/RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"DATA\\RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"C:DATA\\RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"\\DATA\\RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"  DATA\\RWPERSON.DT5   ", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"C:\\DATA\\RWPERSON.DT5.", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      {"C:\\DATA\\.\\NOTES\\A.TXT", "c/Data/notes/a.txt", DosError::kNone, true},
      {"C:\\DATA\\NOTES\\..\\RWPERSON.DT5", "c/Data/RwPerson.Dt5", DosError::kNone, true},
      // A name that does not exist yet takes capitals.
      {"C:\\data\\new.txt", "c/Data/NEW.TXT", DosError::kNone, false},
      // ".." above the root stays at the root.
      {"C:\\..\\..\\LANGUAGE.RW5", "c/LANGUAGE.RW5", DosError::kNone, true},
      {"..\\..\\..\\..\\language.rw5", "c/LANGUAGE.RW5", DosError::kNone, true},
      {"C:\\DATA\\..\\..\\..\\etc\\passwd", "c/ETC/PASSWD", DosError::kPathNotFound, false},
      {"C:\\NOSUCH\\X.TXT", "c/NOSUCH/X.TXT", DosError::kPathNotFound, false},
      {"C:\\DATA\\RWPERSON.DT5\\", "c/Data/RwPerson.Dt5", DosError::kPathNotFound, true},
      {"C:\\DATA\\RWPERSON.DT5\\X", "c/Data/RwPerson.Dt5/X", DosError::kPathNotFound, false},
      {"C:\\DA\"TA\\X", "c/DA\"TA/X", DosError::kPathNotFound, false},
      {"A:", "a", DosError::kNone, true},
      {"A:\\", "a", DosError::kNone, true},
      {"a:\\backup\\", "a/Backup", DosError::kNone, true},
      {"A:RWPERSON.DT5", "a/RWPERSON.DT5", DosError::kNone, false},
      {"Q:\\X.TXT", "", DosError::kInvalidDrive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosName);
    // Every name here is a plain path, so the kind is kFile even when resolving fails.
    ResolvedName r = dos_->resolve(c.dosName);
    EXPECT_EQ(r.kind, ResolvedName::Kind::kFile);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.exists, c.exists);
    // Only the invalid-drive case has no host path to compare.
    if (!c.host.empty()) {
      EXPECT_EQ(r.hostPath, (base_ / c.host).string());
      // rfind starting at 0 matches only at the front, so this is a prefix test: a resolved path
      // may never lie outside the temporary folder.
      EXPECT_EQ(r.hostPath.rfind(base_.string(), 0), 0u) << "left the drive";
    }
  }
}

TEST_F(DosFsTest, ResolvedDosPathIsAbsoluteAndInCapitals) {
  // The ".." step is folded away, and the drive letter, root and capitals are added.
  EXPECT_EQ(dos_->resolve("data\\notes\\..\\rwperson.dt5").dosPath, "C:\\DATA\\RWPERSON.DT5");
  EXPECT_EQ(dos_->resolve("a:").dosPath, "A:\\");
  // The bare root is both in folder form and names an existing folder.
  ResolvedName root = dos_->resolve("C:\\");
  EXPECT_TRUE(root.folderForm);
  EXPECT_TRUE(root.isFolder);
}

TEST_F(DosFsTest, RecognisesDeviceNamesBeforePaths) {
  struct Case {
    std::string dosName;
    ResolvedName::Kind kind;
    int port;
    DosError error;
  };
  // Device names are found before paths. LPT1 to LPT9 and PRN (port 1) are printers. NUL counts
  // with a colon or an extension and inside any existing folder, but a missing folder or bad drive
  // still gives the path's error. SCRN counts only with its colon. LPT0, LPT10 and NULL.TXT are
  // ordinary files.
  const std::vector<Case> cases = {
      {"LPT1", ResolvedName::Kind::kPrinter, 1, DosError::kNone},
      {"lpt2:", ResolvedName::Kind::kPrinter, 2, DosError::kNone},
      {"LPT9:", ResolvedName::Kind::kPrinter, 9, DosError::kNone},
      {"PRN", ResolvedName::Kind::kPrinter, 1, DosError::kNone},
      {"NUL", ResolvedName::Kind::kNul, 0, DosError::kNone},
      {"nul:", ResolvedName::Kind::kNul, 0, DosError::kNone},
      {"NUL.TXT", ResolvedName::Kind::kNul, 0, DosError::kNone},
      {"C:\\DATA\\NUL", ResolvedName::Kind::kNul, 0, DosError::kNone},
      {"C:\\NOSUCH\\NUL", ResolvedName::Kind::kNul, 0, DosError::kPathNotFound},
      {"Q:NUL", ResolvedName::Kind::kNul, 0, DosError::kInvalidDrive},
      {"SCRN:", ResolvedName::Kind::kScreen, 0, DosError::kNone},
      {"scrn:", ResolvedName::Kind::kScreen, 0, DosError::kNone},
      {"LPT10", ResolvedName::Kind::kFile, 0, DosError::kNone},
      {"LPT0", ResolvedName::Kind::kFile, 0, DosError::kNone},
      {"SCRN", ResolvedName::Kind::kFile, 0, DosError::kNone},
      {"NULL.TXT", ResolvedName::Kind::kFile, 0, DosError::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosName);
    ResolvedName r = dos_->resolve(c.dosName);
    EXPECT_EQ(r.kind, c.kind);
    // printerPort is 0 for every kind but a printer.
    EXPECT_EQ(r.printerPort, c.port);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST_F(DosFsTest, RelativeNamesFollowTheCurrentDirectory) {
  ASSERT_TRUE(dos_->changeDirectory("c:\\data").ok());
  EXPECT_EQ(dos_->currentDirectory(), "C:\\DATA");
  // After the change, bare names and "C:" with no backslash resolve under C:\DATA, ".." leads back
  // to the root, and a leading backslash starts from the root.
  EXPECT_EQ(dos_->resolve("RWPERSON.DT5").hostPath, (c_ / "Data" / "RwPerson.Dt5").string());
  EXPECT_EQ(dos_->resolve("..\\LANGUAGE.RW5").hostPath, (c_ / "LANGUAGE.RW5").string());
  EXPECT_EQ(dos_->resolve("C:NOTES\\A.TXT").hostPath, (c_ / "Data" / "notes" / "a.txt").string());
  EXPECT_EQ(dos_->resolve("\\LANGUAGE.RW5").hostPath, (c_ / "LANGUAGE.RW5").string());
  // Each drive keeps its own current directory.
  EXPECT_EQ(dos_->currentDirectory('A'), "A:\\");
  // A missing folder and a file are both refused as path not found, and a failed change leaves
  // C:\DATA current.
  EXPECT_EQ(dos_->changeDirectory("C:\\NOSUCH").error, DosError::kPathNotFound);
  EXPECT_EQ(dos_->changeDirectory("C:\\LANGUAGE.RW5").error, DosError::kPathNotFound);
  EXPECT_EQ(dos_->currentDirectory(), "C:\\DATA");

  // The drive letter may be lowercase. After the switch, bare names resolve in A:'s own current
  // folder, its root. An unknown drive fails and leaves A: current.
  ASSERT_TRUE(dos_->setCurrentDrive('a').ok());
  EXPECT_EQ(dos_->resolve("BACKUP").hostPath, (a_ / "Backup").string());
  EXPECT_EQ(dos_->setCurrentDrive('Q').error, DosError::kInvalidDrive);
  EXPECT_EQ(dos_->currentDrive(), 'A');
}

TEST_F(DosFsTest, HostNamesDifferingOnlyInCaseResolveToTheCapitalOne) {
  writeHost(c_ / "dup" / "readme.txt", "lower");
  writeHost(c_ / "dup" / "README.TXT", "upper");
  writeHost(c_ / "dup" / "readme.Doc", "b");
  writeHost(c_ / "dup" / "Readme.doc", "a");
  // Of readme.txt and README.TXT, the spelling that is all capitals is the one chosen.
  EXPECT_EQ(dos_->resolve("DUP\\README.TXT").hostPath, (c_ / "dup" / "README.TXT").string());
  // Neither doc spelling is all capitals; the one expected, Readme.doc, comes first byte by byte
  // because 'R' is below 'r'.
  EXPECT_EQ(dos_->resolve("DUP\\README.DOC").hostPath, (c_ / "dup" / "Readme.doc").string());
}

TEST_F(DosFsTest, CodePage437NamesMeetTheirUtf8HostForm) {
  // The host name is stored in UTF-8, while the DOS side uses code page 437 bytes.
  writeHost(c_ / "Müller.txt", "x");
  // 0x81 is u-umlaut in code page 437; only a-z are folded to capitals.
  EXPECT_EQ(dos_->existenceTest("M\x81LLER.TXT"), 0);
  // 0x84 is a-umlaut in code page 437. A new name takes capitals, but only a-z are folded, so the
  // host file is äRGER.TXT.
  auto f = dos_->open("\x84RGER.TXT", OpenMode::kOutput);
  ASSERT_TRUE(f.ok()) << f.status.message();
  f.value.close();
  EXPECT_TRUE(fs::exists(c_ / "äRGER.TXT"));
}

TEST_F(DosFsTest, CachedFolderNamesFollowChangesInsideAndOutsideTheLayer) {
  // 258 is 256 plus DOS error 2, file not found. The first lookup sees the folder without
  // LATE.TXT, and a file made outside the layer must still be found the next time.
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 258);
  writeHost(c_ / "Data" / "late.txt", "made by another program");
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 0);

  // Renames and deletes made through the layer are seen straight away, and delete takes the name
  // in lowercase.
  ASSERT_TRUE(dos_->renameFile("DATA\\LATE.TXT", "DATA\\EARLY.TXT").ok());
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 258);
  EXPECT_EQ(dos_->existenceTest("DATA\\EARLY.TXT"), 0);
  ASSERT_TRUE(dos_->deleteFile("data\\early.txt").ok());
  EXPECT_EQ(dos_->existenceTest("DATA\\EARLY.TXT"), 258);

  // A file removed outside the layer stops being found. A folder made by makeDirectory gets the
  // host name SUB in capitals.
  fs::remove(c_ / "Data" / "RwPerson.Dt5");
  EXPECT_EQ(dos_->existenceTest("DATA\\RWPERSON.DT5"), 258);
  ASSERT_TRUE(dos_->makeDirectory("DATA\\SUB").ok());
  EXPECT_EQ(dos_->resolve("DATA\\SUB").hostPath, (c_ / "Data" / "SUB").string());
}

TEST_F(DosFsTest, CachedFolderNamesStayRightWhereFolderTimesNeverChange) {
  // Some file systems keep no folder times (or coarse ones): the cache must
  // not take an unchanged time for an unchanged folder.
  HostIo io = posixHostIo();
  // Every folder's modification time reads as zero, so a cache that trusted an unchanged time
  // would keep a stale listing.
  io.stat = [](const char* path, struct stat* st) -> int {
    int rc = ::stat(path, st);
    if (rc == 0 && S_ISDIR(st->st_mode)) st->st_mtim = {};
    return rc;
  };
  dos_->setHostIo(io);
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 258);
  writeHost(c_ / "Data" / "late.txt", "x");
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 0);
  // These renames change only the case of the name, from late.txt to Later.Txt and then to
  // later.txt; resolve must return the current host spelling each time.
  fs::rename(c_ / "Data" / "late.txt", c_ / "Data" / "Later.Txt");
  EXPECT_EQ(dos_->existenceTest("DATA\\LATE.TXT"), 258);
  EXPECT_EQ(dos_->resolve("DATA\\LATER.TXT").hostPath, (c_ / "Data" / "Later.Txt").string());
  fs::rename(c_ / "Data" / "Later.Txt", c_ / "Data" / "later.txt");
  EXPECT_EQ(dos_->resolve("DATA\\LATER.TXT").hostPath, (c_ / "Data" / "later.txt").string());
}

// ---------------------------------------------------------------- existence test

TEST_F(DosFsTest, ExistenceTestAnswersTheDosCodes) {
  // The folder named here is never created, so drive B: has no folder behind it.
  dos_->mapDrive('B', (base_ / "unplugged").string());  // a drive whose medium is out
  // old.bak gives the *.BAK pattern a file to match.
  writeHost(c_ / "Data" / "old.bak", "x");
  struct Case {
    std::string name;
    int code;
  };
  // 0 means the file exists. Otherwise the code is 256 plus the DOS error: 258 file not found, 259
  // path not found, 271 invalid drive (DOS error 15). A bare 2 is the critical-error answer for a
  // drive that is not ready. A wildcard counts as found when any file matches it.
  const std::vector<Case> cases = {
      {"LANGUAGE.RW5", 0},
      {"language.rw5", 0},
      {"C:\\DATA\\RWPERSON.DT5", 0},
      {"C:\\DATA\\RWMARR.DT5", 258},
      {"C:\\NOSUCH\\RWMARR.DT5", 259},
      {"C:\\DATA\\NOTES\\NOSUCH\\X", 259},
      {"C:\\DATA", 258},    // a folder is not a file
      {"C:\\DATA\\", 259},  // a name that ends at a folder
      {"Q:\\LANGUAGE.RW5", 271},
      {"B:\\LANGUAGE.RW5", 2},  // critical error: drive not ready
      {"B:", 2},
      {"C:\\DATA\\*.DT5", 0},
      {"C:\\DATA\\*.BAK", 0},
      {"C:\\DATA\\R?PERSON.*", 0},
      {"C:\\DATA\\*.XYZ", 258},
      {"C:\\NOSUCH\\*.*", 259},
      {"NUL", 0},
      {"LPT1:", 0},
      {"C:\\DATA\\NUL", 0},
      {"C:\\NOSUCH\\NUL", 259},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_->existenceTest(c.name), c.code) << c.name;
  }
}

TEST_F(DosFsTest, ExistenceTestReportsAFolderThatCannotBeSearched) {
  fs::create_directories(c_ / "Locked");
  // The hooks capture nothing, so the prefix they compare against is kept in a static.
  static std::string lockedPrefix;
  lockedPrefix = (c_ / "Locked").string() + "/";
  HostIo io = posixHostIo();
  // A stat of anything inside Locked fails with EACCES, as if the folder could not be searched.
  io.stat = [](const char* path, struct stat* st) -> int {
    if (std::string(path).rfind(lockedPrefix, 0) == 0) {
      errno = EACCES;
      return -1;
    }
    return ::stat(path, st);
  };
  // A listing of Locked itself fails. The listing hook reports failure by returning the errno
  // value, not -1.
  io.listFolder = [](const char* path, std::vector<std::string>* names) -> int {
    if (std::string(path) + "/" == lockedPrefix) return EACCES;
    return posixHostIo().listFolder(path, names);
  };
  dos_->setHostIo(io);
  // 256 + 5 is DOS error 5, access denied, given in existence-test form, and open reports the same
  // error.
  EXPECT_EQ(dos_->existenceTest("LOCKED\\X.TXT"), 256 + 5);
  EXPECT_EQ(dos_->open("LOCKED\\X.TXT", OpenMode::kInput).status.error, DosError::kAccessDenied);
}

TEST_F(DosFsTest, DriveWhoseFolderIsNotADirectoryIsNotReady) {
  writeHost(base_ / "plainfile", "x");
  // Drive D: is mapped to a regular file, not a folder.
  dos_->mapDrive('D', (base_ / "plainfile").string());
  EXPECT_EQ(dos_->existenceTest("D:\\X"), 2);
  EXPECT_EQ(dos_->open("D:\\X", OpenMode::kOutput).status.error, DosError::kDriveNotReady);
  EXPECT_EQ(dos_->freeSpace('D').status.error, DosError::kDriveNotReady);
  DosStatus s = dos_->open("D:\\X", OpenMode::kOutput).status;
  // The not-ready message names the drive.
  EXPECT_NE(s.message().find("D:"), std::string::npos) << s.message();
}

// ---------------------------------------------------------------- files

TEST_F(DosFsTest, OutputThenInputRoundTripsEveryByte) {
  // CR LF and Ctrl-Z are added at the end; they must come back unchanged like every other byte.
  const std::string bytes = allBytes() + "\r\n\x1a";
  {
    auto f = dos_->open("DATA\\ALL.BIN", OpenMode::kOutput);
    ASSERT_TRUE(f.ok()) << f.status.message();
    auto w = f.value.write(bytes);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.value, bytes.size());
    EXPECT_TRUE(f.value.close().ok());
  }
  EXPECT_EQ(readHost(c_ / "Data" / "ALL.BIN"), bytes);
  // fileSize takes the name in any case and gives the size as int64_t.
  EXPECT_EQ(dos_->fileSize("data\\all.bin"), static_cast<int64_t>(bytes.size()));

  auto in = dos_->open("DATA\\ALL.BIN", OpenMode::kInput);
  ASSERT_TRUE(in.ok());
  // The buffer is 10 bytes larger than the data, so a read that gave back too much would show.
  std::string back(bytes.size() + 10, '\0');
  auto r = in.value.read(back.data(), back.size());
  ASSERT_TRUE(r.ok());
  back.resize(r.value);
  EXPECT_EQ(back, bytes);
  // A second read at end of file gives 0 bytes and no error.
  EXPECT_EQ(in.value.read(back.data(), 1).value, 0u) << "end of file reads nothing";
  // A file opened for input refuses writes with access denied.
  EXPECT_EQ(in.value.write("x").status.error, DosError::kAccessDenied);
}

TEST_F(DosFsTest, OutputEmptiesAndAppendKeepsWhatIsThere) {
  writeHost(c_ / "REPORT.TXT", "old contents");
  {
    // Append writes after the old contents, and reading from such a file is refused.
    auto f = dos_->open("REPORT.TXT", OpenMode::kAppend);
    ASSERT_TRUE(f.ok());
    f.value.write(std::string_view("+more"));
    EXPECT_EQ(f.value.read(nullptr, 0).status.error, DosError::kAccessDenied);
  }
  EXPECT_EQ(readHost(c_ / "REPORT.TXT"), "old contents+more");
  { auto f = dos_->open("REPORT.TXT", OpenMode::kOutput); }
  EXPECT_EQ(readHost(c_ / "REPORT.TXT"), "");
  { auto f = dos_->open("NEWFILE.TXT", OpenMode::kAppend); }
  EXPECT_TRUE(fs::exists(c_ / "NEWFILE.TXT"));
}

TEST_F(DosFsTest, RandomAccessRecordsAndBinarySeeks) {
  // Records are numbered from 1 and are 10 bytes here, so record 3 covers bytes 20 to 29; writing
  // it first makes the file 30 bytes.
  auto f = dos_->open("REC.DAT", OpenMode::kRandom, 10);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.value.recordLength(), 10u);
  ASSERT_TRUE(f.value.writeRecord(3, "CCCCCCCCCC").ok());
  ASSERT_TRUE(f.value.writeRecord(1, "AAAAAAAAAA").ok());
  EXPECT_EQ(f.value.size().value, 30);
  char rec[10];
  auto r = f.value.readRecord(3, rec);
  EXPECT_EQ(r.value, 10u);
  EXPECT_EQ(std::string(rec, 10), "CCCCCCCCCC");
  // Record 2 was never written.
  r = f.value.readRecord(2, rec);  // the gap DOS leaves reads as zero bytes
  EXPECT_EQ(std::string(rec, 10), std::string(10, '\0'));
  std::fill(rec, rec + 10, 'x');
  // Reading record 4, past the end, succeeds with a count of 0 and the buffer zeroed. Record 0 is
  // a seek error because numbering starts at 1.
  r = f.value.readRecord(4, rec);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.value, 0u);
  EXPECT_EQ(std::string(rec, 10), std::string(10, '\0')) << "past the end fills with zero bytes";
  EXPECT_EQ(f.value.readRecord(0, rec).status.error, DosError::kSeekError);
  f.value.close();

  // In binary mode, offset 25 falls inside record 3's bytes 20 to 29. Reading 2 bytes gives "CC"
  // and moves the position to 27.
  auto b = dos_->open("REC.DAT", OpenMode::kBinary);
  ASSERT_TRUE(b.ok());
  ASSERT_TRUE(b.value.seek(25).ok());
  char two[2];
  b.value.read(two, 2);
  EXPECT_EQ(std::string(two, 2), "CC");
  EXPECT_EQ(b.value.position().value, 27);
  EXPECT_EQ(b.value.seek(-1).error, DosError::kSeekError);
}

TEST_F(DosFsTest, OpenFailuresAreDosErrors) {
  struct Case {
    std::string name;
    OpenMode mode;
    DosError error;
  };
  // A missing file differs from a missing folder, in both modes. A folder opened as a file, or a
  // name ending in a backslash, is access denied. A wildcard is not expanded by open, so it is
  // file not found. SCRN: cannot be read. LPT3, which has no mapping, is not ready.
  const std::vector<Case> cases = {
      {"NOSUCH.TXT", OpenMode::kInput, DosError::kFileNotFound},
      {"C:\\NOSUCH\\X.TXT", OpenMode::kOutput, DosError::kPathNotFound},
      {"C:\\NOSUCH\\X.TXT", OpenMode::kInput, DosError::kPathNotFound},
      {"C:\\DATA", OpenMode::kRandom, DosError::kAccessDenied},
      {"C:\\DATA\\", OpenMode::kOutput, DosError::kAccessDenied},
      {"C:\\DATA\\*.DT5", OpenMode::kInput, DosError::kFileNotFound},
      {"Q:\\X.TXT", OpenMode::kOutput, DosError::kInvalidDrive},
      {"SCRN:", OpenMode::kInput, DosError::kAccessDenied},
      {"LPT3", OpenMode::kOutput, DosError::kDriveNotReady},  // no such port
  };
  for (const Case& c : cases) {
    auto f = dos_->open(c.name, c.mode);
    EXPECT_EQ(f.status.error, c.error) << c.name << ": " << f.status.message();
    // A failed open leaves the handle closed.
    EXPECT_FALSE(f.value.isOpen()) << c.name;
  }
  // The message for a missing port names the port.
  DosStatus noPort = dos_->open("LPT3", OpenMode::kOutput).status;
  EXPECT_NE(noPort.message().find("LPT3"), std::string::npos) << noPort.message();
}

TEST_F(DosFsTest, ReadOnlyFileCanBeReadButNotWrittenOrDeleted) {
  writeHost(c_ / "LOCKED.TXT", "keep");
  // Only read bits remain, for owner, group and others.
  fs::permissions(c_ / "LOCKED.TXT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(dos_->existenceTest("LOCKED.TXT"), 0);
  EXPECT_EQ(dos_->fileSize("LOCKED.TXT"), 4);
  EXPECT_TRUE(dos_->open("LOCKED.TXT", OpenMode::kInput).ok());
  // Every mode that can write is refused, and input alone opens.
  for (OpenMode m : {OpenMode::kOutput, OpenMode::kAppend, OpenMode::kRandom, OpenMode::kBinary}) {
    EXPECT_EQ(dos_->open("LOCKED.TXT", m).status.error, DosError::kAccessDenied);
  }
  EXPECT_EQ(dos_->deleteFile("LOCKED.TXT").error, DosError::kAccessDenied);
  EXPECT_EQ(readHost(c_ / "LOCKED.TXT"), "keep");
  // Listing a single file name gives exactly that one entry, marked read-only.
  auto listing = dos_->listFolder("LOCKED.TXT");
  ASSERT_EQ(listing.value.size(), 1u);
  EXPECT_TRUE(listing.value[0].readOnly);
}

TEST_F(DosFsTest, ReadOnlyFolderRefusesNewFiles) {
  if (runningAsRoot()) GTEST_SKIP() << "the superuser may write into any folder";
  fs::create_directories(c_ / "ro");
  // The folder can be read and searched but not written.
  fs::permissions(c_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  auto f = dos_->open("RO\\NEW.TXT", OpenMode::kOutput);
  EXPECT_EQ(f.status.error, DosError::kAccessDenied) << f.status.message();
  EXPECT_EQ(dos_->makeDirectory("RO\\SUB").error, DosError::kAccessDenied);
}

// ---------------------------------------------------------------- date and time

TEST(FileStampTest, DosPackedValuesRoundTripThroughHostTime) {
  // 1994-07-15 13:45:30
  const uint16_t date = static_cast<uint16_t>(((1994 - 1980) << 9) | (7 << 5) | 15);
  // A packed DOS time holds hours in bits 11-15, minutes in bits 5-10 and half the seconds in bits
  // 0-4: (13<<11)|(45<<5)|15 = 28079. The date above holds years since 1980 in bits 9-15, the
  // month in 5-8 and the day in 0-4, which packs to 7407.
  const uint16_t time = static_cast<uint16_t>((13 << 11) | (45 << 5) | (30 / 2));
  FileStamp s = FileStamp::fromDos(date, time);
  EXPECT_EQ(s.year(), 1994);
  EXPECT_EQ(s.month(), 7);
  EXPECT_EQ(s.day(), 15);
  EXPECT_EQ(s.hour(), 13);
  EXPECT_EQ(s.minute(), 45);
  // The seconds field of 15 is doubled back to 30.
  EXPECT_EQ(s.second(), 30);
  // Going through host seconds and back gives the same packed values.
  FileStamp back = FileStamp::fromHost(s.seconds);
  EXPECT_EQ(back.dosDate, date);
  EXPECT_EQ(back.dosTime, time);
}

TEST(FileStampTest, TimesOutsideTheDosRangeAreClamped) {
  // Host time 0 is before the DOS range begins, so the date parts are clamped to its first day:
  // 1980, month 1, day 1.
  FileStamp early = FileStamp::fromHost(0);  // 1970
  EXPECT_EQ(early.year(), 1980);
  EXPECT_EQ(early.month(), 1);
  EXPECT_EQ(early.day(), 1);
  EXPECT_EQ(early.seconds, 0) << "the host time itself is kept";
  FileStamp late = FileStamp::fromHost(int64_t{5000000000});  // 2128
  // The 7-bit year field ends at 1980 + 127 = 2107, so a later time is held at 2107, month 12.
  EXPECT_EQ(late.year(), 2107);
  EXPECT_EQ(late.month(), 12);
}

TEST_F(DosFsTest, DateAndTimeSetAndGet) {
  // The date has year offset 10, month 3 and day 9 (packed 5225). The time has hour 8, minute 5
  // and a seconds field of 2, that is 4 seconds (packed 16546).
  FileStamp want = FileStamp::fromDos(static_cast<uint16_t>((10 << 9) | (3 << 5) | 9),
                                      static_cast<uint16_t>((8 << 11) | (5 << 5) | 2));
  // The stamp is set using a lowercase name and read back using capitals.
  ASSERT_TRUE(dos_->setFileStamp("data\\rwperson.dt5", want).ok());
  auto got = dos_->fileStamp("DATA\\RWPERSON.DT5");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value.seconds, want.seconds);
  EXPECT_EQ(got.value.dosDate, want.dosDate);
  EXPECT_EQ(got.value.dosTime, want.dosTime);
  // Reading a missing file's stamp and setting one under a missing folder give different errors.
  EXPECT_EQ(dos_->fileStamp("NOSUCH.TXT").status.error, DosError::kFileNotFound);
  EXPECT_EQ(dos_->setFileStamp("NOSUCH\\X", want).error, DosError::kPathNotFound);
}

TEST_F(DosFsTest, StampSetOnAnOpenFileHoldsAfterLaterWrites) {
  // The stamp carries nanoseconds, and they must survive exactly.
  FileStamp want = FileStamp::fromHost(800000000, 123456789);
  auto f = dos_->open("STAMP.TXT", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  f.value.write("first");
  // The stamp is set between two writes; after close, the host time must still equal it to the
  // nanosecond.
  f.value.setStamp(want);
  f.value.write("second");
  ASSERT_TRUE(f.value.close().ok());
  struct stat st {};
  ASSERT_EQ(::stat((c_ / "STAMP.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 800000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
}

TEST_F(DosFsTest, CopyKeepsBytesAndDateAndTime) {
  const std::string data = allBytes() + std::string(5000, 'x') + allBytes();
  writeHost(c_ / "Data" / "RwPerson.Dt5", data);
  FileStamp old = FileStamp::fromHost(700000000, 5);
  ASSERT_TRUE(dos_->setFileStamp("DATA\\RWPERSON.DT5", old).ok());
  // The target is much larger than the source, so any bytes left past the new end would make the
  // comparison fail.
  writeHost(a_ / "RWPERSON.DT5", std::string(90000, 'o'));  // an older, bigger copy is replaced

  CopyResult r = dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "A:RWPERSON.DT5");
  ASSERT_TRUE(r.ok()) << r.status.message();
  // A copy that succeeds reports stage 0 and the number of bytes copied.
  EXPECT_EQ(r.stage, 0);
  EXPECT_EQ(r.bytes, static_cast<int64_t>(data.size()));
  EXPECT_EQ(readHost(a_ / "RWPERSON.DT5"), data);
  auto stamp = dos_->fileStamp("A:\\RWPERSON.DT5");
  EXPECT_EQ(stamp.value.seconds, old.seconds);
  EXPECT_EQ(stamp.value.dosDate, old.dosDate);
  EXPECT_EQ(stamp.value.dosTime, old.dosTime);
}

TEST_F(DosFsTest, CopyReportsTheStageThatFailed) {
  // Stage 1 means the source could not be opened; stage 2 means the target could not be created,
  // because of a missing folder or an unknown drive.
  EXPECT_EQ(dos_->copyFile("C:\\DATA\\NOSUCH.DT5", "A:X").stage, 1);
  EXPECT_EQ(dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "A:\\NOSUCH\\X").stage, 2);
  EXPECT_EQ(dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "Q:X").stage, 2);
  // The third argument is the buffer size; 64 bytes is refused before the target is made.
  CopyResult small = dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "A:X", 64);
  EXPECT_FALSE(small.ok());
  EXPECT_FALSE(fs::exists(a_ / "X")) << "nothing is touched with a buffer of 64 bytes";
  // A file copied onto itself would be emptied by the create.
  CopyResult self = dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "c:\\data\\rwperson.dt5");
  EXPECT_EQ(self.stage, 2);
  EXPECT_EQ(readHost(c_ / "Data" / "RwPerson.Dt5"), "PERSONS");
}

// ---------------------------------------------------------------- free space

TEST_F(DosFsTest, FreeSpaceOfADrive) {
  // freeSpace gives a byte count.
  auto c = dos_->freeSpace('C');
  ASSERT_TRUE(c.ok());
  struct statvfs vfs {};
  ASSERT_EQ(::statvfs(c_.c_str(), &vfs), 0);
  EXPECT_GT(c.value, 0u);
  // Drive 0 stands for the current drive.
  EXPECT_EQ(dos_->freeSpace(0).ok(), true) << "0 is the current drive";
  EXPECT_EQ(dos_->freeSpace('Q').status.error, DosError::kInvalidDrive);

  HostIo io = posixHostIo();
  // The free space must be f_bavail × f_frsize = 3 × 4096 = 12288 bytes; f_bsize and the larger
  // f_bfree must not be used.
  io.statvfs = [](const char*, struct statvfs* st) -> int {
    *st = {};
    st->f_frsize = 4096;
    st->f_bsize = 512;  // the fragment size is the unit of the counts, not this
    st->f_bavail = 3;
    st->f_bfree = 100;  // blocks kept for the superuser are not free to us
    return 0;
  };
  dos_->setHostIo(io);
  EXPECT_EQ(dos_->freeSpace('A').value, 3u * 4096u);
}

// ---------------------------------------------------------------- directory services

TEST_F(DosFsTest, DeleteRenameAndFolders) {
  writeHost(c_ / "Data" / "one.bak", "1");
  writeHost(c_ / "Data" / "TWO.BAK", "2");
  writeHost(c_ / "Data" / "keep.txt", "k");
  // A wildcard delete removes matching names of either case and leaves every other file.
  EXPECT_TRUE(dos_->deleteFile("DATA\\*.BAK").ok());
  EXPECT_FALSE(fs::exists(c_ / "Data" / "one.bak"));
  EXPECT_FALSE(fs::exists(c_ / "Data" / "TWO.BAK"));
  EXPECT_TRUE(fs::exists(c_ / "Data" / "keep.txt"));
  // Once nothing matches, the same wildcard gives file not found.
  EXPECT_EQ(dos_->deleteFile("DATA\\*.BAK").error, DosError::kFileNotFound);
  EXPECT_EQ(dos_->deleteFile("DATA\\NOSUCH.TXT").error, DosError::kFileNotFound);
  EXPECT_EQ(dos_->deleteFile("NOSUCH\\X.TXT").error, DosError::kPathNotFound);
  // A folder cannot be deleted as a file, and its contents stay.
  EXPECT_EQ(dos_->deleteFile("DATA\\NOTES").error, DosError::kAccessDenied);
  EXPECT_TRUE(fs::exists(c_ / "Data" / "notes" / "a.txt"));

  // A rename may move a file to another folder on the same drive.
  EXPECT_TRUE(dos_->renameFile("DATA\\KEEP.TXT", "DATA\\NOTES\\KEPT.TXT").ok());
  EXPECT_EQ(readHost(c_ / "Data" / "notes" / "KEPT.TXT"), "k");
  // Renaming onto an existing name is refused, and the old target keeps its bytes.
  EXPECT_EQ(dos_->renameFile("DATA\\NOTES\\KEPT.TXT", "DATA\\NOTES\\A.TXT").error, DosError::kAccessDenied);
  EXPECT_EQ(readHost(c_ / "Data" / "notes" / "a.txt"), "note") << "an existing target is never replaced";
  // A rename to another drive is refused as not the same device.
  EXPECT_EQ(dos_->renameFile("DATA\\NOTES\\KEPT.TXT", "A:\\KEPT.TXT").error, DosError::kNotSameDevice);
  EXPECT_EQ(dos_->renameFile("DATA\\GONE.TXT", "DATA\\X.TXT").error, DosError::kFileNotFound);
  EXPECT_EQ(dos_->renameFile("DATA\\NOTES\\KEPT.TXT", "NOSUCH\\X.TXT").error, DosError::kPathNotFound);

  EXPECT_TRUE(dos_->makeDirectory("A:\\NEW").ok());
  EXPECT_TRUE(fs::is_directory(a_ / "NEW"));
  // A folder name that exists already in another case is refused.
  EXPECT_EQ(dos_->makeDirectory("A:\\new").error, DosError::kAccessDenied);
  EXPECT_EQ(dos_->makeDirectory("A:\\NOSUCH\\NEW").error, DosError::kPathNotFound);
  // A folder that is not empty cannot be removed.
  EXPECT_EQ(dos_->removeDirectory("C:\\DATA").error, DosError::kAccessDenied) << "not empty";
  ASSERT_TRUE(dos_->changeDirectory("A:\\NEW").ok());
  // A drive's current folder cannot be removed until the current folder moves off it.
  EXPECT_EQ(dos_->removeDirectory("A:\\NEW").error, DosError::kCurrentDirectory);
  ASSERT_TRUE(dos_->changeDirectory("A:\\").ok());
  EXPECT_TRUE(dos_->removeDirectory("a:\\new").ok());
  EXPECT_FALSE(fs::exists(a_ / "NEW"));
}

TEST_F(DosFsTest, ListsAFolderInDosNames) {
  // The dot file and the name with no code page 437 form are both expected to be missing from the
  // listing.
  writeHost(c_ / "Data" / ".hidden", "h");
  writeHost(c_ / "Data" / "日本.txt", "no code page 437 form");
  writeHost(c_ / "Data" / "Birth2.dta", "123");
  auto all = dos_->listFolder("C:\\DATA");
  ASSERT_TRUE(all.ok());
  std::vector<std::string> names;
  for (const DirEntry& e : all.value) names.push_back(e.name);
  // The rest are listed in capitals in name order, the NOTES folder among them.
  EXPECT_EQ(names, (std::vector<std::string>{"BIRTH2.DTA", "NOTES", "RWPERSON.DT5"}));
  // hostName keeps the host spelling, and size is in bytes.
  EXPECT_EQ(all.value[0].hostName, "Birth2.dta");
  EXPECT_EQ(all.value[0].size, 3);
  EXPECT_TRUE(all.value[1].isFolder);

  auto dta = dos_->listFolder("DATA\\*.DTA");
  ASSERT_EQ(dta.value.size(), 1u);
  EXPECT_EQ(dta.value[0].name, "BIRTH2.DTA");
  // A pattern under a missing folder is path not found.
  EXPECT_EQ(dos_->listFolder("NOSUCH\\*.*").status.error, DosError::kPathNotFound);
}

TEST(DosWildcardTest, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Each ? takes exactly one character here, so RW with five ? needs a seven-character name, which
  // RWMARR is not. "X.*" takes a name with no extension, and a bare "*" takes the dot too.
  const Case cases[] = {
      {"*.*", "RWPERSON.DT5", true}, {"*.*", "README", true},      {"*.DT5", "RWPERSON.DT5", true},
      {"*.DT5", "RWPERSON.DT4", false}, {"RW?????.DT5", "RWMARR.DT5", false}, {"RW????.DT5", "RWMARR.DT5", true},
      {"X.*", "X", true},             {"X.*", "XY", false},        {"*", "A.B", true},
  };
  for (const Case& c : cases) EXPECT_EQ(dosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// ---------------------------------------------------------------- devices

TEST_F(DosFsTest, NulSwallowsWritesAndReadsEmpty) {
  // Every spelling of NUL opens as a device and counts all 9 bytes written.
  for (const char* name : {"NUL", "nul:", "C:\\DATA\\NUL"}) {
    auto f = dos_->open(name, OpenMode::kOutput);
    ASSERT_TRUE(f.ok()) << name;
    EXPECT_TRUE(f.value.isDevice());
    auto w = f.value.write("discarded");
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.value, 9u);
  }
  // Reading NUL gives nothing, and no host file named NUL is made anywhere.
  auto in = dos_->open("NUL", OpenMode::kInput);
  char c;
  EXPECT_EQ(in.value.read(&c, 1).value, 0u);
  EXPECT_FALSE(fs::exists(c_ / "NUL"));
  EXPECT_FALSE(fs::exists(c_ / "Data" / "NUL"));
}

TEST_F(DosFsTest, ScreenDeviceWritesGoToTheConsole) {
  // No screen writer has been set yet.
  auto unconnected = dos_->open("SCRN:", OpenMode::kOutput);
  ASSERT_TRUE(unconnected.ok());
  EXPECT_FALSE(unconnected.value.write("x").ok()) << "no console set: the write fails instead of vanishing";

  std::string shown;
  // The writer gets the bytes unchanged, CR and the high byte included; random mode with 255-byte
  // records is accepted.
  dos_->setScreenWriter([&](std::string_view b) { shown.append(b); });
  auto f = dos_->open("SCRN:", OpenMode::kRandom, 255);
  ASSERT_TRUE(f.ok());
  f.value.write(std::string_view("Smith\r\xb3"));
  EXPECT_EQ(shown, "Smith\r\xb3");
}

TEST_F(DosFsTest, PrinterDeviceWritesGoToTheMappedPort) {
  // Port 2 is connected to a host file.
  dos_->printers().mapFile(2, (base_ / "lpt2.prn").string());
  // Both spellings open the same device under the one name LPT2.
  for (const char* name : {"LPT2:", "lpt2"}) {
    auto f = dos_->open(name, OpenMode::kRandom, 255);
    ASSERT_TRUE(f.ok()) << f.status.message();
    EXPECT_EQ(f.value.name(), "LPT2");
    EXPECT_TRUE(f.value.write(std::string_view("\x1b@\0\x1a", 4)).ok());
    EXPECT_TRUE(f.value.close().ok());
  }
  // The second open adds to the file and does not empty it, so both 4-byte writes arrive, NUL and
  // Ctrl-Z included.
  EXPECT_EQ(readHost(base_ / "lpt2.prn"), std::string("\x1b@\0\x1a\x1b@\0\x1a", 8));
}

TEST_F(DosFsTest, SettingsComeFromTheEnvironment) {
  // The map stands in for the process environment; fromEnvironment reads it only through the
  // lookup below.
  std::map<std::string, std::string> env = {
      {"ROOTWISE_DRIVE_A", a_.string()},
      {"ROOTWISE_DRIVE_D", (base_ / "d").string()},
      {"ROOTWISE_LPT2", "|cat > out.prn"},
      {"ROOTWISE_LPT3", (base_ / "p3.prn").string()},
  };
  // Unset names give nullptr. The map is captured by reference, so the change made later is seen
  // by the second call.
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  DosFileSystem fromEnv = DosFileSystem::fromEnvironment(lookup);
  EXPECT_EQ(fromEnv.driveFolder('A'), a_.string());
  // C: defaults to the working folder, and an unmapped E: has no folder.
  EXPECT_EQ(fromEnv.driveFolder('C'), fs::current_path().string());
  EXPECT_EQ(fromEnv.driveFolder('E'), std::nullopt);
  // D: is mapped to a folder that does not exist, so it answers 2, not ready.
  EXPECT_EQ(fromEnv.existenceTest("D:\\X"), 2) << "a mapped drive without its folder is not ready";
  EXPECT_EQ(fromEnv.currentDrive(), 'C');
  // An unset port has no mapping. A leading '|' makes a command, stored without the '|'. A plain
  // path is stored as given.
  EXPECT_EQ(fromEnv.printers().mapping(1).kind, PortMapping::Kind::kNone);
  EXPECT_EQ(fromEnv.printers().mapping(2).kind, PortMapping::Kind::kCommand);
  EXPECT_EQ(fromEnv.printers().mapping(2).target, "cat > out.prn");
  EXPECT_EQ(fromEnv.printers().mapping(3).target, (base_ / "p3.prn").string());

  // A DRIVE_C setting overrides the working folder.
  env["ROOTWISE_DRIVE_C"] = a_.string();
  EXPECT_EQ(DosFileSystem::fromEnvironment(lookup).driveFolder('C'), a_.string());
}

// ---------------------------------------------------------------- host failures

// State of the injected host calls; each test sets what it needs.
struct Faults {
  static inline size_t writeBudget = 0;   // bytes the disk still takes
  static inline size_t chunk = 0;         // most bytes one write call stores
  // When not zero, every open that asks for write access fails with this errno, while read-only
  // opens pass.
  static inline int openErrno = 0;
  // When not zero, every read fails with this errno.
  static inline int readErrno = 0;
};

// Starts from the real POSIX calls and replaces only write, open and read. The hooks capture
// nothing, so they read the statics in Faults.
HostIo faultyIo() {
  HostIo io = posixHostIo();
  // The chunk limit is applied first, then the budget. With a budget of 5 and a 10-byte write, the
  // first call stores 5 bytes and empties the budget, and the next call fails with ENOSPC.
  io.write = [](int fd, const void* buf, size_t n) -> ssize_t {
    if (Faults::chunk > 0) n = std::min(n, Faults::chunk);
    if (Faults::writeBudget == 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min(n, Faults::writeBudget);
    Faults::writeBudget -= n;
    return ::write(fd, buf, n);
  };
  io.open = [](const char* path, int flags, mode_t mode) -> int {
    // O_ACCMODE masks the access bits, so only opens for reading get through.
    if (Faults::openErrno != 0 && (flags & O_ACCMODE) != O_RDONLY) {
      errno = Faults::openErrno;
      return -1;
    }
    return ::open(path, flags, mode);
  };
  io.read = [](int fd, void* buf, size_t n) -> ssize_t {
    if (Faults::readErrno != 0) {
      errno = Faults::readErrno;
      return -1;
    }
    return ::read(fd, buf, n);
  };
  return io;
}

class DosFsFaultTest : public DosFsTest {
 protected:
  // The statics live on from test to test, so each one is reset, with an unlimited write budget,
  // before the hooks are installed.
  void SetUp() override {
    DosFsTest::SetUp();
    Faults::writeBudget = SIZE_MAX;
    Faults::chunk = 0;
    Faults::openErrno = 0;
    Faults::readErrno = 0;
    dos_->setHostIo(faultyIo());
  }
};

TEST_F(DosFsFaultTest, DiskFullOnWriteIsADosErrorWithTheBytesThatFit) {
  // Only 5 of the 10 bytes fit. The write reports disk full with a count of 5, and the message
  // names the DOS path and keeps the host's reason.
  Faults::writeBudget = 5;
  auto f = dos_->open("FULL.TXT", OpenMode::kOutput);
  ASSERT_TRUE(f.ok());
  auto w = f.value.write("0123456789");
  EXPECT_EQ(w.status.error, DosError::kDiskFull);
  EXPECT_EQ(w.value, 5u);
  EXPECT_NE(w.status.message().find("C:\\FULL.TXT"), std::string::npos) << w.status.message();
  EXPECT_NE(w.status.message().find("space"), std::string::npos) << "the host's reason is kept";
}

TEST_F(DosFsFaultTest, ShortHostWritesAreCompleted) {
  // Each host write stores at most 3 bytes, so the layer has to keep calling until all bytes are
  // written.
  Faults::chunk = 3;
  auto f = dos_->open("CHUNKS.BIN", OpenMode::kOutput);
  const std::string data = allBytes();
  auto w = f.value.write(data);
  EXPECT_TRUE(w.ok());
  EXPECT_EQ(w.value, data.size());
  f.value.close();
  EXPECT_EQ(readHost(c_ / "CHUNKS.BIN"), data);
}

TEST_F(DosFsFaultTest, HostErrorsMapToDosErrors) {
  struct Case {
    int err;
    DosError error;
  };
  // Each host errno on open maps to one DOS error, and the raw errno is kept in hostErrno.
  const Case cases[] = {
      {EROFS, DosError::kWriteProtected}, {EACCES, DosError::kAccessDenied}, {EMFILE, DosError::kTooManyOpenFiles},
      {ENOSPC, DosError::kDiskFull},      {EIO, DosError::kGeneralFailure},
  };
  for (const Case& c : cases) {
    Faults::openErrno = c.err;
    auto f = dos_->open("NEW.TXT", OpenMode::kOutput);
    EXPECT_EQ(f.status.error, c.error) << c.err;
    EXPECT_EQ(f.status.hostErrno, c.err);
  }
  Faults::openErrno = 0;
  // The input open itself succeeds; the read that follows fails with EIO and reports a read fault.
  Faults::readErrno = EIO;
  auto in = dos_->open("LANGUAGE.RW5", OpenMode::kInput);
  ASSERT_TRUE(in.ok());
  char buf[4];
  EXPECT_EQ(in.value.read(buf, 4).status.error, DosError::kReadFault);
}

TEST_F(DosFsFaultTest, CopyOntoAFullDiskFailsAtTheWritingStage) {
  writeHost(c_ / "Data" / "RwPerson.Dt5", std::string(10000, 'p'));
  // 4196 bytes fit out of 10000, so the copy stops at stage 3 with disk full, and bytes counts
  // exactly what was stored.
  Faults::writeBudget = 4096 + 100;
  CopyResult r = dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "A:RWPERSON.DT5");
  EXPECT_EQ(r.stage, 3);
  EXPECT_EQ(r.status.error, DosError::kDiskFull);
  EXPECT_EQ(r.bytes, 4096 + 100);

  Faults::writeBudget = SIZE_MAX;
  // The target's create fails with EROFS, which gives stage 2 and write protected; the source
  // opens read-only, so the fault does not touch it.
  Faults::openErrno = EROFS;
  r = dos_->copyFile("C:\\DATA\\RWPERSON.DT5", "A:RWPERSON.DT5");
  EXPECT_EQ(r.stage, 2);
  EXPECT_EQ(r.status.error, DosError::kWriteProtected);
}

}  // namespace
