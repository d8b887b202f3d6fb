// The terminal back end's signal handlers: an ending signal or a crash
// gives the terminal back before the process goes, and a resize wakes the
// input wait.
//
// Signals reach the whole process, so the state here is global.  It is
// filled in while the terminal is ours and only read by the handlers,
// which may use nothing but write(2), tcsetattr(3), signal(2), raise(3)
// and _exit(2).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "machine/terminal_internal.h"

namespace rw::machine::terminal {
namespace {

struct EmergencyRestore {
  volatile sig_atomic_t armed = 0;
  int fd = -1;
  termios saved{};
  std::array<char, 1024> bytes{};  // terminfo strings that undo our terminal modes
  size_t length = 0;
};
EmergencyRestore gEmergency;

volatile sig_atomic_t gResized = 0;
int gWakeWrite = -1;  // self-pipe: a resize wakes a waiting poll()

void emergencyRestore() {
  if (!gEmergency.armed) return;
  gEmergency.armed = 0;
  size_t done = 0;
  while (done < gEmergency.length) {
    ssize_t n = ::write(gEmergency.fd, gEmergency.bytes.data() + done, gEmergency.length - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::tcsetattr(gEmergency.fd, TCSADRAIN, &gEmergency.saved);
}

extern "C" void onEndingSignal(int sig) {
  emergencyRestore();
  ::_exit(128 + sig);
}

// A crash keeps its usual ending (core dump, exit status) once the terminal
// is back in order.
extern "C" void onFaultSignal(int sig) {
  emergencyRestore();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

extern "C" void onResize(int) {
  int saved = errno;
  gResized = 1;
  if (gWakeWrite >= 0) {
    char b = 'r';
    [[maybe_unused]] ssize_t n = ::write(gWakeWrite, &b, 1);
  }
  errno = saved;
}

}  // namespace

void armEmergencyRestore(int fd, const termios& saved) {
  gEmergency.armed = 0;
  gEmergency.fd = fd;
  gEmergency.saved = saved;
  gEmergency.length = 0;
  gEmergency.armed = 1;
}

void setEmergencyBytes(int fd, const std::string& bytes) {
  // The ending signals are held off while the bytes change, so a handler
  // never writes half old, half new.
  sigset_t block, old;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  gEmergency.fd = fd;
  gEmergency.length = std::min(bytes.size(), gEmergency.bytes.size());
  std::memcpy(gEmergency.bytes.data(), bytes.data(), gEmergency.length);
  gEmergency.armed = 1;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void disarmEmergencyRestore() { gEmergency.armed = 0; }

const termios& savedLineSettings() { return gEmergency.saved; }

void installHandlers(PreviousHandlers& previous) {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals) sigaddset(&sa.sa_mask, s);
  size_t i = 0;
  sa.sa_handler = onEndingSignal;
  for (int s : kEndingSignals) ::sigaction(s, &sa, &previous[i++]);
  sa.sa_handler = onFaultSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int s : kFaultSignals) ::sigaction(s, &sa, &previous[i++]);
  sa.sa_handler = onResize;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, &previous[i++]);
}

void removeHandlers(const PreviousHandlers& previous) {
  size_t i = 0;
  for (int s : kEndingSignals) ::sigaction(s, &previous[i++], nullptr);
  for (int s : kFaultSignals) ::sigaction(s, &previous[i++], nullptr);
  ::sigaction(SIGWINCH, &previous[i++], nullptr);
}

int openWakePipe() {
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  gWakeWrite = wake[1];
  return wake[0];
}

void closeWakePipe(int readEnd) {
  if (gWakeWrite >= 0) ::close(gWakeWrite);
  gWakeWrite = -1;
  if (readEnd >= 0) ::close(readEnd);
}

bool takeResized() {
  bool was = gResized != 0;
  gResized = 0;
  return was;
}

}  // namespace rw::machine::terminal
