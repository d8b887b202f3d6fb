// Terminal bytes to PC keys.
//
// Sections:
//   tables       BIOS codes beyond keys.h, numbered and lettered keys, keypad
//   modifiers    applyModifiers: xterm modifier bits to the PC's key codes
//   decode       the front door: added sequences, text and UTF-8
//   Esc forms    Esc alone, Esc before a key, Alt-letters, SS3, CSI (with
//                the mouse reports and "CSI u"), each read byte by byte and
//                bounded, so a split read or a flood of bytes decodes the same
#include "machine/keydecode.h"

#include <algorithm>
#include <array>
#include <optional>

#include "machine/cp437.h"

namespace rw::machine {
namespace {

constexpr char kEsc = '\x1b';

// A CSI sequence grows by parameter bytes; one this long without its final
// byte is noise, not a key.
constexpr size_t kMaxSequence = 64;

// Keyboard BIOS codes the programs may see beyond those named in keys.h.
constexpr uint8_t kF11 = 133, kF12 = 134, kShiftF11 = 135, kCtrlF11 = 137, kAltF11 = 139;
constexpr uint8_t kCtrlAtSign = 3;  // Ctrl-2 / Ctrl-@ gives 0 + 3

// Xterm modifier bits (the parameter minus one).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// Scan codes of Ctrl and Alt with the cursor and editing keys.
struct EditKeyCodes {
  uint8_t plain, ctrl, alt;
};
constexpr std::array<EditKeyCodes, 10> kEditKeys = {{
    {scan::kHome, 119, 151},
    {scan::kUp, 141, 152},
    {scan::kPgUp, 132, 153},
    {scan::kLeft, 115, 155},
    {scan::kRight, 116, 157},
    {scan::kEnd, 117, 159},
    {scan::kDown, 145, 160},
    {scan::kPgDn, 118, 161},
    {scan::kIns, 146, 162},
    {scan::kDel, 147, 163},
}};

Decoded event(const Key& key, size_t consumed) {
  Decoded d;
  d.status = Decoded::Status::kEvent;
  d.consumed = consumed;
  d.event.kind = InputEvent::Kind::kKey;
  d.event.key = key;
  return d;
}

Decoded interrupt(size_t consumed) {
  Decoded d = event(Key::character(ascii::kCtrlC), consumed);
  d.event.kind = InputEvent::Kind::kInterrupt;
  return d;
}

Decoded ignore(size_t consumed, bool beep = false) {
  Decoded d;
  d.status = Decoded::Status::kIgnore;
  d.consumed = consumed;
  d.beep = beep;
  return d;
}

Decoded needMore() { return Decoded{}; }

// The vt220 numbered keys `ESC [ n ~`, with the Linux console's and rxvt's
// numbers for Home and End.  Shifted F keys on rxvt and the console arrive
// as F13..F20 (numbers 25..34): Shift-F3..Shift-F10 (their Shift-F1 and
// Shift-F2 are indistinguishable from F11 and F12).
std::optional<Key> numberedKey(int n) {
  switch (n) {
    case 1: case 7: return Key::extended(scan::kHome);
    case 2: return Key::extended(scan::kIns);
    case 3: return Key::extended(scan::kDel);
    case 4: case 8: return Key::extended(scan::kEnd);
    case 5: return Key::extended(scan::kPgUp);
    case 6: return Key::extended(scan::kPgDn);
    case 11: case 12: case 13: case 14: case 15:
      return Key::extended(static_cast<uint8_t>(scan::kF1 + n - 11));
    case 17: case 18: case 19: case 20: case 21:
      return Key::extended(static_cast<uint8_t>(scan::kF6 + n - 17));
    case 23: return Key::extended(kF11);
    case 24: return Key::extended(kF12);
    case 25: case 26: return Key::extended(static_cast<uint8_t>(scan::kShiftF1 + 2 + n - 25));
    case 28: case 29: return Key::extended(static_cast<uint8_t>(scan::kShiftF1 + 4 + n - 28));
    case 31: case 32: case 33: case 34:
      return Key::extended(static_cast<uint8_t>(scan::kShiftF1 + 6 + n - 31));
    default: return std::nullopt;
  }
}

// Final letters of the xterm cursor forms `ESC [ A`, `ESC O P`, ...
std::optional<Key> letterKey(char final) {
  switch (final) {
    case 'A': return Key::extended(scan::kUp);
    case 'B': return Key::extended(scan::kDown);
    case 'C': return Key::extended(scan::kRight);
    case 'D': return Key::extended(scan::kLeft);
    case 'H': return Key::extended(scan::kHome);
    case 'F': return Key::extended(scan::kEnd);
    case 'P': return Key::extended(scan::kF1);
    case 'Q': return Key::extended(scan::kF2);
    case 'R': return Key::extended(scan::kF3);
    case 'S': return Key::extended(scan::kF4);
    default: return std::nullopt;
  }
}

// The application keypad's `ESC O x` forms, which some terminals send even
// when not asked to.
std::optional<Key> keypadKey(char final) {
  if (final >= 'p' && final <= 'y') return Key::character(static_cast<uint8_t>('0' + (final - 'p')));
  switch (final) {
    case 'M': return Key::character(ascii::kEnter);
    case 'j': return Key::character('*');
    case 'k': return Key::character('+');
    case 'l': return Key::character(',');
    case 'm': return Key::character('-');
    case 'n': return Key::character('.');
    case 'o': return Key::character('/');
    case 'X': return Key::character('=');
    default: return std::nullopt;
  }
}

bool altable(uint8_t b) {
  return ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
          b == '=');
}

// The parsed parts of `ESC [ ... final`.
struct Csi {
  char prefix = 0;          // '<', '=', '>' or '?' before the parameters, else 0
  std::vector<int> params;  // missing parameters read as -1
  char final = 0;
  size_t length = 0;  // bytes including ESC [
};

int param(const Csi& c, size_t i, int otherwise) {
  return i < c.params.size() && c.params[i] >= 0 ? c.params[i] : otherwise;
}

// Modifier bits of an xterm modifier parameter (absent or 1: none).
int modifierBits(int parameter) { return parameter > 1 ? ((parameter - 1) & 0xF) : 0; }

}  // namespace

