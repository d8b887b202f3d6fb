// The host system calls under the DOS file layer and the printer ports, and
// how their failures read as DOS errors.
//
// Every call the layer makes to the host goes through one small table of
// function pointers.  The POSIX table is the default; a test copies it,
// replaces an entry (a write that finds the disk full, a read that fails
// with EIO, a write that stores only part of what it was given) and hands
// the copy to the object under test.  Each object keeps its own copy, so no
// global state is touched.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rw::machine {

struct HostIo {
  // open(2): returns a descriptor or -1 with errno.
  int (*open)(const char* path, int flags, mode_t mode);
  // close(2).
  int (*close)(int fd);
  // read(2): bytes read, 0 at the end, -1 with errno.
  ssize_t (*read)(int fd, void* buf, size_t count);
  // write(2): bytes written (possibly fewer than asked), -1 with errno.
  ssize_t (*write)(int fd, const void* buf, size_t count);
  // lseek(2).
  off_t (*lseek)(int fd, off_t offset, int whence);
  // fstat(2) and stat(2) (stat follows symbolic links).
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  // statvfs(3) of a folder, for the free space of a drive.
  int (*statvfs)(const char* path, struct statvfs* st);
  // access(2), for "could this be written" tests of printer files.
  int (*access)(const char* path, int mode);
  // rename(2), unlink(2), mkdir(2), rmdir(2).
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  // utimensat(2) on a path (dirfd AT_FDCWD) and futimens(3) on a descriptor.
  int (*utimensat)(int dirfd, const char* path, const struct timespec times[2], int flags);
  int (*futimens)(int fd, const struct timespec times[2]);
  // The names in a folder, "." and ".." left out; 0 or an errno value.
  int (*listFolder)(const char* path, std::vector<std::string>* names);
};

// The table of the real POSIX calls.
const HostIo& posixHostIo();

// DOS error numbers (the INT 21h extended error codes) the layer reports.
enum class DosError : int {
  kNone = 0,
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kInvalidDrive = 15,
  kCurrentDirectory = 16,  // the current directory cannot be removed
  kNotSameDevice = 17,
  kNoMoreFiles = 18,
  kWriteProtected = 19,  // critical errors: DOS error = critical code + 19
  kDriveNotReady = 21,
  kSeekError = 25,
  kPrinterOutOfPaper = 28,
  kWriteFault = 29,
  kReadFault = 30,
  kGeneralFailure = 31,
  kDiskFull = 39,
  kFileExists = 80,
};

// True for the errors DOS raises through its critical-error handler (the
// "Abort, Retry, Fail?" ones: drive not ready, write protected, ...).
bool isCriticalError(DosError e);
// The critical-error code of such an error (2 = drive not ready), -1 otherwise.
int criticalErrorCode(DosError e);

// English name of a DOS error ("File not found").
std::string_view dosErrorText(DosError e);

// The DOS error that best describes a host errno.  `fallback` is used for
// errno values without a DOS counterpart.
DosError dosErrorFromErrno(int err, DosError fallback = DosError::kGeneralFailure);

// The outcome of one operation: a DOS error number, and for messages the
// host's errno and what was being worked on.
struct DosStatus {
  DosError error = DosError::kNone;
  int hostErrno = 0;   // errno behind the error, 0 when none
  std::string detail;  // the DOS name or device concerned, or a fuller English reason

  bool ok() const { return error == DosError::kNone; }
  int code() const { return static_cast<int>(error); }
  // One English line for the user: "File not found: C:\X.TXT (No such file or directory)".
  std::string message() const;
  // For callers that prefer exceptions: throws DosException unless ok().
  void throwIfFailed() const;

  static DosStatus success() { return {}; }
  static DosStatus failure(DosError e, std::string what, int err = 0) {
    return DosStatus{e, err, std::move(what)};
  }
  // The error for errno `err` (see dosErrorFromErrno).
  static DosStatus fromErrno(int err, std::string what, DosError fallback = DosError::kGeneralFailure);
};

class DosException : public std::runtime_error {
 public:
  explicit DosException(DosStatus s) : std::runtime_error(s.message()), status_(std::move(s)) {}
  const DosStatus& status() const { return status_; }

 private:
  DosStatus status_;
};

// A value together with the status of the operation that produced it; the
// value is meaningful when the status is ok (a write also reports how many
// bytes it stored before it failed).
template <typename T>
struct DosResult {
  T value{};
  DosStatus status;
  bool ok() const { return status.ok(); }
};

// Writes all of `count` bytes, going on after short writes and EINTR.
// Returns the bytes stored; on failure sets *err to the errno (ENOSPC when
// the host stored nothing without saying why).  A broken pipe comes back as
// EPIPE, never as a SIGPIPE that would end the program.
size_t hostWriteAll(const HostIo& io, int fd, const void* buf, size_t count, int* err);

// Reads until `count` bytes or the end; EINTR retried.  -1 with *err on failure.
ssize_t hostReadFull(const HostIo& io, int fd, void* buf, size_t count, int* err);

}  // namespace rw::machine
