// Open DOS files and devices, and DOS date and time stamps.
#include "machine/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace rw::machine {

// ---------------------------------------------------------------- FileStamp

FileStamp FileStamp::fromHost(int64_t seconds, long nanoseconds) {
  // Both forms are filled: the host time exactly as given, and the DOS fields from its local-time
  // breakdown.
  FileStamp s;
  s.seconds = seconds;
  s.nanoseconds = nanoseconds;
  time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  // A time that localtime_r cannot break down is treated like one before 1980.
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 1980) {
    s.dosDate = (1 << 5) | 1;  // 1980-01-01 00:00:00
    s.dosTime = 0;
    return s;
  }
  if (tm.tm_year + 1900 > 2107) {
    // A time past the DOS range clamps to its last step: year 127 after 1980, December 31,
    // 23:59:58.
    s.dosDate = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
    s.dosTime = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return s;
  }
  s.dosDate = static_cast<uint16_t>(((tm.tm_year + 1900 - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  // Seconds are halved, so an odd second is lost: 14:30:45 packs as (14 << 11) | (30 << 5) | 22 =
  // 29654.
  s.dosTime = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return s;
}

FileStamp FileStamp::fromDos(uint16_t date, uint16_t time) {
  struct tm tm {};
  tm.tm_year = 1980 + (date >> 9) - 1900;
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  // The value -1 lets mktime decide whether summer time applies to that local time.
  tm.tm_isdst = -1;
  // Impossible fields (month 0, day 0, hour 31) are carried over by
  // mktime the way a DOS clock would show them after normalising; the packed
  // values are kept as given so that a round trip returns them unchanged.
  time_t t = mktime(&tm);
  FileStamp s;
  // When mktime cannot represent the fields, seconds fall back to a fixed value; the DOS fields
  // below stay as given either way.
  s.seconds = t == static_cast<time_t>(-1) ? 315532800 : static_cast<int64_t>(t);
  s.nanoseconds = 0;
  s.dosDate = date;
  s.dosTime = time;
  return s;
}

// ---------------------------------------------------------------- DosFile

DosFile::~DosFile() { close(); }

// Members start at their defaults, so the close() inside the assignment finds nothing open and
// does nothing.
DosFile::DosFile(DosFile&& other) noexcept { *this = std::move(other); }

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    close();
    io_ = other.io_;
    // The handle and backing are taken with exchange, so the moved-from object reads as closed and
    // its destructor leaves the descriptor alone.
    backing_ = std::exchange(other.backing_, Backing::kNone);
    mode_ = other.mode_;
    name_ = std::move(other.name_);
    recordLength_ = other.recordLength_;
    fd_ = std::exchange(other.fd_, -1);
    screen_ = std::move(other.screen_);
    printer_ = std::move(other.printer_);
    pendingStamp_ = std::exchange(other.pendingStamp_, std::nullopt);
  }
  return *this;
}

// Name, mode and record length survive, so messages after a close still name the file.
void DosFile::clear() {
  backing_ = Backing::kNone;
  fd_ = -1;
  screen_ = nullptr;
  pendingStamp_.reset();
}

DosResult<size_t> DosFile::read(void* buf, size_t count) {
  DosResult<size_t> r;
  if (!isOpen()) {
    r.status = failure(DosError::kInvalidHandle);
    return r;
  }
  if (!canRead()) {
    r.status = failure(DosError::kAccessDenied);
    return r;
  }
  switch (backing_) {
    case Backing::kHost: {
      int err = 0;
      // A negative count is a host failure; err carries its errno into the DOS status.
      ssize_t n = hostReadFull(io_, fd_, buf, count, &err);
      if (n < 0) {
        r.status = DosStatus::fromErrno(err, name_, DosError::kReadFault);
      } else {
        r.value = static_cast<size_t>(n);
      }
      return r;
    }
    case Backing::kNul:
      // NUL reads as an empty file: the result keeps its default value.
      return r;
    default:
      r.status = failure(DosError::kAccessDenied);
      return r;
  }
}

DosResult<size_t> DosFile::write(const void* buf, size_t count) {
  DosResult<size_t> r;
  if (!isOpen()) {
    r.status = failure(DosError::kInvalidHandle);
    return r;
  }
  if (!canWrite()) {
    r.status = failure(DosError::kAccessDenied);
    return r;
  }
  switch (backing_) {
    case Backing::kHost: {
      int err = 0;
      // The count is kept even when err is set, so a full disk returns both the bytes that fit and
      // the failure.
      r.value = hostWriteAll(io_, fd_, buf, count, &err);
      if (err != 0) {
        r.status = DosStatus::fromErrno(err, name_, DosError::kWriteFault);
      }
      return r;
    }
    case Backing::kNul:
      r.value = count;
      return r;
    case Backing::kScreen:
      // A screen channel whose writer was never set fails here instead of calling an empty
      // std::function, which would throw.
      if (!screen_) {
        r.status = DosStatus::failure(DosError::kWriteFault, name_ + " is not connected to the screen");
        return r;
      }
      screen_(std::string_view(static_cast<const char*>(buf), count));
      r.value = count;
      return r;
    case Backing::kPrinter:
      r.status = printer_.write(buf, count);
      // The count is reported only when the printer accepted the write.
      if (r.status.ok()) r.value = count;
      return r;
    case Backing::kNone:
      break;
  }
  r.status = failure(DosError::kInvalidHandle);
  return r;
}