Key applyModifiers(Key base, int bits) {
  bool alt = (bits & (kAlt | kMeta)) != 0;
  bool ctrl = (bits & kCtrl) != 0;
  bool shift = (bits & kShift) != 0;
  if (!base.isExtended()) {
    if (base.ch == ascii::kTab) {
      if (alt) return Key::extended(165);
      if (ctrl) return Key::extended(148);
      if (shift) return Key::extended(scan::kShiftTab);
      return base;
    }
    if (alt && base.ch < 128)
      if (auto s = altScanFor(static_cast<char>(base.ch)); s && altable(base.ch)) return Key::extended(*s);
    return base;
  }
  uint8_t s = base.scan;
  if (s >= scan::kF1 && s <= scan::kF10) {
    int n = s - scan::kF1;
    if (alt) return Key::extended(static_cast<uint8_t>(scan::kAltF1 + n));
    if (ctrl) return Key::extended(static_cast<uint8_t>(scan::kCtrlF1 + n));
    if (shift) return Key::extended(static_cast<uint8_t>(scan::kShiftF1 + n));
    return base;
  }
  if (s == kF11 || s == kF12) {
    int n = s - kF11;
    if (alt) return Key::extended(static_cast<uint8_t>(kAltF11 + n));
    if (ctrl) return Key::extended(static_cast<uint8_t>(kCtrlF11 + n));
    if (shift) return Key::extended(static_cast<uint8_t>(kShiftF11 + n));
    return base;
  }
  for (const auto& k : kEditKeys) {
    if (k.plain != s) continue;
    if (alt) return Key::extended(k.alt);
    if (ctrl) return Key::extended(k.ctrl);
    return base;  // Shift with these keys gives the plain key
  }
  return base;
}

bool KeyDecoder::addSequence(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return false;
  for (auto& [seq, k] : added_) {
    if (seq == bytes) {
      k = key;
      return true;
    }
  }
  added_.emplace_back(std::string(bytes), key);
  return true;
}

Decoded KeyDecoder::decode(std::string_view in, bool moreMayCome) {
  if (in.empty()) return needMore();
  if (in[0] == kEsc) return decodeEscape(in, moreMayCome);
  return decodeText(in, moreMayCome);
}

