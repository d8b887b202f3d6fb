// Turns the bytes a terminal sends into PC keys and mouse reports.
//
// Terminals speak many dialects: xterm's CSI and SS3 forms with modifier
// parameters, the vt220 numbered keys, rxvt and the Linux console, tmux and
// screen passing on xterm forms, UTF-8 for typed characters, and two mouse
// report formats.  The decoder knows them all from a built-in table and
// takes extra sequences (from terminfo) at run time.  It never reads or
// writes anything itself: the caller feeds the bytes read so far and says
// whether more may still come, so every decision can be tested from a table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/backend.h"
#include "machine/keys.h"

namespace rw::machine {

// What the front of the input means.
struct Decoded {
  enum class Status {
    kNeedMore,  // a sequence has begun; wait for more bytes (or for the Esc delay to expire)
    kEvent,     // `event` was read from the first `consumed` bytes
    kIgnore,    // drop the first `consumed` bytes (with a beep when `beep` is set)
  };
  Status status = Status::kNeedMore;
  size_t consumed = 0;  // bytes used (kEvent, kIgnore)
  InputEvent event;     // the key or mouse report (kEvent)
  bool beep = false;    // the user typed something the PC cannot show (kIgnore)
};

class KeyDecoder {
 public:
  // Adds a sequence (from terminfo, say) that means `key`; added sequences
  // are tried before the built-in ones.  Sequences that do not start with
  // Esc, or are Esc alone, are refused (returns false): they would shadow
  // typed characters.
  bool addSequence(std::string_view bytes, Key key);

  // Reads the front of `in` (not empty).  `moreMayCome` is false once the
  // Esc delay has passed with no further byte: then an unfinished sequence
  // is resolved (Esc alone is the Esc key, Esc + O is Alt-O ...) instead of
  // waiting.  The decoder remembers which mouse buttons are held, so mouse
  // reports must be fed in the order they arrived.
  Decoded decode(std::string_view in, bool moreMayCome);

  // Mouse buttons held after the reports decoded so far (bit 0 left, bit 1
  // right, bit 2 middle).
  int mouseButtons() const { return buttons_; }

 private:
  Decoded decodeEscape(std::string_view in, bool moreMayCome);
  Decoded decodeEscapeBeforeKey(std::string_view in, bool moreMayCome);
  Decoded decodeEscapeSequence(std::string_view in, bool moreMayCome);
  Decoded decodeCsi(std::string_view in, bool moreMayCome);
  Decoded decodeSs3(std::string_view in, bool moreMayCome);
  Decoded decodeAdded(std::string_view in, bool moreMayCome, bool& matched) const;
  Decoded decodeText(std::string_view in, bool moreMayCome) const;
  Decoded characterWithModifiers(size_t consumed, int code, int modifierBits);
  Decoded mouseReport(size_t consumed, int code, int col, int row, bool release);

  std::vector<std::pair<std::string, Key>> added_;
  int buttons_ = 0;
};

// The PC key for a key with xterm modifier bits (bit 0 Shift, bit 1 Alt,
// bit 2 Ctrl, bit 3 Meta counted as Alt), following the keyboard BIOS: Alt
// wins over Ctrl, Ctrl over Shift, and a combination the PC has no code
// for gives the plain key.  `base` is an unmodified key (F1..F12 scan codes,
// arrows, Home, End, PgUp, PgDn, Ins, Del, Tab).
Key applyModifiers(Key base, int modifierBits);

}  // namespace rw::machine
