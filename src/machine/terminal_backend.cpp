#include "machine/terminal_backend.h"

// Curses' function-like macros (erase, move, clear ...) would clash with
// ordinary member calls; the real functions are all we use.
#define NCURSES_NOMACROS 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <thread>

#include "machine/cp437.h"
#include "machine/keydecode.h"

namespace rw::machine {
namespace {

constexpr int kDefaultEscDelayMs = 25;
constexpr double kTicksPerSecond = 18.2;

// --- What the signal handlers need -----------------------------------------
//
// Signals reach the whole process, so this one piece of state is global.  It
// is filled in while the terminal is ours and only read by the handlers,
// which may use nothing but write(2), tcsetattr(3) and _exit(2).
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

constexpr std::array<int, 3> kEndingSignals = {SIGHUP, SIGINT, SIGTERM};
constexpr std::array<int, 5> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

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

class TerminalBackend;
TerminalBackend* gActive = nullptr;
std::terminate_handler gPreviousTerminate = nullptr;

// --- Drawing helpers ----------------------------------------------------------

// Directions a box-drawing character joins (up, down, left, right), for
// terminals whose locale cannot show the Unicode form; 0xB3..0xDA.
constexpr uint8_t U = 1, D = 2, L = 4, R = 8;
constexpr std::array<uint8_t, 40> kBoxJoins = {
    U | D,     U | D | L, U | D | L, U | D | L, D | L,     D | L,     U | D | L, U | D,
    D | L,     U | L,     U | L,     U | L,     D | L,     U | R,     U | L | R, D | L | R,
    U | D | R, L | R,     U | D | L | R, U | D | R, U | D | R, U | R,  D | R,     U | L | R,
    D | L | R, U | D | R, L | R,     U | D | L | R, U | L | R, U | L | R, D | L | R, D | L | R,
    U | R,     U | R,     D | R,     D | R,     U | D | L | R, U | D | L | R, U | L,  D | R};

// Plain letters for the rest of the upper half where the locale lacks them.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 0x80..0xAF
    "###"                                               // 0xB0..0xB2 (shades)
    "                                        "          // 0xB3..0xDA (box: by joins)
    "#####"                                             // 0xDB..0xDF (blocks)
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";                 // 0xE0..0xFF
static_assert(kAsciiHigh.size() == 128);

constexpr std::string_view kAsciiLow = " @@vvvv*oOo??;;*><|!PS_|^v><L-^v";  // 0x00..0x1F
static_assert(kAsciiLow.size() == 32);

const cchar_t* boxGlyph(uint8_t joins) {
  switch (joins) {
    case U | D: return WACS_VLINE;
    case L | R: return WACS_HLINE;
    case D | R: return WACS_ULCORNER;
    case D | L: return WACS_URCORNER;
    case U | R: return WACS_LLCORNER;
    case U | L: return WACS_LRCORNER;
    case U | D | L: return WACS_RTEE;
    case U | D | R: return WACS_LTEE;
    case U | L | R: return WACS_BTEE;
    case D | L | R: return WACS_TTEE;
    default: return WACS_PLUS;
  }
}

// How a cp437 byte is put on this terminal: its Unicode glyph when the
// locale can show it in one column, else an alternate-charset line or a
// plain look-alike.
struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;
};

Glyph fromCchar(const cchar_t* c) {
  Glyph g;
  wchar_t text[CCHARW_MAX + 1] = {};
  attr_t attrs = 0;
  short pair = 0;
  if (c && getcchar(c, text, &attrs, &pair, nullptr) != ERR && text[0] != 0) {
    g.ch = text[0];
    g.attrs = attrs & A_ALTCHARSET;
  }
  return g;
}

Glyph glyphFor(uint8_t byte) {
  if (byte == 0) return Glyph{L' ', A_NORMAL};
  auto cp = static_cast<wchar_t>(cp437ToUnicode(byte));
  if (::wcwidth(cp) == 1) return Glyph{cp, A_NORMAL};
  if (byte >= 0xB3 && byte <= 0xDA) return fromCchar(boxGlyph(kBoxJoins[byte - 0xB3]));
  if (byte >= 0xB0 && byte <= 0xB2) return fromCchar(WACS_CKBOARD);
  if (byte >= 0xDB && byte <= 0xDF) return fromCchar(WACS_BLOCK);
  if (byte < 32) return Glyph{static_cast<wchar_t>(kAsciiLow[byte]), A_NORMAL};
  if (byte < 128) return Glyph{static_cast<wchar_t>(byte == 127 ? '^' : byte), A_NORMAL};
  return Glyph{static_cast<wchar_t>(kAsciiHigh[byte - 128]), A_NORMAL};
}

std::string terminfoString(const char* name) {
  char* s = ::tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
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

uint64_t steadyMillis() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// --- The back end ------------------------------------------------------------

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(const TerminalOptions& options);
  ~TerminalBackend() override;

  void present(const TextScreen& screen) override;
  std::optional<InputEvent> waitInput(int timeoutMs) override;
  void beep() override;
  void tone(int frequency, int ticks) override;
  uint64_t nowMillis() override { return steadyMillis(); }
  void sleepMillis(uint64_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  bool monochrome() const override { return colours_ == 0; }
  void restore() override;

 private:
  void openTerminal();
  void setUpColours();
  void addTerminfoKeys();
  void installHandlers();
  void removeHandlers();
  [[noreturn]] void giveUp(const std::string& why);
  void closeFiles();
  void buildEmergencyBytes();
  bool checkResize();
  void draw();
  void drawSizeMessage();
  void readInput(int waitMs);
  InputEvent placeMouse(InputEvent e) const;

  TerminalOptions options_;
  int escDelayMs_ = kDefaultEscDelayMs;
  int fd_ = -1;             // the terminal, read and written
  bool ownFd_ = false;      // opened /dev/tty ourselves
  FILE* file_ = nullptr;    // the same, for newterm
  SCREEN* term_ = nullptr;
  bool restored_ = false;
  bool hungUp_ = false;
  int colours_ = 0;         // 16, 8 or 0
  int rows_ = 0, cols_ = 0;
  bool tooSmall_ = false;
  bool force_ = true;       // redraw everything at the next present
  TextScreen last_;         // what was last presented, to redraw after a resize
  const TextScreen* lastSource_ = nullptr;
  uint64_t lastGeneration_ = 0;
  std::array<Glyph, 256> glyphs_{};
  KeyDecoder decoder_;
  std::string pending_;     // bytes read but not yet decoded
  uint64_t lastByteAt_ = 0;
  int wakeRead_ = -1;
  bool handlersInstalled_ = false;
  std::array<struct sigaction, kEndingSignals.size() + kFaultSignals.size() + 1> previous_{};
};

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
  if (::tcgetattr(fd_, &gEmergency.saved) != 0) giveUp("Rootwise could not read the terminal's settings.");
  // Until terminfo is loaded a signal can at least put the line settings back.
  gEmergency.fd = fd_;
  gEmergency.length = 0;
  gEmergency.armed = 1;

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = wake[0];
    gWakeWrite = wake[1];
  }
  // Handlers first: ncurses then leaves these signals to us.
  installHandlers();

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
  if (options_.mouse) ::mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  rows_ = LINES;
  cols_ = COLS;
  tooSmall_ = rows_ < TextScreen::kRows || cols_ < TextScreen::kCols;
  buildEmergencyBytes();
  ::erase();
  if (tooSmall_) drawSizeMessage();
  ::refresh();
}

