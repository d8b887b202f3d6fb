// The PC the programs believe they run on: text screen, keyboard, mouse
// driver, speaker, timer and date, and the hand-over to another program.
// One Machine per program run; everything below the programs reaches the
// outside world through it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "machine/backend.h"
#include "machine/dosfs.h"
#include "machine/keys.h"
#include "machine/screen.h"

namespace rw::machine {

// Ends the program from deep inside a screen (Ctrl-C, a terminal that went
// away, a scripted run whose keys ran out); the program's main catches it,
// lets destructors close files, and returns `code`.
struct ProgramExit {
  int code = 0;
};

struct Date {
  int year = 1993;
  int month = 1;
  int day = 1;
};

class Machine;

// The mouse driver: a position in its units (640 x 200 on the text screen,
// 8 units a cell) and the buttons.  Terminal reports move the position by
// the cells the pointer travelled, so programs that park the pointer at a
// reference point and watch it drift see the movement they expect.
class Mouse {
 public:
  // Driver reset: true when a mouse is present.  From then on the terminal
  // reports the mouse.
  bool reset();
  // The program wants no mouse (its option says so): the terminal stops
  // reporting it, so that text on it can be selected again, until the next
  // reset().
  void off();
  bool present() const { return present_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int buttons() const { return buttons_; }
  void setPosition(int x, int y);

  // Fed by the machine from back-end reports; cells off the screen count
  // as its nearest edge.
  void report(int row, int col, int buttons);

 private:
  Backend* backend_ = nullptr;  // told when reports are wanted; set by the Machine
  bool present_ = false;
  bool available_ = true;
  int x_ = 320, y_ = 96;
  int buttons_ = 0;
  int lastRow_ = 0, lastCol_ = 0;  // cell of the previous report, 0 = none yet
  friend class Machine;
};

class Machine {
 public:
  // The DOS drives and printer ports come from the environment unless given.
  explicit Machine(std::unique_ptr<Backend> backend);
  Machine(std::unique_ptr<Backend> backend, DosFileSystem dos);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  TextScreen& screen() { return screen_; }
  Backend& backend() { return *backend_; }
  Mouse& mouse() { return mouse_; }
  DosFileSystem& dos() { return dos_; }

  // BIOS video mode: 7 on a monochrome display, 3 on colour.
  int videoMode() const;

  // Shows the screen now if it changed since it was last shown.
  void refresh();

  // --- keyboard ---
  // As INKEY$: "" when no key waits, else one byte or chr(0) + scan code.
  // An empty poll sleeps briefly on the input, so a polling loop never spins.
  std::string inkey();
  // Waits for the next key.
  Key waitKey();
  // True when a key is waiting, without taking it.
  bool keyWaiting();
  // Puts a key back at the front of the queue (for readers that peek).
  void unreadKey(const Key& key) { keys_.push_front(key); }

  // --- pictures ---
  // Shows a picture full screen (the PC's graphics mode); false when the
  // display cannot.  endPicture() brings the text screen back as it was.
  bool showPicture(const Picture& p);
  void endPicture();

  // --- speaker ---
  void beep();
  // Frequencies below 37 Hz are silent, as the speaker statement ignores them.
  void tone(int frequency, int ticks);

  // --- clock ---
  // Timer ticks since midnight, about 18.2 a second.
  uint32_t ticks();
  // Seconds since midnight as BASIC's TIMER gives them.
  double timer();
  void waitSeconds(int seconds);
  // Waits up to `seconds`, ending early when a key is pressed (the key is
  // left waiting); returns true when a key ended it.
  bool waitSecondsOrKey(int seconds);
  void waitMillis(uint64_t ms);
  // Today's date: ROOTWISE_TODAY (YYYYMMDD) when set, else the host's date.
  Date today() const;
  void setToday(Date d) { fixedToday_ = d; hasFixedToday_ = true; }

  // --- program hand-over ---
  // Ends this program and runs `program` ("RWDESC5.EXE" or "RWDESC5"),
  // looked for in the working folder, then beside the running executable.
  // Returns false, with the terminal still ours, when no such program
  // exists; a program found but impossible to start ends this one
  // (ProgramExit) after saying why.
  bool handOver(const std::string& program);
  // Where handOver would find `program`, or "" when nowhere.
  static std::string findProgram(const std::string& program);

 private:
  // Takes events from the back end into the key queue and mouse state;
  // waits at most `timeoutMs` for the first.
  void pump(int timeoutMs);

  std::unique_ptr<Backend> backend_;
  DosFileSystem dos_;
  TextScreen screen_;
  Mouse mouse_;
  std::deque<Key> keys_;
  uint64_t presented_ = UINT64_MAX;
  Date fixedToday_;
  bool hasFixedToday_ = false;
};

// Builds the back end the environment asks for: ROOTWISE_SCRIPT (keys) or
// ROOTWISE_BACKEND=scripted selects the scripted one (ROOTWISE_SCREEN_DUMP
// names its dump file, ROOTWISE_MONO=1 makes it monochrome); otherwise the
// terminal.
std::unique_ptr<Backend> makeBackendFromEnvironment();

}  // namespace rw::machine
