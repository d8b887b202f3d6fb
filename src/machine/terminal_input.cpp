// Keys and mouse reports from the terminal: the bytes it sends are read
// without blocking the screen, decoded into PC keys (with terminfo's own
// key strings added to the decoder's table), and mouse cells translated
// from the window to the screen.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "machine/terminal_internal.h"

namespace rw::machine {

int escDelayFrom(const char* value) {
  if (value == nullptr || *value == 0) return terminal::kDefaultEscDelayMs;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != 0 || v < 0 || v > 2000) return terminal::kDefaultEscDelayMs;
  return static_cast<int>(v);
}

namespace terminal {

void TerminalBackend::addTerminfoKeys() {
  struct Cap {
    const char* name;
    Key key;
  };
  static const Cap caps[] = {
      {"kf1", Key::extended(scan::kF1)},   {"kf2", Key::extended(scan::kF2)},
      {"kf3", Key::extended(scan::kF3)},   {"kf4", Key::extended(scan::kF4)},
      {"kf5", Key::extended(scan::kF5)},   {"kf6", Key::extended(scan::kF6)},
      {"kf7", Key::extended(scan::kF7)},   {"kf8", Key::extended(scan::kF8)},
      {"kf9", Key::extended(scan::kF9)},   {"kf10", Key::extended(scan::kF10)},
      {"kf11", Key::extended(133)},        {"kf12", Key::extended(134)},
      {"kcuu1", Key::extended(scan::kUp)}, {"kcud1", Key::extended(scan::kDown)},
      {"kcub1", Key::extended(scan::kLeft)}, {"kcuf1", Key::extended(scan::kRight)},
      {"khome", Key::extended(scan::kHome)}, {"kend", Key::extended(scan::kEnd)},
      {"kpp", Key::extended(scan::kPgUp)}, {"knp", Key::extended(scan::kPgDn)},
      {"kich1", Key::extended(scan::kIns)}, {"kdch1", Key::extended(scan::kDel)},
      {"kcbt", Key::extended(scan::kShiftTab)}, {"kent", Key::character(ascii::kEnter)},
  };
  // kf13 and up are left to the built-in table: terminfo calls them
  // Shift-F1 and so on, which holds for xterm but not for rxvt or the console.
  for (const Cap& c : caps) {
    std::string seq = terminfoString(c.name);
    if (!seq.empty()) decoder_.addSequence(seq, c.key);
  }
}

void TerminalBackend::setMouseTracking(bool on) {
  mouseWanted_ = on;
  bool track = on && options_.mouse && !restored_ && !hungUp_;
  if (track == mouseTracking_) return;
  ::mousemask(track ? ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION : 0, nullptr);
  ::doupdate();  // sends the mode change now, not with the next screen change
  mouseTracking_ = track;
}

// The mouse report's cell, from the window's to the screen's: the screen
// may sit centred in a larger window, and a report beside it counts as its
// nearest edge.
InputEvent TerminalBackend::placeMouse(InputEvent e) const {
  const ScreenPlace at = screenPlace(rows_, cols_);
  e.mouseRow = std::clamp(e.mouseRow - at.top, 1, TextScreen::kRows);
  e.mouseCol = std::clamp(e.mouseCol - at.left, 1, TextScreen::kCols);
  return e;
}

// Waits up to waitMs (-1: no limit) for bytes from the terminal or a
// resize, and takes what has arrived.
void TerminalBackend::readInput(int waitMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int n = ::poll(fds, wakeRead_ >= 0 ? 2 : 1, waitMs);
  if (n <= 0) return;  // timeout, or a signal (EINTR): the caller looks again
  if (wakeRead_ >= 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (::read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buf[4096];
    ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got > 0) {
      pending_.append(buf, static_cast<size_t>(got));
      lastByteAt_ = steadyMillis();
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      hungUp_ = true;  // end of file or EIO: the terminal has gone
    }
  }
}

// What a decoded event gives the program.  While the window is too small
// the user sees only the notice, so keys and clicks would act unseen
// (opening a page, leaving the program): they are dropped, all but Ctrl-C.
std::optional<InputEvent> TerminalBackend::takeEvent(const Decoded& d) {
  if (d.status != Decoded::Status::kEvent) {
    if (d.beep && !tooSmall_) beep();
    return std::nullopt;
  }
  if (tooSmall_ && d.event.kind != InputEvent::Kind::kInterrupt) return std::nullopt;
  if (d.event.kind == InputEvent::Kind::kMouse) return placeMouse(d.event);
  return d.event;
}

std::optional<InputEvent> TerminalBackend::waitInput(int timeoutMs) {
  const uint64_t start = steadyMillis();
  const bool forever = timeoutMs < 0;
  for (;;) {
    if (hungUp_ || restored_) {
      InputEvent e;
      e.kind = InputEvent::Kind::kHangup;
      return e;
    }
    if (checkResize()) draw();
    int escWait = -1;
    while (!pending_.empty()) {
      uint64_t now = steadyMillis();
      bool moreMayCome = now - lastByteAt_ < static_cast<uint64_t>(escDelayMs_);
      Decoded d = decoder_.decode(pending_, moreMayCome);
      if (d.status == Decoded::Status::kNeedMore) {
        escWait = static_cast<int>(static_cast<uint64_t>(escDelayMs_) - (now - lastByteAt_));
        break;
      }
      pending_.erase(0, std::max<size_t>(1, d.consumed));
      if (auto e = takeEvent(d)) return e;
    }
    uint64_t elapsed = steadyMillis() - start;
    if (!forever && elapsed >= static_cast<uint64_t>(timeoutMs)) {
      // A last look without waiting, so that a poll with no time still sees keys.
      if (timeoutMs == 0 && pending_.empty()) {
        readInput(0);
        if (!pending_.empty() || hungUp_) continue;
      }
      return std::nullopt;
    }
    int wait = forever ? -1 : static_cast<int>(static_cast<uint64_t>(timeoutMs) - elapsed);
    if (escWait >= 0) wait = wait < 0 ? escWait : std::min(wait, escWait);
    readInput(wait);
  }
}

}  // namespace terminal
}  // namespace rw::machine