void TerminalBackend::giveUp(const std::string& why) {
  gEmergency.armed = 0;
  if (term_) {
    ::endwin();
    ::delscreen(term_);
    term_ = nullptr;
    ::tcsetattr(fd_, TCSADRAIN, &gEmergency.saved);
  }
  if (handlersInstalled_) removeHandlers();
  closeFiles();
  throw TerminalError(why);
}

void TerminalBackend::closeFiles() {
  if (gWakeWrite >= 0) ::close(gWakeWrite);
  gWakeWrite = -1;
  if (wakeRead_ >= 0) ::close(wakeRead_);
  wakeRead_ = -1;
  if (ownFd_) {
    if (file_) ::fclose(file_);
    ::close(fd_);
    ownFd_ = false;
  }
  file_ = nullptr;
  fd_ = -1;
}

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

void TerminalBackend::installHandlers() {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  for (int s : kEndingSignals) sigaddset(&sa.sa_mask, s);
  size_t i = 0;
  sa.sa_handler = onEndingSignal;
  for (int s : kEndingSignals) ::sigaction(s, &sa, &previous_[i++]);
  sa.sa_handler = onFaultSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int s : kFaultSignals) ::sigaction(s, &sa, &previous_[i++]);
  sa.sa_handler = onResize;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, &previous_[i++]);
  handlersInstalled_ = true;
}

void TerminalBackend::removeHandlers() {
  size_t i = 0;
  for (int s : kEndingSignals) ::sigaction(s, &previous_[i++], nullptr);
  for (int s : kFaultSignals) ::sigaction(s, &previous_[i++], nullptr);
  ::sigaction(SIGWINCH, &previous_[i++], nullptr);
  handlersInstalled_ = false;
}

