// The parallel printer ports: mapping, the status register model, and the
// output streams to host files and print commands.
//
// Sections:
//   helpers        host paths, a command's program word and whether it exists
//   PrinterPorts   mapping a port to a file or command, its status byte, opening
//   PrinterStream  appending to a file or piping to a command, and the end of a job
#include "machine/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

// The environment of this process, handed to posix_spawn so the printer command's shell inherits
// every variable, PATH included.
extern char** environ;

namespace rw::machine {

namespace {

std::string portName(int port) { return "LPT" + std::to_string(port); }

bool validPort(int port) { return port >= lpt::kFirstPort && port <= lpt::kLastPort; }

// Relative paths are resolved against the working folder at the moment of mapping, so a later
// change of folder does not move the target: "out/../lpt1.txt" in /work becomes "/work/lpt1.txt".
// An empty path, or one std::filesystem cannot make absolute, comes back as given.
std::string absoluteHostPath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  auto abs = std::filesystem::absolute(path, ec);
  return ec ? path : abs.lexically_normal().string();
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The last non-empty line of what a command wrote to its error output,
// shortened so that it fits a message line.
std::string lastErrorLine(const HostIo& io, int fd) {
  if (fd < 0) return {};
  struct stat st {};
  if (io.fstat(fd, &st) != 0 || st.st_size <= 0) return {};
  // Only the last 512 bytes are read, found from the size fstat reports and a seek back from the
  // end; a file that is empty or cannot be examined gives no line.
  const off_t want = std::min<off_t>(st.st_size, 512);
  if (io.lseek(fd, st.st_size - want, SEEK_SET) < 0) return {};
  std::string text(static_cast<size_t>(want), '\0');
  int err = 0;
  ssize_t got = hostReadFull(io, fd, text.data(), text.size(), &err);
  if (got <= 0) return {};
  text.resize(static_cast<size_t>(got));
  // Trailing newlines, carriage returns and blanks go first, so output ending in "\n" still yields
  // its last line rather than nothing.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  auto nl = text.find_last_of('\n');
  if (nl != std::string::npos) text.erase(0, nl + 1);
  // Longer lines are cut to 117 characters plus "...", 120 in all.
  if (text.size() > 120) text = text.substr(0, 117) + "...";
  return text;
}

// Words the shell handles itself, with no program on disk; commandProgramExists accepts them
// without searching PATH.
bool isShellBuiltin(std::string_view word) {
  static constexpr std::string_view kBuiltins[] = {
      ":",    "exec",  "echo", "printf", "true",  "false", "cd",   "test",  "[",   "read",
      "eval", "set",   "exit", "if",     "while", "until", "for",  "case",  "{",   "(",
      "!",    "umask", "wait", "command", "trap", "export", "type", "ulimit"};
  for (auto b : kBuiltins) {
    if (word == b) return true;
  }
  return false;
}

// The program word of a command line: leading variable assignments are
// skipped, one level of quotes is removed.
std::string programWord(std::string_view command) {
  size_t i = 0;
  while (true) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    if (i >= command.size()) return {};
    std::string word;
    // A quoted first word is taken whole, blanks included, and returned even if it contains "=";
    // for "\"/opt/my lpr\" -x" the result is /opt/my lpr.
    if (command[i] == '\'' || command[i] == '"') {
      char q = command[i++];
      while (i < command.size() && command[i] != q) word += command[i++];
      if (i < command.size()) ++i;
      return word;
    }
    // "(", "{" and "!" open a group or a negation, not a program, so each is returned as a
    // one-character word that isShellBuiltin accepts.
    if (command[i] == '(' || command[i] == '{' || command[i] == '!') return std::string(1, command[i]);
    while (i < command.size() && command[i] != ' ' && command[i] != '\t' && command[i] != ';' &&
           command[i] != '|' && command[i] != '&' && command[i] != '<' && command[i] != '>') {
      word += command[i++];
    }
    // A word is an assignment when the text before "=" is non-empty, starts with a letter or
    // underscore and holds only letters, digits and underscores. For "LANG=C lpr -P office" the
    // first pass skips LANG=C and the second returns lpr; "=x" or "9A=x" is itself returned.
    // Blanks or assignments alone give "".
    auto eq = word.find('=');
    bool assignment = eq != std::string::npos && eq > 0 &&
                      (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
    for (size_t k = 0; assignment && k < eq; ++k) {
      if (!std::isalnum(static_cast<unsigned char>(word[k])) && word[k] != '_') assignment = false;
    }
    if (!assignment) return word;
  }
}

// True only for a regular file this process may execute; a folder, or a path stat cannot read,
// gives false.
bool executableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Follows the shell's lookup order: built-ins first, a word with a slash as a path, otherwise each
// PATH entry in turn until one holds an executable file of that name.
bool commandProgramExists(std::string_view command) {
  std::string word = programWord(command);
  if (word.empty()) return false;
  if (isShellBuiltin(word)) return true;
  if (word.find('/') != std::string::npos) return executableFile(word);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= bound lets a trailing colon produce one last empty entry, and an empty entry means the
  // current folder: for "/usr/bin:" the checks are /usr/bin/lpr, then ./lpr. An empty PATH is a
  // single empty entry, so only ./lpr is checked.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string_view::npos) end = dirs.size();
    std::string dir(dirs.substr(start, end - start));
    if (dir.empty()) dir = ".";
    if (executableFile(dir + "/" + word)) return true;
    start = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------- PrinterPorts

PrinterPorts PrinterPorts::fromEnvironment(const std::function<const char*(const char*)>& getenv,
                                           const HostIo& io) {
  PrinterPorts ports(io);
  for (int n = lpt::kFirstPort; n <= lpt::kLastPort; ++n) {
    std::string var = "ROOTWISE_LPT" + std::to_string(n);
    // A null getenv falls back to the process environment. An unset variable leaves the port
    // unmapped, and so does an empty one, through map.
    const char* value = getenv ? getenv(var.c_str()) : std::getenv(var.c_str());
    if (value != nullptr) ports.map(n, value);
  }
  return ports;
}

// Port n lives at index n-1. Blanks after "|" are dropped, so "|  lpr -P office" maps the command
// "lpr -P office", and "|" alone unmaps the port. Any other text is a file path, made absolute
// here.
void PrinterPorts::map(int port, std::string_view setting) {
  if (!validPort(port)) return;
  PortMapping& m = ports_[static_cast<size_t>(port - 1)];
  if (setting.empty()) {
    m = PortMapping{};
  } else if (setting[0] == '|') {
    std::string_view cmd = setting.substr(1);
    while (!cmd.empty() && (cmd.front() == ' ' || cmd.front() == '\t')) cmd.remove_prefix(1);
    m = cmd.empty() ? PortMapping{} : PortMapping{PortMapping::Kind::kCommand, std::string(cmd)};
  } else {
    m = PortMapping{PortMapping::Kind::kFile, absoluteHostPath(std::string(setting))};
  }
}

// Unlike map, a leading "|" is part of the path, not a command marker; an empty path unmaps.
void PrinterPorts::mapFile(int port, std::string hostPath) {
  if (!validPort(port)) return;
  ports_[static_cast<size_t>(port - 1)] =
      hostPath.empty() ? PortMapping{} : PortMapping{PortMapping::Kind::kFile, absoluteHostPath(hostPath)};
}

void PrinterPorts::mapCommand(int port, std::string command) {
  if (!validPort(port)) return;
  ports_[static_cast<size_t>(port - 1)] =
      command.empty() ? PortMapping{} : PortMapping{PortMapping::Kind::kCommand, std::move(command)};
}

// Numbers outside 1..9 get one shared static kNone mapping, so the returned reference is valid for
// any port number.
const PortMapping& PrinterPorts::mapping(int port) const {
  static const PortMapping kNoPort;
  return validPort(port) ? ports_[static_cast<size_t>(port - 1)] : kNoPort;
}

// Worked out afresh on each call from the host's present state, so a file made writable or a
// program installed later shows at the next read.
uint8_t PrinterPorts::statusRegister(int port) const {
  const PortMapping& m = mapping(port);
  switch (m.kind) {
    case PortMapping::Kind::kNone:
      return 0xFF;
    case PortMapping::Kind::kCommand:
      // Only the program word is looked up; whether the whole command line would succeed is not
      // tested.
      return commandProgramExists(m.target) ? lpt::kRegisterReady : lpt::kRegisterOffLine;
    case PortMapping::Kind::kFile: {
      struct stat st {};
      if (io_.stat(m.target.c_str(), &st) == 0) {
        // A folder cannot be appended to, so it reads as out of paper.
        if (S_ISDIR(st.st_mode)) return lpt::kRegisterNoPaper;
        return io_.access(m.target.c_str(), W_OK) == 0 ? lpt::kRegisterReady : lpt::kRegisterNoPaper;
      }
      // A missing file is acceptable if open can create it; any other stat failure reads as out of
      // paper.
      if (errno != ENOENT) return lpt::kRegisterNoPaper;
      // Creating a file needs write and search rights on its folder; a bare name has no parent, so
      // the current folder is tested.
      std::string parent = std::filesystem::path(m.target).parent_path().string();
      if (parent.empty()) parent = ".";
      if (io_.stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
          io_.access(parent.c_str(), W_OK | X_OK) == 0) {
        return lpt::kRegisterReady;
      }
      return lpt::kRegisterNoPaper;
    }
  }
  return 0xFF;
}

int PrinterPorts::status(int port) const {
  if (mapping(port).kind == PortMapping::Kind::kNone) return lpt::kStatusNoPort;
  // Ready D8h AND F8h is D8h, XOR C8h gives 10h = 16; out of paper F0h gives 38h = 56; off-line
  // C0h gives 08h = 8.
  return (statusRegister(port) & 0xF8) ^ 0xC8;
}

// A command port opens without starting anything; only a file port touches the host here. The
// stream counts as open only once port_ is set at the end, so a failed result holds a stream whose
// close and destructor do nothing.
DosResult<PrinterStream> PrinterPorts::open(int port) const {
  DosResult<PrinterStream> r;
  const PortMapping& m = mapping(port);
  if (m.kind == PortMapping::Kind::kNone) {
    std::string name = validPort(port) ? portName(port) : "LPT" + std::to_string(port);
    r.status = DosStatus::failure(DosError::kDriveNotReady,
                                  name + " is not connected to a printer" +
                                      (validPort(port) ? " (no ROOTWISE_" + name + " setting)" : ""));
    return r;
  }
  PrinterStream& s = r.value;
  s.io_ = io_;
  s.mapping_ = m;
  if (m.kind == PortMapping::Kind::kFile) {
    // O_APPEND keeps earlier jobs; O_CLOEXEC keeps the descriptor out of printer commands spawned
    // later; O_NOCTTY stops a terminal device from becoming the controlling terminal. New files
    // get 0666 less the umask.
    int fd = io_.open(m.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      int err = errno;
      r.status = DosStatus::fromErrno(err, portName(port) + " (" + m.target + ")", DosError::kWriteFault);
      return r;
    }
    s.fd_ = fd;
  }
  s.port_ = port;
  return r;
}

// ---------------------------------------------------------------- PrinterStream

PrinterStream::~PrinterStream() { close(); }

// Delegates to move assignment; the new object starts closed, so the close inside does nothing.
PrinterStream::PrinterStream(PrinterStream&& other) noexcept { *this = std::move(other); }

// This stream's own job is ended first, its command waited for, then the other's handles are taken
// and the other is left closed with no stored failure, so its destructor does nothing.
PrinterStream& PrinterStream::operator=(PrinterStream&& other) noexcept {
  if (this != &other) {
    close();
    io_ = other.io_;
    port_ = std::exchange(other.port_, 0);
    mapping_ = std::move(other.mapping_);
    fd_ = std::exchange(other.fd_, -1);
    child_ = std::exchange(other.child_, -1);
    errorsFd_ = std::exchange(other.errorsFd_, -1);
    failed_ = std::move(other.failed_);
    other.failed_ = DosStatus{};
  }
  return *this;
}

// Forgets the handles without closing them and keeps mapping_ and failed_, so writes after an
// early failure still report that failure.
void PrinterStream::reset() {
  port_ = 0;
  fd_ = -1;
  child_ = -1;
  errorsFd_ = -1;
}

// Both pipe ends are close-on-exec; the shell gets the read end as standard input through dup2,
// whose copy survives exec.
DosStatus PrinterStream::startCommand() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return DosStatus::fromErrno(errno, portName(port_) + ": cannot start " + inQuotes(mapping_.target),
                                DosError::kWriteFault);
  }
  // The command's error output goes to an unnamed temporary file, read back
  // for the message when the command fails; it must not reach the screen.
  const char* tmpdir = std::getenv("TMPDIR");
  std::string templ = std::string(tmpdir != nullptr && *tmpdir ? tmpdir : "/tmp") + "/rootwise-lpt-XXXXXX";
  errorsFd_ = ::mkostemp(templ.data(), O_CLOEXEC);
  // Once unlinked, the file exists only through errorsFd_ and is gone when that is closed. If it
  // cannot be created, error output goes to /dev/null and a failure carries no detail line.
  if (errorsFd_ >= 0) ::unlink(templ.c_str());

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (errorsFd_ >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errorsFd_, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // An empty signal mask and default handling for these five signals, so the command ends on a
  // broken pipe or an interrupt as it would under a shell, even when this process blocks or
  // ignores them.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // The data never reaches the command line: the shell gets only the
  // command the user configured, and the bytes arrive on its input.
  std::string shell = "sh", dashC = "-c", cmd = mapping_.target;
  char* argv[] = {shell.data(), dashC.data(), cmd.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  // posix_spawn returns the error number instead of setting errno. The temporary file stays in
  // errorsFd_ and is released by close.
  if (rc != 0) {
    ::close(fds[1]);
    return DosStatus::fromErrno(rc, portName(port_) + ": cannot start " + inQuotes(mapping_.target),
                                DosError::kWriteFault);
  }
  child_ = pid;
  fd_ = fds[1];
  return DosStatus::success();
}

// Closing the write end first gives the command end of input, so it can finish before waitpid
// blocks on it; waitpid is retried when a signal interrupts it.
DosStatus PrinterStream::finishCommand() {
  if (fd_ >= 0) {
    io_.close(fd_);
    fd_ = -1;
  }
  int wstatus = 0;
  pid_t got;
  do {
    got = ::waitpid(child_, &wstatus, 0);
  } while (got < 0 && errno == EINTR);
  child_ = -1;
  // Read before errorsFd_ is closed, since the file has no name and vanishes then.
  std::string errorLine = lastErrorLine(io_, errorsFd_);
  if (errorsFd_ >= 0) {
    io_.close(errorsFd_);
    errorsFd_ = -1;
  }
  std::string what = "the printer command " + inQuotes(mapping_.target) + " for " + portName(port_);
  std::string reason;
  if (got < 0) {
    reason = what + " could not be waited for";
  } else if (WIFEXITED(wstatus)) {
    int code = WEXITSTATUS(wstatus);
    if (code == 0) return DosStatus::success();
    // 127 and 126 are the shell's codes for a command it cannot find and one it found but cannot
    // execute.
    if (code == 127) {
      reason = what + " could not be found";
    } else if (code == 126) {
      reason = what + " could not be run";
    } else {
      reason = what + " failed with exit status " + std::to_string(code);
    }
  } else if (WIFSIGNALED(wstatus)) {
    reason = what + " was ended by signal " + std::to_string(WTERMSIG(wstatus));
  } else {
    reason = what + " ended abnormally";
  }
  if (!errorLine.empty()) reason += ": " + errorLine;
  return DosStatus::failure(DosError::kWriteFault, reason);
}

DosStatus PrinterStream::write(const void* bytes, size_t count) {
  if (!isOpen()) {
    return failed_.ok() ? DosStatus::failure(DosError::kInvalidHandle, "printer port not open") : failed_;
  }
  // An empty write starts no command, so a port that only ever receives zero-byte writes prints
  // nothing.
  if (count == 0) return DosStatus::success();
  if (mapping_.kind == PortMapping::Kind::kCommand && child_ < 0) {
    DosStatus s = startCommand();
    if (!s.ok()) {
      // Set before close, which resets only the handles and keeps failed_.
      failed_ = s;
      close();
      return s;
    }
  }
  int err = 0;
  hostWriteAll(io_, fd_, bytes, count, &err);
  if (err == 0) return DosStatus::success();

  DosStatus s;
  // A command that stopped reading (for example a write failing with EPIPE after it exited) is
  // waited for, so its exit status and last error line join the reason; err stays the host error
  // of the result.
  if (mapping_.kind == PortMapping::Kind::kCommand) {
    DosStatus ended = finishCommand();
    std::string reason = "the printer command " + inQuotes(mapping_.target) + " for " + portName(port_) +
                         " stopped taking output";
    if (!ended.ok()) reason += " (" + ended.detail + ")";
    s = DosStatus::failure(DosError::kWriteFault, reason, err);
  } else {
    s = DosStatus::failure(DosError::kWriteFault, portName(port_) + " (" + mapping_.target + ")", err);
  }
  close();
  failed_ = s;
  return s;
}

// Closing a closed stream succeeds and does nothing. A command port that never received bytes has
// no child, so it closes with success and runs nothing.
DosStatus PrinterStream::close() {
  if (!isOpen()) return DosStatus::success();
  DosStatus s;
  if (mapping_.kind == PortMapping::Kind::kCommand) {
    if (child_ >= 0) s = finishCommand();
  } else if (fd_ >= 0) {
    // An interrupted close is not reported; any other close failure on a file becomes kWriteFault.
    if (io_.close(fd_) != 0 && errno != EINTR) {
      s = DosStatus::failure(DosError::kWriteFault, portName(port_) + " (" + mapping_.target + ")", errno);
    }
  }
  // Still open only when the command could not be started.
  if (errorsFd_ >= 0) io_.close(errorsFd_);
  reset();
  return s;
}

}  // namespace rw::machine