Decoded KeyDecoder::decodeText(std::string_view in, bool moreMayCome) const {
  auto b = static_cast<uint8_t>(in[0]);
  if (b == ascii::kCtrlC) return interrupt(1);
  if (b == '\r' || b == '\n') return event(Key::character(ascii::kEnter), 1);
  if (b == 0x7F || b == 0x08) return event(Key::character(ascii::kBackspace), 1);
  if (b == 0) return event(Key::extended(kCtrlAtSign), 1);
  if (b < 0x80) return event(Key::character(b), 1);

  char32_t cp = 0;
  int n = decodeUtf8(in, cp);
  if (n == 0 && moreMayCome) return needMore();
  if (n > 0) {
    if (auto c = unicodeToCp437(cp)) return event(Key::character(*c), static_cast<size_t>(n));
    return ignore(static_cast<size_t>(n), true);
  }
  // Not UTF-8: a terminal set to Latin-1 sends one byte per character.
  if (b < 0xA0) return ignore(1, true);
  if (auto c = unicodeToCp437(b)) return event(Key::character(*c), 1);
  return ignore(1, true);
}

Decoded KeyDecoder::decodeAdded(std::string_view in, bool moreMayCome, bool& matched) const {
  matched = false;
  const std::pair<std::string, Key>* best = nullptr;
  bool longerPossible = false;
  for (const auto& entry : added_) {
    const std::string& seq = entry.first;
    if (in.size() >= seq.size()) {
      if (in.substr(0, seq.size()) == seq && (!best || seq.size() > best->first.size())) best = &entry;
    } else if (std::string_view(seq).substr(0, in.size()) == in) {
      longerPossible = true;
    }
  }
  if (best) {
    matched = true;
    return event(best->second, best->first.size());
  }
  if (longerPossible && moreMayCome) {
    matched = true;
    return needMore();
  }
  return needMore();
}

Decoded KeyDecoder::decodeEscape(std::string_view in, bool moreMayCome) {
  bool matched = false;
  Decoded fromAdded = decodeAdded(in, moreMayCome, matched);
  if (matched) return fromAdded;
  if (in.size() >= 2 && in[1] == kEsc) return decodeEscapeBeforeKey(in, moreMayCome);
  return decodeEscapeSequence(in, moreMayCome);
}

// Esc in front of a whole key sequence: how rxvt and terminals with "meta
// sends escape" send Alt with a function key.  Only the one key after it is
// looked at, never a third Esc: a long run of Escs (a paste, a stuck key)
// is then a run of Esc keys read in constant time and stack each.
Decoded KeyDecoder::decodeEscapeBeforeKey(std::string_view in, bool moreMayCome) {
  std::string_view rest = in.substr(1);
  bool matched = false;
  Decoded inner = decodeAdded(rest, moreMayCome, matched);
  if (!matched) {
    if (rest.size() >= 2 && rest[1] == kEsc) return event(Key::character(ascii::kEsc), 1);
    inner = decodeEscapeSequence(rest, moreMayCome);
  }
  if (inner.status == Decoded::Status::kNeedMore) return inner;
  if (inner.status == Decoded::Status::kEvent && inner.event.kind == InputEvent::Kind::kKey &&
      inner.event.key.isExtended()) {
    Key withAlt = applyModifiers(inner.event.key, kAlt);
    if (withAlt != inner.event.key) return event(withAlt, inner.consumed + 1);
  }
  return event(Key::character(ascii::kEsc), 1);
}

// One Esc and what follows it, the Esc not being followed by another.
Decoded KeyDecoder::decodeEscapeSequence(std::string_view in, bool moreMayCome) {
  if (in.size() == 1) return moreMayCome ? needMore() : event(Key::character(ascii::kEsc), 1);
  auto b1 = static_cast<uint8_t>(in[1]);
  if (b1 == '[') return decodeCsi(in, moreMayCome);
  if (b1 == 'O') return decodeSs3(in, moreMayCome);
  if (altable(b1)) return event(Key::extended(*altScanFor(static_cast<char>(b1))), 2);
  return event(Key::character(ascii::kEsc), 1);
}

Decoded KeyDecoder::decodeSs3(std::string_view in, bool moreMayCome) {
  // ESC O [digits [; digits]] final
  size_t i = 2;
  int first = -1, second = -1;
  int* current = &first;
  while (i < in.size()) {
    char c = in[i];
    if (c >= '0' && c <= '9') {
      *current = (*current < 0 ? 0 : *current) * 10 + (c - '0');
      if (*current > 9999) return ignore(i + 1);
    } else if (c == ';' && current == &first) {
      current = &second;
    } else {
      break;
    }
    ++i;
  }
  if (i >= in.size()) {
    if (moreMayCome) return needMore();
    if (in.size() == 2) return event(Key::extended(scan::kAltO), 2);  // Alt-O typed alone
    return ignore(in.size());
  }
  char final = in[i];
  auto fb = static_cast<uint8_t>(final);
  if (fb < 0x40 || fb > 0x7E) {
    if (i == 2) return event(Key::extended(scan::kAltO), 2);
    return ignore(i);
  }
  int mods = modifierBits(second >= 0 ? second : first);
  if (auto k = letterKey(final)) return event(applyModifiers(*k, mods), i + 1);
  if (auto k = keypadKey(final)) return event(*k, i + 1);
  // rxvt's Ctrl with the arrows: ESC O a..d.
  if (final >= 'a' && final <= 'd') {
    static constexpr std::array<uint8_t, 4> kArrows = {scan::kUp, scan::kDown, scan::kRight, scan::kLeft};
    return event(applyModifiers(Key::extended(kArrows[final - 'a']), kCtrl), i + 1);
  }
  return ignore(i + 1);
}

