// Backup of the data files: the five data files are copied byte for byte
// to another drive (a diskette drive, or whatever folder A: or B: is mapped
// to), each copy keeping its source's date and time.  The main menu closes
// the data files before the backup and reopens them afterwards, so the
// files copied are whole and consistent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"

namespace rw::shell {

using session::Session;

// The data files, in the order they are copied.
inline constexpr std::array<const char*, 5> kBackupFiles = {"RWPERSON.DT5", "RWMARR.DT5", "RWLOCATE.DT5",
                                                           "RWSOURCE.DT5", "RWMAIL.DT5"};

// The copy buffer; the copy routine needs more than 64 bytes.
inline constexpr size_t kBackupBufferSize = 2048;

// The typed drive answer, made into a target drive.
struct DriveAnswer {
  enum class Kind {
    kBlank,      // nothing typed: no backup
    kDrive,      // `target` holds a drive: letter and ":"
    kMalformed,  // not a drive at all ("AB", "1:", "A\")
  };
  Kind kind = Kind::kBlank;
  std::string target;  // "A:" for kDrive
};

// Reads the two characters of the answer field: upper-cased, a letter alone
// stands for its drive ("A" is "A:").
DriveAnswer readDriveAnswer(std::string_view field);

// What the measurements before one file's copy decide.
enum class SpaceVerdict {
  kCopy,            // go ahead with the copy
  kNotEnoughSpace,  // the file does not fit in the free space
  kBiggerCopy,      // the target already holds a bigger file of that name
};

// `freeBytes` on the target drive, `sourceSize` of the data file and
// `targetSize` of the copy already on the target, both -1 when the file is
// absent.  The existing copy is replaced, so its bytes count towards the
// space; an absent one counts as -1, so a new file needs one byte more than
// its size.  A data file that is missing is not measured against the target:
// the copy is tried and reports that it could not open the file, and the
// copy on the target is left alone.
SpaceVerdict checkBackupSpace(int64_t freeBytes, int64_t sourceSize, int64_t targetSize);

// The backup dialogue of the main menu: asks for the target drive, warns
// about a drive that is no diskette drive, refuses the data files' own
// drive, checks the space for each file (the user may change the diskette
// and try again, or stop), copies, and reports each failed copy with the
// stage it failed in (1 opening the data file, 2 creating the copy, 3
// writing it).  Does not open or close the data files.
void backupDataFiles(Session& p);

}  // namespace rw::shell