// What endwin() would send, ready for a signal handler that may not call it.
void TerminalBackend::buildEmergencyBytes() {
  std::string out;
  if (options_.mouse && !terminfoString("kmous").empty()) {
    // ncurses turns xterm mouse reports on with terminfo's XM, or with its
    // own default when the description has none.
    std::string xm = terminfoString("XM");
    if (xm.empty()) xm = "\033[?1000%?%p1%{1}%=%th%el%;";
    if (char* off = ::tiparm(xm.c_str(), 0)) out += off;
  }
  out += terminfoString("sgr0");
  out += terminfoString("op");
  std::string cup = terminfoString("cup");
  if (!cup.empty())
    if (char* s = ::tiparm(cup.c_str(), std::max(0, rows_ - 1), 0)) out += s;
  out += terminfoString("cnorm");
  out += terminfoString("rmcup");
  sigset_t block, old;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  ::sigprocmask(SIG_BLOCK, &block, &old);
  gEmergency.fd = fd_;
  gEmergency.length = std::min(out.size(), gEmergency.bytes.size());
  std::memcpy(gEmergency.bytes.data(), out.data(), gEmergency.length);
  gEmergency.armed = 1;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

TerminalBackend::~TerminalBackend() {
  restore();
  if (term_) ::delscreen(term_);
  if (handlersInstalled_) removeHandlers();
  closeFiles();
  if (gActive == this) gActive = nullptr;
}

void TerminalBackend::restore() {
  if (restored_) return;
  restored_ = true;
  gEmergency.armed = 0;
  if (options_.mouse) ::mousemask(0, nullptr);
  ::curs_set(1);
  ::endwin();
  ::tcsetattr(fd_, TCSADRAIN, &gEmergency.saved);
}

bool TerminalBackend::checkResize() {
  gResized = 0;
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  if (ws.ws_row == rows_ && ws.ws_col == cols_) return false;
  rows_ = ws.ws_row;
  cols_ = ws.ws_col;
  ::resizeterm(rows_, cols_);
  tooSmall_ = rows_ < TextScreen::kRows || cols_ < TextScreen::kCols;
  buildEmergencyBytes();
  force_ = true;
  ::clearok(curscr, TRUE);
  return true;
}

void TerminalBackend::present(const TextScreen& screen) {
  if (restored_ || hungUp_) return;
  checkResize();
  bool changed = force_ || &screen != lastSource_ || screen.generation() != lastGeneration_;
  if (!changed) return;
  last_ = screen;
  lastSource_ = &screen;
  lastGeneration_ = screen.generation();
  draw();
}

void TerminalBackend::draw() {
  force_ = false;
  if (tooSmall_) {
    drawSizeMessage();
    return;
  }
  cchar_t cc;
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      Cell cell = last_.cell(r, c);
      TerminalLook look = terminalLook(cell.attr, colours_);
      attr_t a = A_NORMAL;
      if (look.bold) a |= A_BOLD;
      if (look.blink) a |= A_BLINK;
      if (look.reverse) a |= A_REVERSE;
      if (look.underline) a |= A_UNDERLINE;
      Glyph g = look.blank ? Glyph{L' ', A_NORMAL} : glyphs_[cell.ch];
      wchar_t text[2] = {g.ch, 0};
      ::setcchar(&cc, text, a | g.attrs, static_cast<short>(look.pair), nullptr);
      ::mvwadd_wch(stdscr, r - 1, c - 1, &cc);  // the bottom-right cell reports ERR yet is drawn
    }
  }
  // Beyond the PC's screen: the border (overscan) colour, as the adapter showed it.
  if (rows_ > TextScreen::kRows || cols_ > TextScreen::kCols) {
    TerminalLook look = terminalLook(static_cast<uint8_t>((last_.border() & 7) << 4 | 7), colours_);
    wchar_t blank[2] = {L' ', 0};
    ::setcchar(&cc, blank, look.reverse ? A_REVERSE : A_NORMAL, static_cast<short>(look.pair), nullptr);
    for (int r = 0; r < rows_; ++r)
      for (int c = (r < TextScreen::kRows ? TextScreen::kCols : 0); c < cols_; ++c) ::mvwadd_wch(stdscr, r, c, &cc);
  }
  int row = last_.cursorRow(), col = last_.cursorCol();
  bool onScreen = row >= 1 && row <= TextScreen::kRows && col >= 1 && col <= TextScreen::kCols;
  if (last_.cursorVisible() && onScreen) {
    ::wmove(stdscr, row - 1, col - 1);
    ::curs_set(last_.cursorStart() == 0 ? 2 : 1);
  } else {
    ::curs_set(0);
  }
  ::wrefresh(stdscr);
}

