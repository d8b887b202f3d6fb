// The parallel printer ports LPT1..LPT9.
//
// A port is mapped by a setting: a host file (the bytes are appended to it,
// which also suits a device node such as /dev/usb/lp0) or, written
// "|command", a shell command that receives the bytes on its standard input
// (for example "|lpr -P office").  A port without a setting does not exist,
// as a PC without that card: its base address in the BIOS table is 0.
//
// The programs read a port's status the way the BIOS and the hardware gave
// it: 2 for a port that does not exist, otherwise the status register
// (bit 7 high = not busy, bit 6 low = acknowledge, bit 5 high = out of
// paper, bit 4 high = selected, bit 3 low = error) masked with F8h and
// exclusive-ored with C8h.  The register is modelled from what can be known
// before printing: a file that can be written (or created) reads as a ready
// printer, a file that cannot as one out of paper with its error line low,
// a command whose program cannot be found as a printer switched off-line.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "machine/hostio.h"

namespace rw::machine {

// What one LPT port leads to.
struct PortMapping {
  enum class Kind {
    kNone,     // no such port
    kFile,     // a host file, appended to
    kCommand,  // a shell command, fed on its standard input
  };
  Kind kind = Kind::kNone;
  std::string target;  // the host file path, or the command line without its "|"
};

// Status register values of the model (before the F8h / C8h rule).
namespace lpt {
constexpr uint8_t kRegisterReady = 0xD8;     // not busy, no acknowledge, paper, selected, no error
constexpr uint8_t kRegisterNoPaper = 0xF0;   // ready lines, but paper out and the error line low
constexpr uint8_t kRegisterOffLine = 0xC0;   // not selected, error line low
constexpr int kStatusNoPort = 2;
constexpr int kFirstPort = 1;
constexpr int kLastPort = 9;
}  // namespace lpt

// An open printer port: bytes go out as they are given (no translation, all
// 256 byte values).  A command is started at the first byte, so opening a
// port and closing it unused starts no print job.  Closing a command port
// waits for the command and reports its exit status.  Move-only; the
// destructor closes (a caller that wants to know the result calls close()).
class PrinterStream {
 public:
  PrinterStream() = default;
  ~PrinterStream();
  PrinterStream(PrinterStream&& other) noexcept;
  PrinterStream& operator=(PrinterStream&& other) noexcept;
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;

  bool isOpen() const { return port_ != 0; }
  int port() const { return port_; }

  // Sends bytes.  A failure (disk full, a command that stopped reading or
  // could not be started) comes back as kWriteFault with an English reason;
  // the stream is then closed and later writes fail the same way.
  DosStatus write(const void* bytes, size_t count);
  DosStatus write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }

  // Ends the output.  For a command: closes its input, waits for it, and
  // reports a non-zero exit status (or a signal) as kWriteFault, with the
  // last line the command wrote to its error output.
  DosStatus close();

 private:
  friend class PrinterPorts;
  DosStatus startCommand();
  DosStatus finishCommand();
  void reset();

  HostIo io_{};
  int port_ = 0;  // 1..9 while open
  PortMapping mapping_;
  int fd_ = -1;         // the file, or the write end of the command's pipe
  pid_t child_ = -1;    // the command's shell, once started
  int errorsFd_ = -1;   // a temporary file holding the command's error output
  DosStatus failed_;    // a failure that ended the stream early
};

class PrinterPorts {
 public:
  explicit PrinterPorts(const HostIo& io = posixHostIo()) : io_(io) {}

  // Reads ROOTWISE_LPT1 .. ROOTWISE_LPT9 through `getenv`.  Relative file
  // paths are taken from the folder the program started in.
  static PrinterPorts fromEnvironment(
      const std::function<const char*(const char*)>& getenv = nullptr,
      const HostIo& io = posixHostIo());

  // Maps port n (1..9) from a setting: "" = no port, "|command" = a command,
  // anything else = a host file path.  Out-of-range ports are ignored.
  void map(int port, std::string_view setting);
  void mapFile(int port, std::string hostPath);
  void mapCommand(int port, std::string command);
  void unmap(int port) { map(port, ""); }
  // The mapping of port n (kNone for numbers outside 1..9).
  const PortMapping& mapping(int port) const;

  // The status register as the model reads it; 0xFF (floating lines) for a
  // port that does not exist.
  uint8_t statusRegister(int port) const;
  // The printer status byte the programs test: 2 for no port, otherwise
  // (register AND F8h) XOR C8h.  A ready printer gives 16.
  int status(int port) const;

  // Opens port n for output.  A port that does not exist fails with
  // kDriveNotReady; a file that cannot be opened with its DOS error.
  DosResult<PrinterStream> open(int port) const;

  void setHostIo(const HostIo& io) { io_ = io; }

 private:
  HostIo io_;
  std::array<PortMapping, lpt::kLastPort> ports_{};
};

// True when the program that `command` starts can be found (a shell
// built-in, a path that can be executed, or a name on PATH).
bool commandProgramExists(std::string_view command);

}  // namespace rw::machine