Decoded KeyDecoder::decodeCsi(std::string_view in, bool moreMayCome) {
  if (in.size() == 2) return moreMayCome ? needMore() : event(Key::character(ascii::kEsc), 1);

  // The Linux console's F1..F5: ESC [ [ A..E.
  if (in[2] == '[') {
    if (in.size() == 3) return moreMayCome ? needMore() : ignore(3);
    char f = in[3];
    if (f >= 'A' && f <= 'E') return event(Key::extended(static_cast<uint8_t>(scan::kF1 + (f - 'A'))), 4);
    return ignore(3);
  }

  // X10 mouse report: ESC [ M and three bytes, each offset by 32.
  if (in[2] == 'M') {
    if (in.size() < 6) return moreMayCome ? needMore() : ignore(in.size());
    auto at = [&](size_t k) { return static_cast<int>(static_cast<uint8_t>(in[k])) - 32; };
    return mouseReport(6, at(3), at(4), at(5), false);
  }

  Csi c;
  size_t i = 2;
  if (in[i] == '<' || in[i] == '=' || in[i] == '>' || in[i] == '?') c.prefix = in[i++];
  int value = -1;
  bool digitsOnly = c.prefix == 0;
  // Sub-parameters (after ':') are skipped: the first of a group counts.
  // Byte by byte like the rest, so that the answer never depends on how
  // the sequence was split between reads.
  bool inSubParameters = false;
  for (;; ++i) {
    if (i >= in.size() || i >= kMaxSequence) {
      if (i >= kMaxSequence) return ignore(i);
      return moreMayCome ? needMore() : ignore(in.size());
    }
    auto b = static_cast<uint8_t>(in[i]);
    if (b >= '0' && b <= '9') {
      if (inSubParameters) continue;
      value = (value < 0 ? 0 : value) * 10 + (b - '0');
      if (value > 99999) value = 99999;
    } else if (b == ';') {
      if (!inSubParameters) c.params.push_back(value);
      inSubParameters = false;
      value = -1;
    } else if (b == ':') {
      if (!inSubParameters) c.params.push_back(value);
      inSubParameters = true;
      value = -1;
    } else if (b >= 0x3C && b <= 0x3F) {
      digitsOnly = false;
    } else {
      break;
    }
  }
  if (!inSubParameters) c.params.push_back(value);
  // Intermediate bytes; rxvt ends its shifted keys with '$', which stands
  // where an intermediate byte would.
  size_t interStart = i;
  auto isFinal = [&](size_t k) { return static_cast<uint8_t>(in[k]) >= 0x40 && static_cast<uint8_t>(in[k]) <= 0x7E; };
  bool rxvtShifted = digitsOnly && c.params.size() == 1 && i < in.size() && in[i] == '$' &&
                     (i + 1 == in.size() || !isFinal(i + 1));
  // Whether a final byte follows the '$' decides; until it is known, wait.
  if (rxvtShifted && i + 1 == in.size() && moreMayCome) return needMore();
  while (!rxvtShifted && i < in.size() && static_cast<uint8_t>(in[i]) >= 0x20 &&
         static_cast<uint8_t>(in[i]) <= 0x2F)
    ++i;
  if (i >= in.size()) return moreMayCome ? needMore() : ignore(in.size());
  auto fb = static_cast<uint8_t>(in[i]);
  if (rxvtShifted) {
    c.final = '$';
  } else if (isFinal(i)) {
    if (i != interStart) return ignore(i + 1);  // intermediates: a report, not a key
    c.final = static_cast<char>(fb);
  } else {
    return ignore(i);  // broken off by a control byte: drop what came before it
  }
  c.length = i + 1;

  if (c.prefix == '<') {
    if ((c.final == 'M' || c.final == 'm') && c.params.size() >= 3)
      return mouseReport(c.length, param(c, 0, 0), param(c, 1, 1), param(c, 2, 1), c.final == 'm');
    return ignore(c.length);
  }
  if (c.prefix != 0) return ignore(c.length);

  switch (c.final) {
    case '~':
    case '^':
    case '$':
    case '@': {
      int n = param(c, 0, -1);
      if (n == 27 && c.final == '~' && c.params.size() >= 3) {  // xterm modifyOtherKeys
        return characterWithModifiers(c.length, param(c, 2, 0), modifierBits(param(c, 1, 1)));
      }
      auto k = numberedKey(n);
      if (!k) return ignore(c.length);
      int mods = modifierBits(param(c, 1, 1));
      if (c.final == '^') mods |= kCtrl;
      if (c.final == '$') mods |= kShift;
      if (c.final == '@') mods |= kCtrl | kShift;
      return event(applyModifiers(*k, mods), c.length);
    }
    case 'u':  // "CSI u": code point ; modifiers
      return characterWithModifiers(c.length, param(c, 0, 0), modifierBits(param(c, 1, 1)));
    case 'Z':
      return event(Key::extended(scan::kShiftTab), c.length);
    case 'M':  // urxvt's decimal mouse report: ESC [ b ; x ; y M
      if (c.params.size() >= 3)
        return mouseReport(c.length, param(c, 0, 32) - 32, param(c, 1, 1), param(c, 2, 1), false);
      return ignore(c.length);
    case 'a': return event(Key::extended(scan::kUp), c.length);  // rxvt's shifted arrows
    case 'b': return event(Key::extended(scan::kDown), c.length);
    case 'c': return event(Key::extended(scan::kRight), c.length);
    case 'd': return event(Key::extended(scan::kLeft), c.length);
    default:
      break;
  }
  if (auto k = letterKey(c.final)) {
    // ESC [ 1 ; 5 C; a few older terminals put the modifier first: ESC [ 5 C.
    int m = c.params.size() >= 2 ? param(c, 1, 1) : param(c, 0, 1);
    return event(applyModifiers(*k, modifierBits(m)), c.length);
  }
  return ignore(c.length);
}

