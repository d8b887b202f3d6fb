// Drive letters over host folders, DOS name resolution, directory services
// and the NUL, SCRN: and LPTn devices.
//
// Sections:
//   helpers      name parsing, devices by name, wildcards, dot segments
//   drives       mapping letters, the current drive and directory, root checks
//   names        the per-folder name cache, resolve() and its steps (devices,
//                dot segments, the host walk), wildcard matches
//   services     existence test, size, stamps, free space, delete, rename,
//                folders, listings
//   channels     opening files and devices, copying
#include "machine/dosfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "machine/cp437.h"

namespace rw::machine {

// A DOS name taken apart: drive, whether it starts at the root, and its
// components as written.
struct ParsedDosName {
  // Holds the drive letter in capitals when the name gives one.
  char drive = 0;  // 0 = current drive
  bool absolute = false;
  // Components are kept as written; case, dots and wildcards are dealt with later by
  // applyDotSegments.
  std::vector<std::string> parts;
  bool endsAtFolder = false;  // empty after the drive, or a trailing "\"
};

namespace {

// When the cache reaches this many folders, it is emptied as a whole rather than trimmed.
constexpr size_t kCachedFolders = 256;

// Only ASCII letters change; cp437 bytes above 127 stay as they are, so accented letters keep
// their case.
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Adds a separator only when the folder lacks one; an empty folder gives the bare name.
std::string joinHost(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// DOS components are cp437 bytes; the host sees their UTF-8 form.
std::string hostForm(const std::string& dosComponent) { return cp437ToUtf8(dosComponent); }

// Makes the folder absolute and lexically normal, then drops trailing slashes but keeps a lone
// '/'. This way one root always gives the same cache keys. If absolute() fails, the folder is
// normalised as given.
std::string normaliseHostFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(folder, ec);
  if (ec) p = folder;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Characters a DOS name component cannot hold (the wildcards are allowed
// where a search takes them and refused elsewhere by the callers).
bool invalidComponent(std::string_view c) {
  // The characters '*', '?' and the separators are not refused here. Separators never reach a
  // component, and wildcards are judged by their place in applyDotSegments.
  for (unsigned char ch : c) {
    if (ch < 32 || ch == '"' || ch == '<' || ch == '>' || ch == '|' || ch == ':') return true;
  }
  return false;
}

bool hasWildcard(std::string_view c) { return c.find_first_of("*?") != std::string_view::npos; }

// Example: "c:data\x.txt" gives drive 'C', not absolute, with parts "data" and "x.txt". "C:" gives
// no parts and sets endsAtFolder. Forward slashes count as backslashes, and runs of separators
// leave no empty parts.
ParsedDosName parse(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  ParsedDosName p;
  if (name.size() >= 2 && name[1] == ':' && isLetter(name[0])) {
    p.drive = upperAscii(name[0]);
    name.remove_prefix(2);
  }
  std::string rest(name);
  std::replace(rest.begin(), rest.end(), '/', '\\');
  p.absolute = !rest.empty() && rest[0] == '\\';
  p.endsAtFolder = rest.empty() || rest.back() == '\\';
  size_t start = 0;
  // The <= lets the piece after the last separator be taken; start then passes the end and the
  // loop stops.
  while (start <= rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) p.parts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return p;
}

// The device a final component names, if any: NUL, PRN, LPT1..LPT9 and CON,
// with or without an extension or a trailing colon, as DOS takes them.
std::optional<ResolvedName::Kind> deviceOf(const std::string& component, int* port) {
  // Example: "lpt2.txt" becomes "LPT2" and gives port 2, and "nul:" gives NUL. "LPT10" has five
  // characters and is no device.
  std::string c = upper(component);
  if (!c.empty() && c.back() == ':') c.pop_back();
  auto dot = c.find('.');
  if (dot != std::string::npos) c.erase(dot);
  if (c == "NUL") return ResolvedName::Kind::kNul;
  if (c == "CON") return ResolvedName::Kind::kScreen;
  if (c == "PRN") {
    *port = 1;
    return ResolvedName::Kind::kPrinter;
  }
  if (c.size() == 4 && c.compare(0, 3, "LPT") == 0 && c[3] >= '1' && c[3] <= '9') {
    *port = c[3] - '0';
    return ResolvedName::Kind::kPrinter;
  }
  return std::nullopt;
}

// Greedy match with one backtrack point: on a mismatch after a '*', the star takes one more
// character and matching resumes just after it. A '?' consumes exactly one character. Example:
// "*.T" against "A.B.T" first pairs the dot with the first '.', fails on 'B', and succeeds once
// the star has taken "A.B".
bool globMatch(std::string_view pat, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

std::string trimBlanks(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  return std::string(name);
}

// SCRN: resolves without a drive, folder or host path.
ResolvedName screenDevice() {
  ResolvedName r;
  r.kind = ResolvedName::Kind::kScreen;
  r.dosPath = "SCRN:";
  r.exists = true;
  return r;
}

// The components of a name from its drive's root, in capitals.
struct DosComponents {
  std::vector<std::string> parts;
  bool folderForm = false;  // the name ends at a folder ("\", ".", "..")
  bool malformed = false;   // a component is empty, holds a bad character, or a wildcard before the end
};

// Starts from the current directory `cwd` unless the name is absolute and
// applies "." and ".."; ".." at the root stays there, as DOS does.
DosComponents applyDotSegments(const ParsedDosName& p, const std::vector<std::string>& cwd) {
  DosComponents out;
  // A relative name starts from a copy of the drive's current folder, so the drive's own cwd is
  // not changed.
  out.parts = p.absolute ? std::vector<std::string>{} : cwd;
  out.folderForm = p.endsAtFolder;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    std::string c = p.parts[i];
    bool last = i + 1 == p.parts.size();
    if (c == ".") {
      if (last) out.folderForm = true;
      continue;
    }
    if (c == "..") {
      if (!out.parts.empty()) out.parts.pop_back();
      if (last) out.folderForm = true;
      continue;
    }
    // "NAME." is "NAME" to DOS; a name of dots only is not a name.
    if (!hasWildcard(c)) {
      while (!c.empty() && c.back() == '.') c.pop_back();
    }
    // Example: "..." is stripped to nothing and marks the path malformed, and so does "*.TXT" in a
    // middle place. The components are still collected so callers can report the name.
    if (c.empty() || invalidComponent(c) || (!last && hasWildcard(c))) out.malformed = true;
    // An emptied component goes back to its written form, so the DOS path in messages shows what
    // was typed.
    if (c.empty()) c = p.parts[i];
    out.parts.push_back(upper(c));
  }
  return out;
}

DosStatus resolutionFailure(const ResolvedName& r, std::string_view asked) {
  // Prefers the resolved DOS path and falls back to the name as asked; drive errors name only the
  // drive.
  std::string what = r.dosPath.empty() ? std::string(asked) : r.dosPath;
  if (r.error == DosError::kInvalidDrive) what = std::string(1, r.drive) + ":";
  if (r.error == DosError::kDriveNotReady) what = "drive " + std::string(1, r.drive) + ":";
  return DosStatus::failure(r.error, what);
}

}  // namespace

// Example: "README.*" fails against "README" in the first match, then matches it once ".*" is
// removed. "READ.ME" gets no second chance because it has a dot.
bool dosWildcardMatch(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  // "X.*" also finds "X": DOS gives every name an extension, if only an empty one.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

// ---------------------------------------------------------------- drives

DosFileSystem::DosFileSystem(std::string workingFolder, const HostIo& io) : io_(io), printers_(io) {
  // With no folder given, C: maps to the process's working folder, or to "." if that cannot be
  // read.
  if (workingFolder.empty()) {
    std::error_code ec;
    workingFolder = std::filesystem::current_path(ec).string();
    if (ec) workingFolder = ".";
  }
  mapDrive('C', workingFolder);
}

DosFileSystem DosFileSystem::fromEnvironment(const std::function<const char*(const char*)>& getenv,
                                             const HostIo& io) {
  // An empty getenv function falls back to the process environment.
  auto lookup = [&](const std::string& var) -> const char* {
    return getenv ? getenv(var.c_str()) : std::getenv(var.c_str());
  };
  DosFileSystem fs({}, io);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char* folder = lookup(std::string("ROOTWISE_DRIVE_") + letter);
    // Unset or empty variables leave the letter as it was, so C: keeps its default mapping unless
    // ROOTWISE_DRIVE_C is set.
    if (folder != nullptr && *folder != '\0') fs.mapDrive(letter, folder);
  }
  fs.printers_ = PrinterPorts::fromEnvironment(getenv, io);
  return fs;
}

void DosFileSystem::setHostIo(const HostIo& io) {
  io_ = io;
  printers_.setHostIo(io);
  // Cached listings were made through the old host calls, so they are dropped.
  folders_.clear();
}

DosFileSystem::Drive* DosFileSystem::drive(char letter) {
  // Letters are matched regardless of case; any other character has no drive.
  letter = upperAscii(letter);
  return (letter >= 'A' && letter <= 'Z') ? &drives_[static_cast<size_t>(letter - 'A')] : nullptr;
}

const DosFileSystem::Drive* DosFileSystem::drive(char letter) const {
  letter = upperAscii(letter);
  return (letter >= 'A' && letter <= 'Z') ? &drives_[static_cast<size_t>(letter - 'A')] : nullptr;
}

void DosFileSystem::mapDrive(char letter, std::string hostFolder) {
  Drive* d = drive(letter);
  if (d == nullptr) return;
  *d = Drive{};
  if (!hostFolder.empty()) {
    d->mapped = true;
    d->hostRoot = normaliseHostFolder(hostFolder);
  }
}

std::optional<std::string> DosFileSystem::driveFolder(char letter) const {
  const Drive* d = drive(letter);
  if (d == nullptr || !d->mapped) return std::nullopt;
  return d->hostRoot;
}

DosStatus DosFileSystem::setCurrentDrive(char letter) {
  const Drive* d = drive(letter);
  if (d == nullptr || !d->mapped) {
    return DosStatus::failure(DosError::kInvalidDrive, std::string(1, letter) + ":");
  }
  // Stored in capitals, so the letter that resolve() puts into DOS paths is always upper case.
  current_ = upperAscii(letter);
  return DosStatus::success();
}

std::string DosFileSystem::currentDirectory(char letter) const {
  if (letter == 0) letter = current_;
  const Drive* d = drive(letter);
  if (d == nullptr || !d->mapped) return {};
  // Example: cwd DATA, OLD on C gives C:\DATA\OLD, and an empty cwd gives C:\. An unmapped letter
  // gives an empty string.
  std::string out(1, upperAscii(letter));
  out += ":\\";
  for (size_t i = 0; i < d->cwd.size(); ++i) {
    if (i > 0) out += '\\';
    out += d->cwd[i];
  }
  return out;
}

DosStatus DosFileSystem::changeDirectory(std::string_view dosPath) {
  ResolvedName r = resolve(dosPath);
  // Devices are refused before resolution errors are looked at, so changing to NUL reports path
  // not found.
  if (r.kind != ResolvedName::Kind::kFile) return DosStatus::failure(DosError::kPathNotFound, std::string(dosPath));
  if (r.error != DosError::kNone) return resolutionFailure(r, dosPath);
  if (!r.exists || !r.isFolder || r.wildcard) return DosStatus::failure(DosError::kPathNotFound, r.dosPath);
  Drive* d = drive(r.drive);
  d->cwd.clear();
  // A resolved file name's DOS path always starts with the letter, colon and backslash. The rest
  // after those three characters is split into the new cwd, and the root leaves it empty.
  std::string_view rest = std::string_view(r.dosPath).substr(3);
  size_t start = 0;
  while (start < rest.size()) {
    size_t end = rest.find('\\', start);
    if (end == std::string_view::npos) end = rest.size();
    d->cwd.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return DosStatus::success();
}

DosError DosFileSystem::checkRoot(char letter) const {
  const Drive* d = drive(letter);
  if (d == nullptr || !d->mapped) return DosError::kInvalidDrive;
  struct stat st {};
  // The mapped root must be a folder the process can list and enter; otherwise every name on the
  // drive reports drive not ready.
  if (io_.stat(d->hostRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      io_.access(d->hostRoot.c_str(), R_OK | X_OK) != 0) {
    return DosError::kDriveNotReady;
  }
  return DosError::kNone;
}

// ---------------------------------------------------------------- names

std::optional<std::string> DosFileSystem::findHostName(const std::string& hostFolder,
                                                       const std::string& upperName, int* err) const {
  *err = 0;
  // The folder's stat gives both the not-a-folder answer and the identity and time that validate a
  // cached listing.
  struct stat st {};
  if (io_.stat(hostFolder.c_str(), &st) != 0) {
    *err = errno;
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) {
    *err = ENOTDIR;
    return std::nullopt;
  }
  // The name as given (in capitals) is what the programs create, so it is
  // tried directly when the folder cannot be listed or a listing misses it.
  auto direct = [&]() -> std::optional<std::string> {
    std::string exact = hostForm(upperName);
    struct stat est {};
    if (io_.stat(joinHost(hostFolder, exact).c_str(), &est) == 0) return exact;
    // A plain miss leaves err at 0. Other failures, such as EACCES, are passed back so the walk
    // can tell access denied from not found.
    if (errno != ENOENT && errno != ENOTDIR) *err = errno;
    return std::nullopt;
  };

  // A cached listing is used while the folder's identity and time are
  // unchanged.  Folder times are coarse on some file systems and missing on
  // others, so a listing is never trusted for an answer it cannot prove: a
  // name it lacks, or a host name that has gone, lists the folder again.
  auto list = [&]() -> const FolderListing* {
    std::vector<std::string> names;
    if (io_.listFolder(hostFolder.c_str(), &names) != 0) {
      // A folder that cannot be listed drops its stale listing, and the caller falls back to the
      // direct probe.
      forget(hostFolder);
      return nullptr;
    }
    if (folders_.size() >= kCachedFolders) folders_.clear();
    FolderListing listing;
    listing.dev = st.st_dev;
    listing.ino = st.st_ino;
    listing.mtime = st.st_mtim;
    for (const std::string& host : names) {
      bool lossy = false;
      std::string key = upper(utf8ToCp437(host, &lossy));
      // Host names with no cp437 form can never be named from DOS, so they are left out.
      if (lossy) continue;
      auto [slot, inserted] = listing.byUpper.emplace(key, host);
      // Two host names that differ only in case: the one already in
      // capitals wins, else the first in byte order, so the choice is stable.
      if (!inserted && slot->second != hostForm(key) && (host == hostForm(key) || host < slot->second)) {
        slot->second = host;
      }
    }
    // The new listing replaces any older one under the same folder key.
    return &folders_.insert_or_assign(hostFolder, std::move(listing)).first->second;
  };
  auto lookup = [&](const FolderListing* l) -> std::optional<std::string> {
    auto found = l->byUpper.find(upperName);
    if (found == l->byUpper.end()) return std::nullopt;
    return found->second;
  };

  auto it = folders_.find(hostFolder);
  const FolderListing* listing = nullptr;
  // The cache is trusted only while the device, the inode and both parts of the modification time
  // match the stat just taken.
  if (it != folders_.end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
      it->second.mtime.tv_sec == st.st_mtim.tv_sec && it->second.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    listing = &it->second;
    std::optional<std::string> host = lookup(listing);
    struct stat hst {};
    // Even then, a found name is checked on the host. A name gone since the listing, or a name the
    // listing lacks, falls through to a fresh listing.
    if (host && io_.stat(joinHost(hostFolder, *host).c_str(), &hst) == 0) return host;
  }
  listing = list();
  // The direct probe is the last resort; it finds a name spelt exactly in capitals even when
  // listing fails.
  if (listing == nullptr) return direct();
  if (std::optional<std::string> host = lookup(listing)) return host;
  return direct();
}

// Resolution in steps: the screen device by its own name; a device in the
// final place (its folder resolved first); otherwise the components from
// the drive's root with "." and ".." applied, then walked on the host.
ResolvedName DosFileSystem::resolve(std::string_view dosName) const {
  std::string trimmed = trimBlanks(dosName);
  // Only the whole name is the screen. "C:\SCRN:" is no device, and its colon makes the component
  // malformed.
  if (upper(trimmed) == "SCRN:") return screenDevice();

  ParsedDosName p = parse(trimmed);
  const char letter = p.drive != 0 ? p.drive : current_;
  int port = 0;
  // Only a final component can be a device, and only when the name does not end at a folder, so
  // "NUL\" is a folder name.
  if (!p.parts.empty() && !p.endsAtFolder) {
    if (auto device = deviceOf(p.parts.back(), &port)) return resolveDevice(p, letter, *device, port);
  }

  ResolvedName r;
  r.drive = letter;
  const Drive* d = drive(letter);
  if (d == nullptr || !d->mapped) {
    r.error = DosError::kInvalidDrive;
    return r;
  }

  // Example: cwd DATA on C with "..\x.txt" gives the single component X.TXT and the DOS path
  // C:\X.TXT.
  DosComponents path = applyDotSegments(p, d->cwd);
  r.folderForm = path.folderForm;
  r.dosPath = std::string(1, letter) + ":\\";
  for (size_t i = 0; i < path.parts.size(); ++i) r.dosPath += (i ? "\\" : "") + path.parts[i];

  // A root that fails its check still leaves the DOS path filled, so messages can name it.
  r.error = checkRoot(letter);
  r.hostFolder = d->hostRoot;
  r.hostPath = d->hostRoot;
  if (path.parts.empty()) {
    r.folderForm = true;
    // The root itself exists exactly when its check passed.
    r.exists = r.error == DosError::kNone;
    r.isFolder = r.exists;
    return r;
  }
  r.finalName = path.parts.back();
  // finalName and wildcard are set before the early return, so callers reporting the error still
  // see them.
  r.wildcard = hasWildcard(r.finalName);
  if (r.error != DosError::kNone) return r;
  // A malformed name still goes through the walk, which then only joins names, so hostPath is
  // filled for messages.
  if (path.malformed) r.error = DosError::kPathNotFound;

  walkHost(path.parts, r);
  // Example: "X.TXT\" naming an existing file gives path not found.
  if (r.folderForm && r.exists && !r.isFolder) r.error = DosError::kPathNotFound;
  return r;
}

// A device in the final place: the folders before it must exist (DOS
// answers "C:\DATA\NUL" only when C:\DATA is there); a bare device name
// needs no folder.
ResolvedName DosFileSystem::resolveDevice(const ParsedDosName& p, char letter, ResolvedName::Kind kind,
                                          int port) const {
  std::string deviceName = kind == ResolvedName::Kind::kNul      ? "NUL"
                           : kind == ResolvedName::Kind::kScreen ? "CON"
                                                                 : "LPT" + std::to_string(port);
  ResolvedName r;
  // Example: "NUL" alone needs no folder check and gets the DOS path NUL; "C:NUL" and "\NUL" do
  // not take this branch.
  if (p.parts.size() == 1 && p.drive == 0 && !p.absolute) {
    r.drive = letter;
    r.kind = kind;
    r.printerPort = port;
    r.dosPath = deviceName;
    r.exists = true;
    return r;
  }
  std::string folderName = p.drive != 0 ? std::string(1, p.drive) + ":" : std::string();
  if (p.absolute) folderName += "\\";
  // Rebuilds the name without the device, so "C:\DATA\LPT1" resolves "C:\DATA" and "C:NUL"
  // resolves "C:". Each round removes one component. "C:\NUL\LPT1" resolves NUL in turn and then
  // fails as path not found, because a device is not a folder.
  for (size_t i = 0; i + 1 < p.parts.size(); ++i) folderName += (i ? "\\" : "") + p.parts[i];
  ResolvedName folder = resolve(folderName.empty() ? std::string(1, letter) + ":" : folderName);
  // The device result keeps the folder's drive, host paths and error.
  r = folder;
  r.kind = kind;
  r.printerPort = port;
  r.dosPath = deviceName;
  if (r.error == DosError::kNone && !(folder.exists && folder.isFolder)) r.error = DosError::kPathNotFound;
  // A device exists only when its folder resolved cleanly; isFolder and folderForm are always
  // cleared.
  r.exists = r.error == DosError::kNone;
  r.isFolder = false;
  r.folderForm = false;
  r.finalName = deviceName;
  return r;
}

// Finds each component on the host, one folder at a time, ignoring case.
// From the first one missing (or a folder that cannot be searched) on, the
// rest is only joined on as given, in capitals, so that a file about to be
// created gets its name.  The host names joined are names listed in their
// folder or the DOS names themselves, neither ever "." or "..", so the
// path stays below the drive's folder.
void DosFileSystem::walkHost(const std::vector<std::string>& parts, ResolvedName& r) const {
  // A root or malformed-name error from resolve makes the walk only join names from the start.
  bool pathBroken = r.error != DosError::kNone;
  for (size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    // Set before the last lookup, so hostFolder is always the folder the final name lives in,
    // whether it is found or not.
    if (last) r.hostFolder = r.hostPath;
    std::optional<std::string> host;
    // A wildcard final component is never looked up; matches() lists its folder instead.
    if (!pathBroken && !(last && r.wildcard)) {
      int err = 0;
      host = findHostName(r.hostPath, parts[i], &err);
      if (!host && err != 0) {
        pathBroken = true;
        if (r.error == DosError::kNone) {
          // Permission errors become access denied; anything else, such as ENOTDIR, becomes path
          // not found.
          r.error = (err == EACCES || err == EPERM) ? DosError::kAccessDenied : DosError::kPathNotFound;
        }
      }
    }
    if (!host) {
      // Example: "C:\DATA\NEW.TXT", with a host folder named Data, gives the drive's folder plus
      // Data/NEW.TXT. A missing final name is no error; only exists stays unset.
      r.hostPath = joinHost(r.hostPath, hostForm(parts[i]));
      if (!last) {
        pathBroken = true;
        // A missing folder in the middle breaks the path: later components are joined as written,
        // and the error is path not found.
        if (r.error == DosError::kNone) r.error = DosError::kPathNotFound;
      }
      continue;
    }
    r.hostPath = joinHost(r.hostPath, *host);
    if (last) {
      struct stat st {};
      // Only the last component is stat'ed; if that stat fails, exists is not set.
      if (io_.stat(r.hostPath.c_str(), &st) == 0) {
        r.exists = true;
        r.isFolder = S_ISDIR(st.st_mode);
      }
    }
  }
}

std::vector<DirEntry> DosFileSystem::matches(const ResolvedName& where, int* err) const {
  std::vector<DirEntry> out;
  std::string folder = where.hostFolder;
  std::string pattern = where.finalName;
  // A name ending at a folder, or naming an existing folder without wildcards, lists that folder's
  // contents with *.*. Otherwise the final name is the pattern inside hostFolder.
  if (where.folderForm || (where.exists && where.isFolder && !where.wildcard)) {
    folder = where.hostPath;
    pattern = "*.*";
  }
  std::vector<std::string> names;
  *err = io_.listFolder(folder.c_str(), &names);
  // On a listing failure, err holds the host error and the result is empty.
  if (*err != 0) return out;
  for (const std::string& host : names) {
    // Host names starting with a dot, including . and .., never appear.
    if (host.empty() || host[0] == '.') continue;
    bool lossy = false;
    std::string name = upper(utf8ToCp437(host, &lossy));
    if (lossy || !dosWildcardMatch(pattern, name)) continue;
    struct stat st {};
    // An entry that vanished between listing and stat is skipped.
    if (io_.stat(joinHost(folder, host).c_str(), &st) != 0) continue;
    DirEntry e;
    e.name = name;
    e.hostName = host;
    e.isFolder = S_ISDIR(st.st_mode);
    // Read-only means the owner write bit is clear, the same test open() uses.
    e.readOnly = (st.st_mode & S_IWUSR) == 0;
    e.size = e.isFolder ? 0 : static_cast<int64_t>(st.st_size);
    e.stamp = FileStamp::fromHost(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
    // Ordered by DOS name, then by host name, so case twins keep a stable order.
    return a.name != b.name ? a.name < b.name : a.hostName < b.hostName;
  });
  return out;
}

// ---------------------------------------------------------------- services

int DosFileSystem::existenceTest(std::string_view dosName) const {
  // Result codes: 0 when found, a critical error's own code, or otherwise 256 plus the DOS error.
  // Example: a missing file gives 256 + kFileNotFound.
  ResolvedName r = resolve(dosName);
  if (isCriticalError(r.error)) return criticalErrorCode(r.error);
  if (r.error != DosError::kNone) return 256 + static_cast<int>(r.error);
  // Any device that resolved without error counts as present.
  if (r.kind != ResolvedName::Kind::kFile) return 0;
  // A name ending at a folder is never a file.
  if (r.folderForm) return 256 + static_cast<int>(DosError::kPathNotFound);
  if (r.wildcard) {
    int err = 0;
    std::vector<DirEntry> found = matches(r, &err);
    if (err != 0) {
      DosError e = dosErrorFromErrno(err, DosError::kPathNotFound);
      return isCriticalError(e) ? criticalErrorCode(e) : 256 + static_cast<int>(e);
    }
    // A wildcard counts only if it matches at least one file; folders alone give file not found.
    bool anyFile = std::any_of(found.begin(), found.end(), [](const DirEntry& e) { return !e.isFolder; });
    return anyFile ? 0 : 256 + static_cast<int>(DosError::kFileNotFound);
  }
  // An existing folder named without a trailing backslash gives file not found.
  return (r.exists && !r.isFolder) ? 0 : 256 + static_cast<int>(DosError::kFileNotFound);
}

int64_t DosFileSystem::fileSize(std::string_view dosName) const {
  ResolvedName r = resolve(dosName);
  // Every failure, device or folder-form name gives -1.
  if (r.error != DosError::kNone || r.kind != ResolvedName::Kind::kFile || r.folderForm) return -1;
  if (r.wildcard) {
    int err = 0;
    for (const DirEntry& e : matches(r, &err)) {
      // For a wildcard, the size is that of the first file in sorted order.
      if (!e.isFolder) return e.size;
    }
    return -1;
  }
  struct stat st {};
  if (!r.exists || r.isFolder || io_.stat(r.hostPath.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

DosResult<FileStamp> DosFileSystem::fileStamp(std::string_view dosName) const {
  DosResult<FileStamp> out;
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) {
    out.status = resolutionFailure(r, dosName);
    return out;
  }
  // Devices and wildcards have no stamp; an existing folder does.
  if (r.kind != ResolvedName::Kind::kFile || !r.exists || r.wildcard) {
    out.status = DosStatus::failure(DosError::kFileNotFound, r.dosPath);
    return out;
  }
  struct stat st {};
  if (io_.stat(r.hostPath.c_str(), &st) != 0) {
    out.status = DosStatus::fromErrno(errno, r.dosPath);
    return out;
  }
  out.value = FileStamp::fromHost(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return out;
}

DosStatus DosFileSystem::setFileStamp(std::string_view dosName, const FileStamp& stamp) {
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) return resolutionFailure(r, dosName);
  if (r.kind != ResolvedName::Kind::kFile || !r.exists || r.wildcard) {
    return DosStatus::failure(DosError::kFileNotFound, r.dosPath);
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(stamp.seconds);
  times[1].tv_nsec = stamp.nanoseconds;
  // UTIME_OMIT keeps the access time, and flags 0 follows a symbolic link.
  if (io_.utimensat(AT_FDCWD, r.hostPath.c_str(), times, 0) != 0) {
    return DosStatus::fromErrno(errno, r.dosPath, DosError::kAccessDenied);
  }
  return DosStatus::success();
}

DosResult<uint64_t> DosFileSystem::freeSpace(char letter) const {
  DosResult<uint64_t> out;
  // Letter 0 means the current drive.
  if (letter == 0) letter = current_;
  letter = upperAscii(letter);
  DosError e = checkRoot(letter);
  if (e != DosError::kNone) {
    out.status = DosStatus::failure(e, std::string(1, letter) + ":");
    return out;
  }
  struct statvfs vfs {};
  if (io_.statvfs(drive(letter)->hostRoot.c_str(), &vfs) != 0) {
    out.status = DosStatus::fromErrno(errno, std::string(1, letter) + ":", DosError::kDriveNotReady);
    return out;
  }
  // Blocks free to unprivileged users times the fragment size, so 1000 blocks of 4096 bytes give
  // 4096000.
  out.value = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  return out;
}

DosStatus DosFileSystem::deleteFile(std::string_view dosName) {
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) return resolutionFailure(r, dosName);
  if (r.kind != ResolvedName::Kind::kFile) return DosStatus::failure(DosError::kAccessDenied, r.dosPath);
  if (r.folderForm) return DosStatus::failure(DosError::kPathNotFound, r.dosPath);

  std::vector<std::string> victims;
  if (r.wildcard) {
    int err = 0;
    for (const DirEntry& e : matches(r, &err)) {
      // A wildcard delete passes over folders and read-only files without complaint; only finding
      // none at all is an error.
      if (!e.isFolder && !e.readOnly) victims.push_back(joinHost(r.hostFolder, e.hostName));
    }
    // Checked after the loop because matches() returns an empty list on failure.
    if (err != 0) return DosStatus::fromErrno(err, r.dosPath, DosError::kPathNotFound);
    if (victims.empty()) return DosStatus::failure(DosError::kFileNotFound, r.dosPath);
  } else {
    if (!r.exists) return DosStatus::failure(DosError::kFileNotFound, r.dosPath);
    struct stat st {};
    if (io_.stat(r.hostPath.c_str(), &st) != 0) return DosStatus::fromErrno(errno, r.dosPath);
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
      return DosStatus::failure(DosError::kAccessDenied, r.dosPath);
    }
    victims.push_back(r.hostPath);
  }
  // The folder's cached listing is dropped before any unlink.
  forget(r.hostFolder);
  for (const std::string& v : victims) {
    // Stops at the first failure; files removed before it stay removed.
    if (io_.unlink(v.c_str()) != 0) return DosStatus::fromErrno(errno, r.dosPath, DosError::kAccessDenied);
  }
  return DosStatus::success();
}

// What a rename and a replace both ask of the two names: a file that
// exists, and a place on the same drive.  The caller then judges the target.
namespace {

DosStatus checkMove(const ResolvedName& a, const ResolvedName& b, std::string_view from, std::string_view to) {
  // Order matters. A bad drive on the target is reported before "not same device", which in turn
  // comes before the target's other errors.
  if (a.error != DosError::kNone) return resolutionFailure(a, from);
  if (a.kind != ResolvedName::Kind::kFile || b.kind != ResolvedName::Kind::kFile) {
    return DosStatus::failure(DosError::kAccessDenied, a.kind != ResolvedName::Kind::kFile ? a.dosPath : b.dosPath);
  }
  if (a.wildcard || a.folderForm) return DosStatus::failure(DosError::kPathNotFound, a.dosPath);
  if (!a.exists) return DosStatus::failure(DosError::kFileNotFound, a.dosPath);
  if (b.error == DosError::kInvalidDrive || b.error == DosError::kDriveNotReady) return resolutionFailure(b, to);
  if (b.drive != a.drive) return DosStatus::failure(DosError::kNotSameDevice, b.dosPath);
  // A target that does not exist is fine here, but a missing folder on its path is not.
  if (b.error != DosError::kNone) return resolutionFailure(b, to);
  if (b.wildcard || b.folderForm) return DosStatus::failure(DosError::kPathNotFound, b.dosPath);
  return DosStatus::success();
}

}  // namespace

DosStatus DosFileSystem::renameFile(std::string_view from, std::string_view to) {
  ResolvedName a = resolve(from);
  ResolvedName b = resolve(to);
  if (DosStatus st = checkMove(a, b, from, to); !st.ok()) return st;
  // Rename never overwrites; replaceFile does.
  if (b.exists) return DosStatus::failure(DosError::kAccessDenied, b.dosPath);
  forget(a.hostFolder);
  forget(b.hostFolder);
  if (io_.rename(a.hostPath.c_str(), b.hostPath.c_str()) != 0) {
    return DosStatus::fromErrno(errno, a.dosPath, DosError::kAccessDenied);
  }
  // A moved folder takes the host names cached below it along.
  folders_.clear();
  return DosStatus::success();
}

DosStatus DosFileSystem::replaceFile(std::string_view from, std::string_view to) {
  ResolvedName a = resolve(from);
  ResolvedName b = resolve(to);
  if (DosStatus st = checkMove(a, b, from, to); !st.ok()) return st;
  // Unlike rename, replace moves only files.
  if (a.isFolder) return DosStatus::failure(DosError::kFileNotFound, a.dosPath);
  if (b.exists) {
    struct stat st {};
    if (io_.stat(b.hostPath.c_str(), &st) != 0) return DosStatus::fromErrno(errno, b.dosPath);
    // An existing target must be a writable file, by the same read-only rule that open and delete
    // use.
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
      return DosStatus::failure(DosError::kAccessDenied, b.dosPath);
    }
  }
  forget(a.hostFolder);
  forget(b.hostFolder);
  // An existing target keeps its host name (whatever its case): rename(2)
  // swaps the file under that name at once.
  if (io_.rename(a.hostPath.c_str(), b.hostPath.c_str()) != 0) {
    return DosStatus::fromErrno(errno, b.dosPath, DosError::kAccessDenied);
  }
  return DosStatus::success();
}

DosStatus DosFileSystem::makeDirectory(std::string_view dosName) {
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) return resolutionFailure(r, dosName);
  // An empty finalName means the name was a drive root.
  if (r.kind != ResolvedName::Kind::kFile || r.wildcard || r.finalName.empty()) {
    return DosStatus::failure(DosError::kPathNotFound, r.dosPath);
  }
  if (r.exists) return DosStatus::failure(DosError::kAccessDenied, r.dosPath);
  forget(r.hostFolder);
  // The process umask narrows 0777.
  if (io_.mkdir(r.hostPath.c_str(), 0777) != 0) {
    return DosStatus::fromErrno(errno, r.dosPath, DosError::kAccessDenied);
  }
  return DosStatus::success();
}

DosStatus DosFileSystem::removeDirectory(std::string_view dosName) {
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) return resolutionFailure(r, dosName);
  if (r.kind != ResolvedName::Kind::kFile || r.wildcard || !r.exists || !r.isFolder) {
    return DosStatus::failure(DosError::kPathNotFound, r.dosPath);
  }
  // Compared as DOS paths, so removing C:\DATA fails while it is C:'s current directory. The root
  // has no final name and is refused the same way.
  if (r.finalName.empty() || currentDirectory(r.drive) == r.dosPath) {
    return DosStatus::failure(DosError::kCurrentDirectory, r.dosPath);
  }
  forget(r.hostFolder);
  // Both the parent's listing and any listing of the folder itself are dropped.
  forget(r.hostPath);
  if (io_.rmdir(r.hostPath.c_str()) != 0) {
    return DosStatus::fromErrno(errno, r.dosPath, DosError::kAccessDenied);
  }
  return DosStatus::success();
}

DosResult<std::vector<DirEntry>> DosFileSystem::listFolder(std::string_view pattern) const {
  DosResult<std::vector<DirEntry>> out;
  ResolvedName r = resolve(pattern);
  if (r.error != DosError::kNone) {
    out.status = resolutionFailure(r, pattern);
    return out;
  }
  // Devices have nothing to list.
  if (r.kind != ResolvedName::Kind::kFile) {
    out.status = DosStatus::failure(DosError::kPathNotFound, r.dosPath);
    return out;
  }
  int err = 0;
  out.value = matches(r, &err);
  if (err != 0) out.status = DosStatus::fromErrno(err, r.dosPath, DosError::kPathNotFound);
  return out;
}

// ---------------------------------------------------------------- channels

DosResult<DosFile> DosFileSystem::open(std::string_view dosName, OpenMode mode, uint32_t recordLength) {
  DosResult<DosFile> out;
  // The file is filled in place inside the result. A failure returns it with backing kNone, so it
  // is not open and its destructor does nothing.
  DosFile& f = out.value;
  ResolvedName r = resolve(dosName);
  if (r.error != DosError::kNone) {
    out.status = resolutionFailure(r, dosName);
    return out;
  }
  f.io_ = io_;
  f.mode_ = mode;
  f.name_ = r.dosPath;
  // A record length of 0 takes the default of 128.
  f.recordLength_ = recordLength == 0 ? 128 : recordLength;

  switch (r.kind) {
    case ResolvedName::Kind::kNul:
      f.backing_ = DosFile::Backing::kNul;
      // NUL opens in any mode, input included.
      return out;
    case ResolvedName::Kind::kScreen:
    case ResolvedName::Kind::kPrinter:
      if (mode == OpenMode::kInput) {
        out.status = DosStatus::failure(DosError::kAccessDenied, r.dosPath);
        return out;
      }
      if (r.kind == ResolvedName::Kind::kScreen) {
        // Copies the file system's screen writer; if none is set, writes fail later in
        // DosFile::write.
        f.screen_ = screen_;
        f.backing_ = DosFile::Backing::kScreen;
        return out;
      } else {
        DosResult<PrinterStream> port = printers_.open(r.printerPort);
        if (!port.ok()) {
          out.status = port.status;
          return out;
        }
        f.printer_ = std::move(port.value);
        f.backing_ = DosFile::Backing::kPrinter;
        return out;
      }
    case ResolvedName::Kind::kFile:
      break;
  }

  if (r.wildcard) {
    // For input, a wildcard name is file not found; for the writing modes, it is path not found.
    out.status = DosStatus::failure(mode == OpenMode::kInput ? DosError::kFileNotFound : DosError::kPathNotFound,
                                    r.dosPath);
    return out;
  }
  if (r.folderForm || (r.exists && r.isFolder)) {
    out.status = DosStatus::failure(DosError::kAccessDenied, r.dosPath);
    return out;
  }
  if (mode == OpenMode::kInput && !r.exists) {
    out.status = DosStatus::failure(DosError::kFileNotFound, r.dosPath);
    return out;
  }
  if (mode != OpenMode::kInput && r.exists) {
    // DOS's read-only attribute is the owner's write permission; it holds
    // even for a user the host would let write anyway.
    struct stat st {};
    if (io_.stat(r.hostPath.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0) {
      out.status = DosStatus::failure(DosError::kAccessDenied, r.dosPath);
      return out;
    }
  }
  // O_CLOEXEC keeps the descriptor out of child processes, and O_NOCTTY keeps a terminal from
  // becoming the controlling one.
  int flags = O_CLOEXEC | O_NOCTTY;
  switch (mode) {
    case OpenMode::kInput: flags |= O_RDONLY; break;
    case OpenMode::kOutput: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case OpenMode::kRandom:
    // Random and binary share one set of flags: read and write, created when missing, never
    // truncated.
    case OpenMode::kBinary: flags |= O_RDWR | O_CREAT; break;
  }
  // Creating a file changes the folder, so its cached listing is dropped.
  if (!r.exists) forget(r.hostFolder);
  // The umask narrows 0666.
  int fd = io_.open(r.hostPath.c_str(), flags, 0666);
  if (fd < 0) {
    out.status = DosStatus::fromErrno(errno, r.dosPath, DosError::kGeneralFailure);
    return out;
  }
  f.fd_ = fd;
  f.backing_ = DosFile::Backing::kHost;
  return out;
}

CopyResult DosFileSystem::copyFile(std::string_view from, std::string_view to, size_t bufferSize) {
  CopyResult result;
  // Buffers of 64 bytes or less are refused outright.
  if (bufferSize <= 64) {
    result.status = DosStatus::failure(DosError::kInvalidFunction,
                                       "copy buffer of " + std::to_string(bufferSize) + " bytes is too small");
    return result;
  }
  DosResult<DosFile> source = open(from, OpenMode::kInput);
  if (!source.ok()) {
    // stage tells the caller where the copy failed: 1 opening the source, 2 the target, 3 copying
    // or closing.
    result.stage = 1;
    result.status = source.status;
    return result;
  }
  // The stamp is read before the target is opened, so the copy carries the source's time.
  DosResult<FileStamp> stamp = source.value.stamp();
  ResolvedName a = resolve(from), b = resolve(to);
  struct stat sa {}, sb {};
  // Compared by device and inode, which catches the same file under another spelling, case or
  // link. Opening it for output would truncate it before a byte is read.
  if (b.exists && io_.stat(a.hostPath.c_str(), &sa) == 0 && io_.stat(b.hostPath.c_str(), &sb) == 0 &&
      sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) {
    // Creating the target would empty the source.
    result.stage = 2;
    result.status = DosStatus::failure(DosError::kAccessDenied, b.dosPath + " is the file being copied");
    return result;
  }
  DosResult<DosFile> target = open(to, OpenMode::kOutput);
  if (!target.ok()) {
    result.stage = 2;
    result.status = target.status;
    return result;
  }
  std::vector<char> buffer(bufferSize);
  while (true) {
    DosResult<size_t> got = source.value.read(buffer.data(), buffer.size());
    if (!got.ok()) {
      result.stage = 3;
      result.status = got.status;
      return result;
    }
    // A read of 0 marks the end of the source.
    if (got.value == 0) break;
    DosResult<size_t> put = target.value.write(buffer.data(), got.value);
    // bytes counts what was stored, including a short final write.
    result.bytes += static_cast<int64_t>(put.value);
    if (!put.ok() || put.value < got.value) {
      result.stage = 3;
      // A short write without an error is reported as a full disk.
      result.status = put.ok() ? DosStatus::failure(DosError::kDiskFull, target.value.name()) : put.status;
      return result;
    }
  }
  // The stamp is applied by close, after the last write.
  if (stamp.ok()) target.value.setStamp(stamp.value);
  // A failure to write out at close still fails the copy in stage 3, with the bytes already
  // counted.
  DosStatus closed = target.value.close();
  if (!closed.ok()) {
    result.stage = 3;
    result.status = closed;
  }
  return result;
}

}  // namespace rw::machine