DosStatus DosFile::seek(int64_t offset) {
  if (!isOpen()) return failure(DosError::kInvalidHandle);
  if (offset < 0) return failure(DosError::kSeekError);
  // Devices accept any non-negative seek and do nothing with it.
  if (backing_ != Backing::kHost) return DosStatus::success();
  if (io_.lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return DosStatus::fromErrno(errno, name_, DosError::kSeekError);
  }
  return DosStatus::success();
}

DosResult<int64_t> DosFile::position() {
  DosResult<int64_t> r;
  if (!isOpen()) {
    r.status = failure(DosError::kInvalidHandle);
  } else if (backing_ == Backing::kHost) {
    // SEEK_CUR with offset 0 moves nothing and returns the current offset; devices keep the
    // default result.
    off_t p = io_.lseek(fd_, 0, SEEK_CUR);
    if (p < 0) {
      r.status = DosStatus::fromErrno(errno, name_, DosError::kSeekError);
    } else {
      r.value = static_cast<int64_t>(p);
    }
  }
  return r;
}

DosResult<int64_t> DosFile::size() {
  DosResult<int64_t> r;
  if (!isOpen()) {
    r.status = failure(DosError::kInvalidHandle);
  } else if (backing_ == Backing::kHost) {
    struct stat st {};
    if (io_.fstat(fd_, &st) != 0) {
      r.status = DosStatus::fromErrno(errno, name_);
    } else {
      r.value = static_cast<int64_t>(st.st_size);
    }
  }
  return r;
}

DosResult<size_t> DosFile::readRecord(uint32_t record, void* buf) {
  DosResult<size_t> r;
  if (record == 0) {
    r.status = DosStatus::failure(DosError::kSeekError, name_ + ", record 0");
    return r;
  }
  // Zeroing before the read makes a record past the end come back as zeros beyond the bytes really
  // read.
  std::memset(buf, 0, recordLength_);
  // Records are numbered from 1 and the product is taken in 64 bits. Record 3 of 128 bytes starts
  // at 256, and offsets beyond 32 bits do not wrap.
  r.status = seek(static_cast<int64_t>(record - 1) * recordLength_);
  if (!r.ok()) return r;
  return read(buf, recordLength_);
}

DosStatus DosFile::writeRecord(uint32_t record, const void* buf) {
  if (record == 0) return DosStatus::failure(DosError::kSeekError, name_ + ", record 0");
  DosStatus s = seek(static_cast<int64_t>(record - 1) * recordLength_);
  if (!s.ok()) return s;
  // Only the status is passed on; a short write on a full disk shows there as kDiskFull.
  return write(buf, recordLength_).status;
}

DosResult<FileStamp> DosFile::stamp() {
  DosResult<FileStamp> r;
  if (!isOpen()) {
    r.status = failure(DosError::kInvalidHandle);
    return r;
  }
  // A stamp that is set but not yet applied is reported, so callers see what the file will carry
  // after close.
  if (pendingStamp_) {
    r.value = *pendingStamp_;
    return r;
  }
  if (backing_ != Backing::kHost) {
    // Devices have no stamp of their own and report the current time.
    r.value = FileStamp::fromHost(static_cast<int64_t>(::time(nullptr)));
    return r;
  }
  struct stat st {};
  if (io_.fstat(fd_, &st) != 0) {
    r.status = DosStatus::fromErrno(errno, name_);
    return r;
  }
  r.value = FileStamp::fromHost(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return r;
}

DosStatus DosFile::setStamp(const FileStamp& stamp) {
  if (!isOpen()) return failure(DosError::kInvalidHandle);
  // Devices accept a stamp and drop it; a host file keeps it until close.
  if (backing_ == Backing::kHost) pendingStamp_ = stamp;
  return DosStatus::success();
}

DosStatus DosFile::close() {
  DosStatus s;
  switch (backing_) {
    case Backing::kHost:
      if (pendingStamp_) {
        // UTIME_OMIT leaves the access time alone, so only the modification time changes. This
        // runs after every write, so no later write moves the stamp.
        struct timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_sec = static_cast<time_t>(pendingStamp_->seconds);
        times[1].tv_nsec = pendingStamp_->nanoseconds;
        if (io_.futimens(fd_, times) != 0) s = DosStatus::fromErrno(errno, name_, DosError::kAccessDenied);
      }
      // An interrupted close is not reported, and a stamp failure already held in s takes
      // precedence over a close failure.
      if (io_.close(fd_) != 0 && errno != EINTR && s.ok()) {
        s = DosStatus::fromErrno(errno, name_, DosError::kWriteFault);
      }
      break;
    case Backing::kPrinter:
      s = printer_.close();
      break;
    default:
      break;
  }
  // After clear(), backing is kNone, so a second close() takes the default branch and returns the
  // default status; the destructor relies on this.
  clear();
  return s;
}

}  // namespace rw::machine
