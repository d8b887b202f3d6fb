// The POSIX host call table, and the reading of host failures as DOS errors.
#include "machine/hostio.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace rw::machine {

namespace {

int posixOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int posixClose(int fd) { return ::close(fd); }
ssize_t posixRead(int fd, void* buf, size_t count) { return ::read(fd, buf, count); }
ssize_t posixWrite(int fd, const void* buf, size_t count) { return ::write(fd, buf, count); }
off_t posixLseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int posixFstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int posixStat(const char* path, struct stat* st) { return ::stat(path, st); }
int posixStatvfs(const char* path, struct statvfs* st) { return ::statvfs(path, st); }
int posixAccess(const char* path, int mode) { return ::access(path, mode); }
int posixRename(const char* from, const char* to) { return ::rename(from, to); }
int posixUnlink(const char* path) { return ::unlink(path); }
int posixMkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int posixRmdir(const char* path) { return ::rmdir(path); }
int posixUtimensat(int dirfd, const char* path, const struct timespec times[2], int flags) {
  return ::utimensat(dirfd, path, times, flags);
}
int posixFutimens(int fd, const struct timespec times[2]) { return ::futimens(fd, times); }

// The vector is cleared only once the folder opens, so an opendir failure returns its errno with
// the vector untouched, while a readdir failure returns its errno with the names read so far.
int posixListFolder(const char* path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return errno;
  names->clear();
  // readdir returns null both at the end and on error, so errno is zeroed before each call; a zero
  // afterwards means the whole folder was read.
  errno = 0;
  while (struct dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names->emplace_back(e->d_name);
    }
    errno = 0;
  }
  int err = errno;
  ::closedir(dir);
  return err;
}

// The table is filled by position, so the entries follow the field order of HostIo; two entries of
// the same type, such as unlink and rmdir, could be swapped without a compile error.
const HostIo kPosix = {
    posixOpen,   posixClose,  posixRead,   posixWrite,     posixLseek,    posixFstat,
    posixStat,   posixStatvfs, posixAccess, posixRename,   posixUnlink,   posixMkdir,
    posixRmdir,  posixUtimensat, posixFutimens, posixListFolder,
};

}  // namespace

const HostIo& posixHostIo() { return kPosix; }

// Only numbers 19 to 31 count, so kWriteProtected through kGeneralFailure are critical, and
// kDiskFull (39) and kFileExists (80) are not.
bool isCriticalError(DosError e) {
  int c = static_cast<int>(e);
  return c >= 19 && c <= 31;
}

// The code is the DOS number less 19: kWriteProtected gives 0, kDriveNotReady 2 and
// kGeneralFailure 12.
int criticalErrorCode(DosError e) { return isCriticalError(e) ? static_cast<int>(e) - 19 : -1; }

std::string_view dosErrorText(DosError e) {
  switch (e) {
    case DosError::kNone: return "No error";
    case DosError::kInvalidFunction: return "Invalid function";
    case DosError::kFileNotFound: return "File not found";
    case DosError::kPathNotFound: return "Path not found";
    case DosError::kTooManyOpenFiles: return "Too many open files";
    case DosError::kAccessDenied: return "Access denied";
    case DosError::kInvalidHandle: return "Invalid handle";
    case DosError::kNotEnoughMemory: return "Not enough memory";
    case DosError::kInvalidDrive: return "Invalid drive";
    case DosError::kCurrentDirectory: return "Cannot remove the current directory";
    case DosError::kNotSameDevice: return "Not the same device";
    case DosError::kNoMoreFiles: return "No more files";
    case DosError::kWriteProtected: return "Disk is write-protected";
    case DosError::kDriveNotReady: return "Drive not ready";
    case DosError::kSeekError: return "Seek error";
    case DosError::kPrinterOutOfPaper: return "Printer out of paper";
    case DosError::kWriteFault: return "Write fault";
    case DosError::kReadFault: return "Read fault";
    case DosError::kGeneralFailure: return "General failure";
    case DosError::kDiskFull: return "Disk full";
    case DosError::kFileExists: return "File exists";
  }
  // Every enumerator has a case above, so only a number cast to DosError from outside the enum
  // reaches this line.
  return "DOS error";
}

