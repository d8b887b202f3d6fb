// The DOS file system the programs see: drive letters over host folders,
// DOS names resolved to host paths, the directory services, and the devices
// NUL, SCRN: and LPT1..LPT9 (PRN is LPT1).
//
// A DOS name ("C:\DATA\RWPERSON.DT5", "rwperson.dt5", "A:", "C:DATA\X",
// "DATA/X.TXT") is resolved one component at a time, ignoring the case of
// a-z: the programs write capitals, the host folder may hold any case.  A
// component that does not exist yet (a file about to be created) takes the
// name as given, in capitals.  ".." above the root of a drive stays at the
// root, as DOS does, so a name can never lead outside the drive's folder.
// Names are code page 437 bytes; host names are their UTF-8 form.
//
// Every operation answers with a DOS error number (and the host's errno
// for messages); none throws.  A mapped drive whose folder is missing or
// cannot be read is a drive whose door is open: the critical error "drive
// not ready", answered without asking the user.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "machine/dosfile.h"
#include "machine/hostio.h"
#include "machine/printer.h"

namespace rw::machine {

// Where a DOS name leads.
struct ResolvedName {
  enum class Kind { kFile, kNul, kScreen, kPrinter };
  Kind kind = Kind::kFile;
  int printerPort = 0;               // 1..9 for kPrinter
  DosError error = DosError::kNone;  // kInvalidDrive, kDriveNotReady, kPathNotFound
                                     // (a folder on the way is missing or the name is
                                     // malformed), kAccessDenied (a folder cannot be searched)
  char drive = 'C';
  std::string dosPath;     // absolute, in capitals: "C:\DATA\RWPERSON.DT5"; "C:\" for a root
  std::string hostPath;    // the host path (for a missing final name: that name in capitals)
  std::string hostFolder;  // the host folder holding the final name (the root for a root)
  std::string finalName;   // the final component, in capitals ("" for a root)
  bool exists = false;      // the final name is present on the host
  bool isFolder = false;    // ... and is a folder
  bool folderForm = false;  // the name itself ends at a folder: "C:", "C:\DATA\", ".."
  bool wildcard = false;    // the final component holds * or ?
};

// A DOS name taken apart (drive, root, components); dosfs.cpp's own.
struct ParsedDosName;

// One name in a folder listing.
struct DirEntry {
  std::string name;      // as the programs see it: code page 437, in capitals
  std::string hostName;  // as the host holds it
  bool isFolder = false;
  bool readOnly = false;  // no write permission for the owner: DOS's read-only attribute
  int64_t size = 0;
  FileStamp stamp;
};

// The outcome of copyFile.
struct CopyResult {
  int stage = 0;       // where it failed: 1 opening the source, 2 creating the target,
                       // 3 copying (reading or writing, a short write included); 0 done
  DosStatus status;
  int64_t bytes = 0;   // bytes stored in the target
  bool ok() const { return status.ok(); }
};

class DosFileSystem {
 public:
  // C: is `workingFolder` (the process's working folder when empty); the
  // current drive is C: and its current directory the root.
  explicit DosFileSystem(std::string workingFolder = {}, const HostIo& io = posixHostIo());

  // Drives from ROOTWISE_DRIVE_A .. ROOTWISE_DRIVE_Z (host folders; C: is the
  // working folder unless set), printer ports from ROOTWISE_LPT1..9.
  static DosFileSystem fromEnvironment(const std::function<const char*(const char*)>& getenv = nullptr,
                                       const HostIo& io = posixHostIo());

  // --- drives ---
  // Maps a letter (either case) to a host folder; an empty folder unmaps it.
  // The folder need not exist now (a drive whose medium is out).
  void mapDrive(char letter, std::string hostFolder);
  void unmapDrive(char letter) { mapDrive(letter, {}); }
  std::optional<std::string> driveFolder(char letter) const;
  char currentDrive() const { return current_; }
  DosStatus setCurrentDrive(char letter);
  // "C:\" or "C:\DATA" for a drive (the current one when 0); "" when unmapped.
  std::string currentDirectory(char letter = 0) const;
  DosStatus changeDirectory(std::string_view dosPath);

  // --- names ---
  ResolvedName resolve(std::string_view dosName) const;

