// An open DOS file or device: what the programs' file channels hold.
//
// Channels are opened by DosFileSystem::open in one of BASIC's modes.  Bytes
// pass unchanged in every mode (DOS keeps text and binary alike; a program
// writes its own CR LF).  Every failure comes back as a DOS error in the
// result, never as an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/hostio.h"
#include "machine/printer.h"

namespace rw::machine {

// A file's date and time, as the host keeps it and as DOS packs it.  DOS
// stamps are local time with two-second steps, 1980 to 2107; the host time
// keeps full precision, so a copy can carry the exact time of its source.
struct FileStamp {
  int64_t seconds = 0;     // host time: seconds since 1970-01-01 UTC
  long nanoseconds = 0;    // and the part of a second
  uint16_t dosDate = 0;    // bits 15-9 year - 1980, 8-5 month, 4-0 day
  uint16_t dosTime = 0;    // bits 15-11 hour, 10-5 minute, 4-0 seconds / 2

  // From a host time; the DOS fields are its local time, clamped to the
  // DOS range (before 1980 reads as 1980-01-01 00:00:00).
  static FileStamp fromHost(int64_t seconds, long nanoseconds = 0);
  // From DOS packed values, read as local time.
  static FileStamp fromDos(uint16_t date, uint16_t time);

  int year() const { return 1980 + (dosDate >> 9); }
  int month() const { return (dosDate >> 5) & 15; }
  int day() const { return dosDate & 31; }
  int hour() const { return dosTime >> 11; }
  int minute() const { return (dosTime >> 5) & 63; }
  int second() const { return (dosTime & 31) * 2; }
};

// BASIC's OPEN modes.
enum class OpenMode {
  kInput,   // read only; the file must exist
  kOutput,  // created, or emptied when it exists; write only
  kAppend,  // created when missing; every write goes to the end
  kRandom,  // read and write in records of the record length; created when missing
  kBinary,  // read and write at any byte; created when missing
};

// Writes to the screen device go here (the console prints the bytes).
using ScreenWriter = std::function<void(std::string_view bytes)>;

class DosFile {
 public:
  DosFile() = default;
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  bool isOpen() const { return backing_ != Backing::kNone; }
  // True for NUL, SCRN: and the printer ports.
  bool isDevice() const { return backing_ != Backing::kNone && backing_ != Backing::kHost; }
  OpenMode mode() const { return mode_; }
  // The DOS name the file was opened by, made absolute ("C:\DATA\X.TXT", "LPT1").
  const std::string& name() const { return name_; }
  uint32_t recordLength() const { return recordLength_; }

  // Reads up to `count` bytes; fewer only at the end of the file (0 there).
  // Devices other than NUL cannot be read (kAccessDenied); NUL reads empty.
  DosResult<size_t> read(void* buf, size_t count);
  // Writes `count` bytes; value = bytes stored.  A full disk gives
  // kDiskFull with the bytes that did fit, so callers can tell a short write.
  DosResult<size_t> write(const void* buf, size_t count);
  DosResult<size_t> write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

  // Byte position from the start of the file (0-based).  Devices accept a
  // seek and stay at 0.
  DosStatus seek(int64_t offset);
  DosResult<int64_t> position();
  DosResult<int64_t> size();

  // Random-access records, numbered from 1, recordLength() bytes each.  A
  // record read past the end fills the rest of `buf` with zero bytes and
  // gives the number of bytes that were really there.
  DosResult<size_t> readRecord(uint32_t record, void* buf);
  DosStatus writeRecord(uint32_t record, const void* buf);

  // The file's date and time.  A stamp that is set is given to the file
  // when it is closed, after the last write, as DOS does.
  DosResult<FileStamp> stamp();
  DosStatus setStamp(const FileStamp& stamp);

  // Closes; reports a failure of the final write-out (a full disk on a
  // network drive, a print command that failed).  Closing twice is harmless.
  DosStatus close();

 private:
  friend class DosFileSystem;
  enum class Backing { kNone, kHost, kNul, kScreen, kPrinter };

  bool canRead() const { return mode_ == OpenMode::kInput || mode_ == OpenMode::kRandom || mode_ == OpenMode::kBinary; }
  bool canWrite() const { return mode_ != OpenMode::kInput; }
  DosStatus failure(DosError e, int err = 0) const { return DosStatus::failure(e, name_, err); }
  void clear();

  HostIo io_{};
  Backing backing_ = Backing::kNone;
  OpenMode mode_ = OpenMode::kInput;
  std::string name_;
  uint32_t recordLength_ = 128;
  int fd_ = -1;
  ScreenWriter screen_;
  PrinterStream printer_;
  std::optional<FileStamp> pendingStamp_;
};

}  // namespace rw::machine