DosError dosErrorFromErrno(int err, DosError fallback) {
  switch (err) {
    case 0: return DosError::kNone;
    case ENOENT: return DosError::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosError::kPathNotFound;
    case EMFILE:
    case ENFILE: return DosError::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case ENOTEMPTY: return DosError::kAccessDenied;
    case EBADF: return DosError::kInvalidHandle;
    case ENOMEM: return DosError::kNotEnoughMemory;
    case EXDEV: return DosError::kNotSameDevice;
    case EROFS: return DosError::kWriteProtected;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN: return DosError::kDriveNotReady;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::kDiskFull;
    case EEXIST: return DosError::kFileExists;
    case ESPIPE:
    // With the default fallback these become kInvalidFunction; a caller that passes its own
    // fallback, say kSeekError for a seek, gets that fallback instead.
    case EINVAL: return fallback == DosError::kGeneralFailure ? DosError::kInvalidFunction : fallback;
    default: return fallback;
  }
}

std::string DosStatus::message() const {
  std::string out(dosErrorText(error));
  // Both additions are optional: failure(kDiskFull, "") with no errno reads just "Disk full".
  if (!detail.empty()) {
    out += ": ";
    out += detail;
  }
  if (hostErrno != 0) {
    out += " (";
    out += std::strerror(hostErrno);
    out += ")";
  }
  return out;
}

void DosStatus::throwIfFailed() const {
  // Only error decides; a status with hostErrno set but error kNone does not throw.
  if (!ok()) throw DosException(*this);
}

DosStatus DosStatus::fromErrno(int err, std::string what, DosError fallback) {
  // The raw errno is kept even when the fallback was used, so message() can still show the host's
  // reason.
  return DosStatus{dosErrorFromErrno(err, fallback), err, std::move(what)};
}

size_t hostWriteAll(const HostIo& io, int fd, const void* buf, size_t count, int* err) {
  // A reader that went away must show up as EPIPE, not kill the program:
  // block SIGPIPE around the write and take away the one it raised, so the
  // process-wide disposition the program chose is left as it was.
  sigset_t pipeOnly, previous;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  // Only the calling thread's mask changes; previous holds it for the restore at the end.
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  // A SIGPIPE already pending at this point was raised before this write, so it must not be
  // swallowed below.
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

  const auto* p = static_cast<const unsigned char*>(buf);
  size_t done = 0;
  *err = 0;
  while (done < count) {
    // A short write resumes after what was stored: if 100 of 300 bytes are taken, the next call
    // writes the other 200 starting at byte 100.
    ssize_t n = io.write(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      break;
    }
    if (n == 0) {  // nothing stored and no reason given: the medium is full
      *err = ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }

  // The SIGPIPE that this EPIPE may have left pending is taken only when none was pending before
  // the write.
  if (*err == EPIPE && !wasPending) {
    const struct timespec zero = {0, 0};
    // A zero timeout returns at once; the loop repeats only on EINTR, and it ends with EAGAIN when
    // nothing is pending.
    while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  // The mask is restored only after the pending signal is gone, so unblocking delivers nothing.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  // This equals count on success, and otherwise the bytes stored before the failure.
  return done;
}

ssize_t hostReadFull(const HostIo& io, int fd, void* buf, size_t count, int* err) {
  auto* p = static_cast<unsigned char*>(buf);
  size_t done = 0;
  *err = 0;
  while (done < count) {
    ssize_t n = io.read(fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return -1;
    }
    // End of file ends the loop without error: asking for 512 bytes with 200 left returns 200 with
    // *err 0.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace rw::machine
