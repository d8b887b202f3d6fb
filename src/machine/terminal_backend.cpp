// The terminal back end's life: taking the terminal over (raw keys, the
// alternate screen, colours, the locale for glyphs, terminfo's strings)
// and giving it back as it was on every way out, and the speaker.
//
// Sections: the hooks for abnormal endings; taking over; colours;
// what a signal handler writes; giving back; the speaker.
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "machine/terminal_internal.h"

namespace rw::machine {
namespace terminal {
namespace {

constexpr double kTicksPerSecond = 18.2;

// --- Abnormal endings ----------------------------------------------------------

TerminalBackend* gActive = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

void restoreActiveTerminal() {
  if (gActive) gActive->restore();
}

[[noreturn]] void onTerminate() {
  restoreActiveTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

bool localeIsUtf8() {
  const char* cs = ::nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// The character type only: numbers and dates printed elsewhere must not
// change with the user's locale.
void chooseLocale() {
  ::setlocale(LC_CTYPE, "");
  if (localeIsUtf8()) return;
  auto unset = [](const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr || *v == 0 || std::strcmp(v, "C") == 0 || std::strcmp(v, "POSIX") == 0;
  };
  // Nothing chosen at all: today's terminals speak UTF-8.
  if (unset("LC_ALL") && unset("LC_CTYPE") && unset("LANG")) {
    if (!::setlocale(LC_CTYPE, "C.UTF-8")) ::setlocale(LC_CTYPE, "");
  }
}

}  // namespace

std::string terminfoString(const char* name) {
  char* s = ::tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

uint64_t steadyMillis() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// --- Taking over -----------------------------------------------------------------

TerminalBackend::TerminalBackend(const TerminalOptions& options) : options_(options) {
  escDelayMs_ = options.escDelayMs ? std::clamp(*options.escDelayMs, 0, 2000)
                                   : escDelayFrom(std::getenv("ROOTWISE_ESC_DELAY"));
  openTerminal();
}

void TerminalBackend::openTerminal() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    fd_ = STDIN_FILENO;
    file_ = stdout;
  } else {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw TerminalError("Rootwise needs a terminal to run in, and none was found.");
    ownFd_ = true;
    int second = ::dup(fd_);
    file_ = second >= 0 ? ::fdopen(second, "r+") : nullptr;
    if (!file_) {
      if (second >= 0) ::close(second);
      giveUp("Rootwise could not open the terminal.");
    }
  }
  termios saved{};
  if (::tcgetattr(fd_, &saved) != 0) giveUp("Rootwise could not read the terminal's settings.");
  // Until terminfo is loaded a signal can at least put the line settings back.
  armEmergencyRestore(fd_, saved);
  wakeRead_ = openWakePipe();
  // Handlers first: ncurses then leaves these signals to us.
  installHandlers(previous_);
  handlersInstalled_ = true;

  chooseLocale();
  ::use_tioctl(TRUE);  // the window's real size, not a stale LINES/COLUMNS
  term_ = ::newterm(nullptr, file_, file_ == stdout ? stdin : file_);
  const char* type = std::getenv("TERM");
  std::string unusable = std::string("Rootwise cannot use this terminal (TERM=") + (type ? type : "") +
                         "). Run it in a full-screen terminal such as xterm, or correct the TERM setting.";
  if (!term_) giveUp(unusable);
  ::set_term(term_);
  // A printing or "dumb" terminal cannot show a screen.
  if (terminfoString("cup").empty()) giveUp(unusable);
  gActive = this;
  ::raw();
  ::noecho();
  ::nonl();
  ::keypad(stdscr, FALSE);
  ::meta(stdscr, TRUE);
  ::typeahead(-1);  // a waiting key must not hold back a screen update
  ::scrollok(stdscr, FALSE);
  ::leaveok(stdscr, FALSE);
  setUpColours();
  for (int b = 0; b < 256; ++b) glyphs_[b] = glyphFor(static_cast<uint8_t>(b));
  addTerminfoKeys();
  // Cursor styles: terminfo's Ss and Se where it has them, else the common
  // sequence where the terminal is known to take it.
  std::string ss = terminfoString("Ss");
  if (understandsCursorStyles(type, !ss.empty(), std::getenv("TMUX") != nullptr)) {
    cursorStyles_ = ss.empty() ? "\033[%p1%d q" : ss;
    cursorReset_ = terminfoString("Se");
    if (cursorReset_.empty()) cursorReset_ = "\033[0 q";
  }
  pictureMode_ = pictureModeFor(environ);
  // Mouse reports only once the program asks for them (a mouse driver reset).
  rows_ = LINES;
  cols_ = COLS;
  tooSmall_ = rows_ < TextScreen::kRows || cols_ < TextScreen::kCols;
  buildEmergencyBytes();
  ::erase();
  if (tooSmall_) drawSizeMessage();
  ::refresh();
}

void TerminalBackend::giveUp(const std::string& why) {
  disarmEmergencyRestore();
  if (term_) {
    ::endwin();
    ::delscreen(term_);
    term_ = nullptr;
    ::tcsetattr(fd_, TCSADRAIN, &savedLineSettings());
  }
  if (handlersInstalled_) removeHandlers(previous_);
  handlersInstalled_ = false;
  closeFiles();
  throw TerminalError(why);
}

void TerminalBackend::closeFiles() {
  closeWakePipe(wakeRead_);
  wakeRead_ = -1;
  if (ownFd_) {
    if (file_) ::fclose(file_);
    ::close(fd_);
    ownFd_ = false;
  }
  file_ = nullptr;
  fd_ = -1;
}

// --- Colours ---------------------------------------------------------------------

void TerminalBackend::setUpColours() {
  if (!::has_colors() || ::start_color() == ERR) {
    colours_ = 0;
    return;
  }
  if (COLORS >= 16 && COLOR_PAIRS >= 128) colours_ = 16;
  else if (COLOR_PAIRS >= 64) colours_ = 8;
  else {
    colours_ = 0;
    return;
  }
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < colours_; ++fg) {
      TerminalLook look = terminalLook(static_cast<uint8_t>(bg << 4 | fg), colours_);
      if (look.pair != 0) ::init_pair(static_cast<short>(look.pair), static_cast<short>(look.fg),
                                      static_cast<short>(look.bg));
    }
}

// --- What a signal handler writes --------------------------------------------------

// What endwin() and restore() would send, ready for a signal handler that
// may not call them.
void TerminalBackend::buildEmergencyBytes() {
  std::string out;
  if (options_.mouse && !terminfoString("kmous").empty()) {
    // ncurses turns xterm mouse reports on with terminfo's XM, or with its
    // own default when the description has none.
    std::string xm = terminfoString("XM");
    if (xm.empty()) xm = "\033[?1000%?%p1%{1}%=%th%el%;";
    if (char* off = ::tiparm(xm.c_str(), 0)) out += off;
  }
  out += cursorReset_;
  out += terminfoString("sgr0");
  out += terminfoString("op");
  std::string cup = terminfoString("cup");
  if (!cup.empty())
    if (char* s = ::tiparm(cup.c_str(), std::max(0, rows_ - 1), 0)) out += s;
  out += terminfoString("cnorm");
  out += terminfoString("rmcup");
  setEmergencyBytes(fd_, out);
}

// Bytes curses does not know of (the cursor style), after what it has
// already sent.
void TerminalBackend::writeRaw(const std::string& bytes) {
  if (!file_) return;
  std::fflush(file_);
  int out = ::fileno(file_);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// --- Giving back ---------------------------------------------------------------------

TerminalBackend::~TerminalBackend() {
  restore();
  if (term_) ::delscreen(term_);
  if (handlersInstalled_) removeHandlers(previous_);
  closeFiles();
  if (gActive == this) gActive = nullptr;
}

void TerminalBackend::restore() {
  if (restored_) return;
  restored_ = true;
  disarmEmergencyRestore();
  if (mouseTracking_) ::mousemask(0, nullptr);
  mouseTracking_ = false;
  if (shownStyle_ >= 0) writeRaw(cursorReset_);
  ::curs_set(1);
  ::endwin();
  ::tcsetattr(fd_, TCSADRAIN, &savedLineSettings());
}

// --- The speaker ---------------------------------------------------------------------

void TerminalBackend::sleepMillis(uint64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void TerminalBackend::beep() {
  if (restored_ || hungUp_) return;
  ::beep();
}

void TerminalBackend::tone(int frequency, int ticks) {
  if (frequency < 37 || ticks <= 0) return;
  // Above hearing the PC speaker was silent; programs used that as a pause.
  if (frequency <= 20000) beep();
  sleepMillis(static_cast<uint64_t>(ticks * 1000.0 / kTicksPerSecond + 0.5));
}

}  // namespace terminal

std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions& options) {
  if (terminal::gActive) throw TerminalError("The terminal is already in use by this program.");
  static bool hooksInstalled = false;
  if (!hooksInstalled) {
    hooksInstalled = true;
    std::atexit(terminal::restoreActiveTerminal);
    terminal::gPreviousTerminate = std::set_terminate(terminal::onTerminate);
  }
  return std::make_unique<terminal::TerminalBackend>(options);
}

}  // namespace rw::machine