Decoded KeyDecoder::characterWithModifiers(size_t consumed, int code, int mods) {
  if (code <= 0 || code > 0x10FFFF) return ignore(consumed);
  switch (code) {
    case 9: return event(applyModifiers(Key::character(ascii::kTab), mods), consumed);
    case 13: return event(Key::character(ascii::kEnter), consumed);
    case 27: return event(Key::character(ascii::kEsc), consumed);
    case 8:
    case 127: return event(Key::character(ascii::kBackspace), consumed);
    default: break;
  }
  if (code < 128) {
    auto b = static_cast<uint8_t>(code);
    if (b == ascii::kCtrlC) return interrupt(consumed);
    if ((mods & (kAlt | kMeta)) && altable(b)) return event(applyModifiers(Key::character(b), kAlt), consumed);
    if ((mods & kCtrl) && ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) {
      uint8_t control = b & 0x1F;
      if (control == ascii::kCtrlC) return interrupt(consumed);
      if (control == ascii::kBackspace) return event(Key::character(ascii::kBackspace), consumed);
      return event(Key::character(control), consumed);
    }
    return event(Key::character(b), consumed);
  }
  // Private-use code points are a terminal's own function keys, not text.
  if (code >= 0xE000 && code <= 0xF8FF) return ignore(consumed);
  if (auto c = unicodeToCp437(static_cast<char32_t>(code))) return event(Key::character(*c), consumed);
  return ignore(consumed, true);
}

Decoded KeyDecoder::mouseReport(size_t consumed, int code, int col, int row, bool release) {
  if (code < 0 || (code & (64 | 128))) return ignore(consumed);  // wheel and extra buttons
  int button = code & 3;
  // The PC mouse driver's bits: left 1, right 2, middle 4.
  static constexpr std::array<int, 4> kBit = {1, 4, 2, 0};
  if (release) {
    buttons_ &= ~kBit[button];
  } else if (button == 3) {
    buttons_ = 0;  // X10 release (which button is not said), or motion with none held
  } else {
    buttons_ |= kBit[button];
  }
  Decoded d;
  d.status = Decoded::Status::kEvent;
  d.consumed = consumed;
  d.event.kind = InputEvent::Kind::kMouse;
  d.event.mouseRow = std::max(1, row);
  d.event.mouseCol = std::max(1, col);
  d.event.buttons = buttons_;
  return d;
}

}  // namespace rw::machine