  // The programs' file-existence test (a directory search for files): 0
  // found; 256 + DOS error otherwise (258 file not found, 259 path not
  // found, 271 invalid drive, 261 access denied); for a critical error its
  // critical-error code (2 for a drive that is not ready).  Wildcards in the
  // final name match as DOS matches them.  A folder is not a file (258);
  // a name ending at a folder is 259.  Devices are found.
  int existenceTest(std::string_view dosName) const;

  // Size of a file found by a directory search, -1 when there is none.
  int64_t fileSize(std::string_view dosName) const;
  DosResult<FileStamp> fileStamp(std::string_view dosName) const;
  DosStatus setFileStamp(std::string_view dosName, const FileStamp& stamp);
  // Free bytes on a drive (the current drive when 0).
  DosResult<uint64_t> freeSpace(char letter = 0) const;

  // Deletes a file; wildcards delete every match, as KILL does.  Folders
  // and read-only files are refused (access denied).
  DosStatus deleteFile(std::string_view dosName);
  // Renames or moves a file or folder within one drive; an existing target
  // is refused (access denied), another drive is kNotSameDevice.
  DosStatus renameFile(std::string_view from, std::string_view to);
  // Renames a file onto another name of the same drive, replacing a file
  // there in one step: a crash leaves the old file or the new one, never
  // neither.  A target that could not be deleted (read-only, a folder) is
  // refused (access denied).  For files rewritten whole beside themselves.
  DosStatus replaceFile(std::string_view from, std::string_view to);
  DosStatus makeDirectory(std::string_view dosName);
  DosStatus removeDirectory(std::string_view dosName);
  // The files and folders matching a pattern ("C:\DATA\*.TXT"; a folder
  // name lists the whole folder), sorted by name.  Host names without a
  // code page 437 form, and hidden dot files, are left out.
  DosResult<std::vector<DirEntry>> listFolder(std::string_view pattern) const;

  // --- channels ---
  // Opens a file or device.  `recordLength` is for random access (0 = 128).
  DosResult<DosFile> open(std::string_view dosName, OpenMode mode, uint32_t recordLength = 128);

  // Copies a file byte for byte through a buffer of `bufferSize` bytes
  // (more than 64), replacing the target, and gives the copy the source's
  // date and time.  A partly written target is left for the caller to keep
  // or delete.
  CopyResult copyFile(std::string_view from, std::string_view to, size_t bufferSize = 2048);

  // --- devices and host calls ---
  void setScreenWriter(ScreenWriter writer) { screen_ = std::move(writer); }
  PrinterPorts& printers() { return printers_; }
  const PrinterPorts& printers() const { return printers_; }
  const HostIo& hostIo() const { return io_; }
  // Replaces the host calls of the file system and of its printer ports.
  void setHostIo(const HostIo& io);

 private:
  struct Drive {
    bool mapped = false;
    std::string hostRoot;          // absolute, no trailing "/" (except "/")
    std::vector<std::string> cwd;  // current directory, DOS components in capitals
  };
  // A folder's names by their capitals, valid while the folder is unchanged.
  struct FolderListing {
    dev_t dev = 0;
    ino_t ino = 0;
    struct timespec mtime {};
    std::unordered_map<std::string, std::string> byUpper;
  };

  Drive* drive(char letter);
  const Drive* drive(char letter) const;
  // 0 when the root can be used, else kInvalidDrive / kDriveNotReady.
  DosError checkRoot(char letter) const;
  // The host name of `upper` in `hostFolder`; nullopt with *err = 0 when
  // absent, with *err = errno when the folder cannot be searched.
  std::optional<std::string> findHostName(const std::string& hostFolder, const std::string& upper,
                                          int* err) const;
  void forget(const std::string& hostFolder) const { folders_.erase(hostFolder); }
  std::vector<DirEntry> matches(const ResolvedName& where, int* err) const;
  // Steps of resolve(): a device in the final place, and the walk of the
  // components on the host.
  ResolvedName resolveDevice(const ParsedDosName& p, char letter, ResolvedName::Kind kind, int port) const;
  void walkHost(const std::vector<std::string>& parts, ResolvedName& r) const;

  HostIo io_;
  std::array<Drive, 26> drives_{};
  char current_ = 'C';
  ScreenWriter screen_;
  PrinterPorts printers_;
  mutable std::unordered_map<std::string, FolderListing> folders_;
};

// DOS name matching of a final component with * and ? (both in capitals);
// "*.*" also matches a name without an extension.
bool dosWildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace rw::machine
