// What a back end gives the machine layer: a place to show the text screen,
// a source of keys and mouse reports, a speaker and a clock.  The terminal
// back end talks to a real terminal; the scripted one plays keys from a
// script in virtual time for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/keys.h"
#include "machine/picture.h"
#include "machine/screen.h"

namespace rw::machine {

struct InputEvent {
  enum class Kind {
    kKey,        // a key press
    kMouse,      // the mouse moved or a button changed
    kHangup,     // the terminal went away: end the program now
    kInterrupt,  // Ctrl-C / Ctrl-Break: end the program now
  };
  Kind kind = Kind::kKey;
  Key key;
  // Mouse reports: the text cell under the pointer (1-based) and the buttons
  // held (bit 0 left, bit 1 right, bit 2 middle).
  int mouseRow = 0;
  int mouseCol = 0;
  int buttons = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows the screen as it stands (a no-op when nothing changed is fine).
  virtual void present(const TextScreen& screen) = 0;

  // Waits at most `timeoutMs` for the next input event.  Must sleep, not
  // spin, while nothing arrives.  The scripted back end advances its virtual
  // clock instead of sleeping.
  virtual std::optional<InputEvent> waitInput(int timeoutMs) = 0;

  virtual void beep() = 0;
  // A tone of `frequency` Hz lasting `ticks` timer ticks (18.2 a second).
  virtual void tone(int frequency, int ticks) = 0;

  // Milliseconds on this back end's clock, and a pause on it.
  virtual uint64_t nowMillis() = 0;
  virtual void sleepMillis(uint64_t ms) = 0;

  // True when the display has no colour (the BIOS would report video mode 7).
  virtual bool monochrome() const = 0;

  // Whether the program wants mouse reports (it has reset the mouse driver
  // and not turned the mouse off).  A terminal reporting the mouse keeps
  // the user from selecting text with it, so reports are off until asked for.
  virtual void setMouseTracking(bool on) {}

  // Gives the terminal back as it was found; safe to call more than once.
  virtual void restore() = 0;

  // Shows a picture full screen over the text screen; it stays until
  // endPicture(), after which the next present() draws the text screen
  // whole.  False when this back end cannot show pictures.
  virtual bool showPicture(const Picture& p) { return false; }
  virtual void endPicture() {}
  // Environment changes the next program needs when this one hands over
  // (the scripted back end passes on the keys not yet played).
  virtual void prepareHandOver() {}
};

}  // namespace rw::machine