void TerminalBackend::drawSizeMessage() {
  ::werase(stdscr);
  ::wattrset(stdscr, A_NORMAL);
  auto lines = sizeMessageLines(cols_, rows_);
  int top = std::max(0, (rows_ - static_cast<int>(lines.size())) / 2);
  for (size_t i = 0; i < lines.size() && top + static_cast<int>(i) < rows_; ++i) {
    int left = std::max(0, (cols_ - static_cast<int>(lines[i].size())) / 2);
    ::mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), cols_ - left);
  }
  ::curs_set(0);
  ::wrefresh(stdscr);
}

InputEvent TerminalBackend::placeMouse(InputEvent e) const {
  e.mouseRow = std::clamp(e.mouseRow, 1, TextScreen::kRows);
  e.mouseCol = std::clamp(e.mouseCol, 1, TextScreen::kCols);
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
      if (d.status == Decoded::Status::kEvent) {
        if (d.event.kind == InputEvent::Kind::kMouse) return placeMouse(d.event);
        return d.event;
      }
      if (d.beep) beep();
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

void restoreActiveTerminal() {
  if (gActive) gActive->restore();
}

[[noreturn]] void onTerminate() {
  restoreActiveTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

}  // namespace

int escDelayFrom(const char* value) {
  if (value == nullptr || *value == 0) return kDefaultEscDelayMs;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(value, &end, 10);
  if (errno != 0 || end == value || *end != 0 || v < 0 || v > 2000) return kDefaultEscDelayMs;
  return static_cast<int>(v);
}

int cursesColour(int pc) {
  static constexpr std::array<int, 8> kSwap = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kSwap[pc & 7] + (pc & 8);
}

TerminalLook terminalLook(uint8_t attribute, int colours) {
  TerminalLook look;
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  if (colours >= 16) {
    // Pair 0 cannot be redefined; light grey on black, the commonest
    // attribute, is what it already shows.
    look.pair = bg * 16 + (fg ^ 7);
    look.fg = cursesColour(fg);
    look.bg = cursesColour(bg);
    return look;
  }
  if (colours >= 8) {
    look.pair = bg * 8 + ((fg & 7) ^ 7);
    look.fg = cursesColour(fg & 7);
    look.bg = cursesColour(bg);
    look.bold = (fg & 8) != 0;
    return look;
  }
  // No colour: the monochrome adapter's reading of the attribute (7 normal,
  // 0x70 reverse, 1 underline, bright bold, 0 hidden), widened to colour
  // attributes by lightness: dark text on a lighter background is reverse.
  static constexpr std::array<int, 8> kLightness = {0, 1, 4, 5, 2, 3, 6, 7};
  look.fg = COLOR_WHITE;
  look.bg = COLOR_BLACK;
  bool bright = (fg & 8) != 0;
  look.bold = bright;
  look.reverse = bg != 0 && kLightness[bg] >= kLightness[fg & 7];
  look.underline = bg == 0 && (fg & 7) == 1;
  look.blank = (fg & 7) == bg && !bright;
  return look;
}

std::vector<std::string> sizeMessageLines(int cols, int rows) {
  std::string text = "Rootwise needs a window of at least " + std::to_string(TextScreen::kCols) + " x " +
                     std::to_string(TextScreen::kRows) + " characters. This one is " + std::to_string(cols) +
                     " x " + std::to_string(rows) + ". Please enlarge it.";
  size_t width = static_cast<size_t>(std::max(1, cols - 2));
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = text.find(' ', pos);
    if (next == std::string::npos) next = text.size();
    std::string word = text.substr(pos, next - pos);
    pos = next + 1;
    while (word.size() > width) {  // a word wider than the window is cut
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (line.empty()) line = word;
    else if (line.size() + 1 + word.size() <= width) line += " " + word;
    else lines.push_back(line), line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::unique_ptr<Backend> makeTerminalBackend(const TerminalOptions& options) {
  if (gActive) throw TerminalError("The terminal is already in use by this program.");
  static bool hooksInstalled = false;
  if (!hooksInstalled) {
    hooksInstalled = true;
    std::atexit(restoreActiveTerminal);
    gPreviousTerminate = std::set_terminate(onTerminate);
  }
  return std::make_unique<TerminalBackend>(options);
}

}  // namespace rw::machine
