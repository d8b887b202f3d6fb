// A main program with five data files in C:\DATA and an empty diskette
// folder mapped as A:, and host calls that tests can make fail: the free
// space a drive reports, a copy that cannot be created, a disk that fills
// up while a copy is written.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/text.h"
#include "machine/hostio.h"
#include "shell/backup.h"
#include "shell_support.h"

namespace rw::shell::testing {

// What the injected host calls do; reset for every test.
struct BackupFaults {
  // Free bytes reported for each statvfs call in turn; the last one stays.
  // Empty: the real free space.
  std::deque<uint64_t> freeBytes;
  // Creating a file whose host path ends with this fails with EACCES.
  std::string refuseCreate;
  // Writes to a file whose host path ends with this store `shortBudget`
  // bytes in all and then nothing, as on a disk that filled up.
  std::string shortWrite;
  size_t shortBudget = 0;
  int shortFd = -1;
  size_t written = 0;
};

inline BackupFaults& faults() {
  static BackupFaults f;
  return f;
}

inline bool endsWith(const char* path, const std::string& tail) {
  size_t n = std::strlen(path);
  return !tail.empty() && n >= tail.size() && std::string_view(path + n - tail.size()) == tail;
}

inline int faultyOpen(const char* path, int flags, mode_t mode) {
  BackupFaults& f = faults();
  if ((flags & O_CREAT) != 0 && endsWith(path, f.refuseCreate)) {
    errno = EACCES;
    return -1;
  }
  int fd = machine::posixHostIo().open(path, flags, mode);
  if (fd >= 0 && (flags & (O_WRONLY | O_RDWR)) != 0 && endsWith(path, f.shortWrite)) {
    f.shortFd = fd;
    f.written = 0;
  }
  return fd;
}

inline ssize_t faultyWrite(int fd, const void* buf, size_t count) {
  BackupFaults& f = faults();
  if (fd != f.shortFd) return machine::posixHostIo().write(fd, buf, count);
  size_t room = f.shortBudget - f.written;
  if (room == 0) return 0;
  ssize_t n = machine::posixHostIo().write(fd, buf, std::min(count, room));
  if (n > 0) f.written += static_cast<size_t>(n);
  return n;
}

inline int faultyClose(int fd) {
  if (fd == faults().shortFd) faults().shortFd = -1;
  return machine::posixHostIo().close(fd);
}

inline int faultyStatvfs(const char* path, struct statvfs* st) {
  int r = machine::posixHostIo().statvfs(path, st);
  BackupFaults& f = faults();
  if (r == 0 && !f.freeBytes.empty()) {
    st->f_frsize = 1;
    st->f_bavail = static_cast<fsblkcnt_t>(f.freeBytes.front());
    if (f.freeBytes.size() > 1) f.freeBytes.pop_front();
  }
  return r;
}

inline machine::HostIo faultyHostIo() {
  machine::HostIo io = machine::posixHostIo();
  io.open = faultyOpen;
  io.write = faultyWrite;
  io.close = faultyClose;
  io.statvfs = faultyStatvfs;
  return io;
}

struct BackupFixture : ShellFixture {
  // Sizes of the five data files, in copy order; several span more than
  // one copy buffer.
  static constexpr std::array<size_t, 5> kSizes = {3000, 5000, 700, 4100, 2500};

  fs::path data, diskA;

  void SetUp() override {
    ShellFixture::SetUp();
    faults() = BackupFaults{};
    data = folder / "DATA";
    diskA = folder / "diskA";
    fs::create_directories(data);
    fs::create_directories(diskA);
    for (size_t i = 0; i < kBackupFiles.size(); ++i) {
      writeFile(data / kBackupFiles[i], contentOf(i, kSizes[i]));
      setTime(data / kBackupFiles[i], 981173106 + static_cast<int64_t>(i) * 86400, 250000000);
    }
  }
  void TearDown() override {
    faults() = BackupFaults{};
    ShellFixture::TearDown();
  }

  // A program over the data in C:\DATA, A: mapped to the diskette folder,
  // its host calls open to injected faults.
  Session& ready(std::string_view keys) {
    Session& p = start(keys);
    p.dataDirectory = common::DataDirectory("C:\\DATA\\");
    machine->dos().mapDrive('A', diskA.string());
    machine->dos().setHostIo(faultyHostIo());
    backend->setDumpFile((folder / "screens.txt").string());
    return p;
  }

  // Bytes that differ from file to file and along each file.
  static std::string contentOf(size_t file, size_t size) {
    std::string s(size, '\0');
    for (size_t j = 0; j < size; ++j) s[j] = static_cast<char>((j * 7 + file * 31 + j / 256) & 0xFF);
    return s;
  }
  static void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static void setTime(const fs::path& path, int64_t seconds, long nanoseconds) {
    struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  static struct timespec mtimeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mtim;
  }

  // The whole screen now, each row without its trailing blanks, and every
  // screen the script snapped.
  std::string screenNow() {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += common::trimRight(row(r)) + "\n";
    return out;
  }
  std::string snaps() { return readBytes(folder / "screens.txt"); }
  static size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

}  // namespace rw::shell::testing
