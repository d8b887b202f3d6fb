/*
 * Drives the program from a key script instead of a person. parseKeyScript turns text into steps
 * (keys, waits, mouse moves and clicks, snapshots) and formatKeyScript writes steps back in the
 * same syntax. ScriptedBackend queues the steps and hands them out one by one from waitInput on a
 * simulated millisecond clock that waits and tones advance. present remembers the last screen so
 * snapshots can be appended to dumpFile_, and prepareHandOver puts the unused steps into
 * ROOTWISE_SCRIPT.
 */
#include "machine/scripted_backend.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "machine/cp437.h"

namespace rw::machine {

namespace {

// A whole number of at most ten digits, nothing else (no sign, no blanks).
std::optional<int64_t> wholeNumber(std::string_view text) {
  // Ten digits at most fit int64_t easily, so the loop cannot overflow; "+5", " 5" and "" give
  // nothing.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "R,C" with R and C on the text screen.
bool screenCell(std::string_view args, int& row, int& col) {
  auto comma = args.find(',');
  if (comma == std::string_view::npos) return false;
  auto r = wholeNumber(args.substr(0, comma));
  auto c = wholeNumber(args.substr(comma + 1));
  // Both parts must be whole numbers on the screen: "25,80" passes, "0,1" and "3" fail.
  if (!r || !c || *r < 1 || *r > TextScreen::kRows || *c < 1 || *c > TextScreen::kCols) return false;
  row = static_cast<int>(*r);
  col = static_cast<int>(*c);
  return true;
}

// What a {...} holds: a directive or a key name.
ScriptStep braced(std::string_view name) {
  ScriptStep step;
  // The first word picks the kind and everything after the first blank is its argument: "Wait 5"
  // gives Wait and "5".
  auto space = name.find(' ');
  std::string_view word = name.substr(0, space);
  std::string_view args = space == std::string_view::npos ? std::string_view{} : name.substr(space + 1);
  if (word == "Wait") {
    step.kind = ScriptStep::Kind::kWait;
    auto n = wholeNumber(args);
    // The limit is checked on the 64-bit value before the narrowing cast.
    if (!n || *n > kMaxScriptWaitSeconds)
      throw KeyScriptError("{" + std::string(name) + "} is not a wait of 0 to " +
                           std::to_string(kMaxScriptWaitSeconds) + " seconds");
    step.seconds = static_cast<int>(*n);
  } else if (word == "Mouse" || word == "Click") {
    step.kind = word == "Mouse" ? ScriptStep::Kind::kMouse : ScriptStep::Kind::kClick;
    if (!screenCell(args, step.row, step.col))
      throw KeyScriptError("{" + std::string(name) + "} does not name a row 1 to " +
                           std::to_string(TextScreen::kRows) + " and a column 1 to " +
                           std::to_string(TextScreen::kCols));
  } else if (word == "Snap" && args.empty() && space == std::string_view::npos) {
    step.kind = ScriptStep::Kind::kSnap;
  } else {
    // Any other text is looked up whole as a key name, blanks included.
    auto key = keyFromName(name);
    if (!key) throw KeyScriptError("unknown key {" + std::string(name) + "}");
    step.key = *key;
  }
  return step;
}

}  // namespace

// Reads left to right: "{{" is the key {, "{name}" a directive or named key, anything else one
// UTF-8 character typed as its code page 437 byte. Errors give a 1-based character position. For
// "a{Wait 2}b" the steps are key a, a 2-second wait, key b.
std::vector<ScriptStep> parseKeyScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  size_t i = 0;
  while (i < script.size()) {
    if (script[i] == '{') {
      if (i + 1 < script.size() && script[i + 1] == '{') {
        steps.push_back({ScriptStep::Kind::kKey, Key::character('{')});
        i += 2;
        continue;
      }
      auto close = script.find('}', i + 1);
      // A brace opened inside a name means the name was never closed.
      if (close == std::string_view::npos ||
          script.substr(i + 1, close - i - 1).find('{') != std::string_view::npos)
        throw KeyScriptError("a { at character " + std::to_string(i + 1) + " is not closed by }");
      // "{}}" is the key }: a name is never empty, so the first } is the name.
      if (close == i + 1 && i + 2 < script.size() && script[i + 2] == '}') ++close;
      steps.push_back(braced(script.substr(i + 1, close - i - 1)));
      i = close + 1;
      continue;
    }
    char32_t cp = 0;
    int n = decodeUtf8(script.substr(i), cp);
    const std::string at = std::to_string(i + 1);
    if (n <= 0) throw KeyScriptError("the text at character " + at + " is not UTF-8");
    i += static_cast<size_t>(n);
    uint8_t byte;
    // ASCII passes through as its byte; any other character must have a code page 437 form or the
    // script is rejected.
    if (cp < 128) {
      byte = static_cast<uint8_t>(cp);
    } else if (auto b = unicodeToCp437(cp)) {
      byte = *b;
    } else {
      throw KeyScriptError("the character at " + at + " has no code page 437 form");
    }
    steps.push_back({ScriptStep::Kind::kKey, Key::character(byte)});
  }
  return steps;
}

std::string formatKeyScript(const std::vector<ScriptStep>& steps) {
  std::string out;
  for (const auto& s : steps) {
    switch (s.kind) {
      case ScriptStep::Kind::kWait:
        out += "{Wait " + std::to_string(s.seconds) + "}";
        break;
      case ScriptStep::Kind::kMouse:
        out += "{Mouse " + std::to_string(s.row) + "," + std::to_string(s.col) + "}";
        break;
      case ScriptStep::Kind::kClick:
        out += "{Click " + std::to_string(s.row) + "," + std::to_string(s.col) + "}";
        break;
      case ScriptStep::Kind::kSnap:
        out += "{Snap}";
        break;
      case ScriptStep::Kind::kKey: {
        // Written as the parser reads it back: printable ASCII as itself
        // (the brace that opens names doubled), the upper half as its
        // Unicode glyph, everything else by name.
        const Key& k = s.key;
        // A lone "}" needs no doubling, since outside a name the parser treats only "{" specially.
        if (!k.isExtended() && k.ch >= 32 && k.ch < 127) {
          out += static_cast<char>(k.ch);
          if (k.ch == '{') out += '{';
        } else if (!k.isExtended() && k.ch >= 128) {
          appendUtf8(out, cp437ToUnicode(k.ch));
        } else {
          out += "{" + keyName(k) + "}";
        }
        break;
      }
    }
  }
  return out;
}

ScriptedBackend::ScriptedBackend(std::string_view script, bool monochrome) : monochrome_(monochrome) {
  addKeys(script);
}

void ScriptedBackend::addKeys(std::string_view script) {
  for (auto& s : parseKeyScript(script)) steps_.push_back(s);
}

void ScriptedBackend::present(const TextScreen& screen) {
  // A program waiting for keys presents the same screen at every poll.
  if (screen_ == &screen && presentedGeneration_ == screen.generation()) return;
  screen_ = &screen;
  presentedGeneration_ = screen.generation();
  lastPresented_ = screen.text();
}

std::optional<InputEvent> ScriptedBackend::waitInput(int timeoutMs) {
  // Negative timeouts count as 0, a poll that does not wait.
  uint64_t timeout = timeoutMs > 0 ? static_cast<uint64_t>(timeoutMs) : 0;
  // A click becomes two events: the press, returned at the click step, then a release with no
  // buttons at the very next poll.
  if (buttonUp_) {
    buttonUp_ = false;
    InputEvent ev;
    ev.kind = InputEvent::Kind::kMouse;
    ev.mouseRow = clickRow_;
    ev.mouseCol = clickCol_;
    ev.buttons = 0;
    return ev;
  }
  while (true) {
    if (waitUntilMs_ > nowMs_) {
      // Inside a {Wait}: time passes up to its end, no input arrives.  A
      // poll that waits at all lets at least a slice of the wait pass, so
      // that a program polling in short steps gets through a wait of any
      // length in a bounded number of polls; a poll that does not wait
      // lets no time pass.
      uint64_t step = timeout == 0 ? 0 : std::max(timeout, waitSliceMs_);
      // With a 100 ms poll inside a wait, time advances by the larger of 100 ms and one slice,
      // never past the wait's end. The poll returns nothing unless the wait ends with part of its
      // timeout left, in which case it goes on to the next step in the same call.
      step = std::min(step, waitUntilMs_ - nowMs_);
      nowMs_ += step;
      if (nowMs_ < waitUntilMs_ || step >= timeout) return std::nullopt;
    }
    // With no steps left each poll lets its full timeout pass and adds it to the idle time; polls
    // with no timeout add nothing, so only waiting polls lead to ScriptExhausted.
    if (steps_.empty()) {
      nowMs_ += timeout;
      idleMs_ += timeout;
      if (idleMs_ > kIdleLimitMs) throw ScriptExhausted();
      return std::nullopt;
    }
    // Any step taken clears the idle count.
    idleMs_ = 0;
    ScriptStep s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
      case ScriptStep::Kind::kWait:
        // Waits and snapshots yield no input, so the loop carries on within the same call.
        waitUntilMs_ = nowMs_ + static_cast<uint64_t>(s.seconds) * 1000;
        waitSliceMs_ = static_cast<uint64_t>(s.seconds) * 1000 / kWaitSlices;
        continue;
      case ScriptStep::Kind::kSnap:
        if (screen_) dumpScreen(*screen_, "snap");
        continue;
      case ScriptStep::Kind::kKey: {
        InputEvent ev;
        // Ctrl+C is delivered as an interrupt rather than an ordinary key.
        ev.kind = s.key == Key::character(ascii::kCtrlC) ? InputEvent::Kind::kInterrupt : InputEvent::Kind::kKey;
        ev.key = s.key;
        return ev;
      }
      case ScriptStep::Kind::kMouse:
      case ScriptStep::Kind::kClick: {
        InputEvent ev;
        ev.kind = InputEvent::Kind::kMouse;
        ev.mouseRow = s.row;
        ev.mouseCol = s.col;
        ev.buttons = s.kind == ScriptStep::Kind::kClick ? 1 : 0;
        if (s.kind == ScriptStep::Kind::kClick) {
          buttonUp_ = true;
          clickRow_ = s.row;
          clickCol_ = s.col;
        }
        return ev;
      }
    }
  }
}

void ScriptedBackend::beep() { ++beeps_; }

void ScriptedBackend::tone(int frequency, int ticks) {
  // Frequencies below 37 are dropped and take no time.
  if (frequency < 37) return;
  tones_.emplace_back(frequency, ticks);
  // Simulated time passes at 18.2 ticks per second: 18 ticks add 180000 / 182 = 989 ms.
  nowMs_ += static_cast<uint64_t>(ticks) * 1000 * 10 / 182;
}

bool ScriptedBackend::showPicture(const Picture& p) {
  ++pictures_;
  lastPicture_ = p;
  pictureShowing_ = true;
  // Only a header with the picture's size is written, not the picture itself.
  if (!dumpFile_.empty()) {
    std::ofstream out(dumpFile_, std::ios::app | std::ios::binary);
    out << "==== picture " << p.width << " x " << p.height << "\n";
  }
  return true;
}

void ScriptedBackend::endPicture() {
  pictureShowing_ = false;
  if (!dumpFile_.empty()) std::ofstream(dumpFile_, std::ios::app | std::ios::binary) << "==== picture ended\n";
}

void ScriptedBackend::dumpScreen(const TextScreen& screen, std::string_view label) {
  if (dumpFile_.empty()) return;
  std::ofstream out(dumpFile_, std::ios::app | std::ios::binary);
  out << "==== " << label << " (beeps " << beeps_ << ")\n" << screen.text();
  if (!dumpAttributes_) return;
  // With attributes on, each row adds a line of 160 hex digits, two per cell; attribute 1Fh is
  // written "1F".
  static const char* kHex = "0123456789ABCDEF";
  for (int r = 1; r <= TextScreen::kRows; ++r) {
    std::string line;
    for (uint8_t a : screen.rowAttributes(r)) {
      line += kHex[a >> 4];
      line += kHex[a & 15];
    }
    out << line << "\n";
  }
}

void ScriptedBackend::prepareHandOver() {
  std::vector<ScriptStep> rest(steps_.begin(), steps_.end());
  if (screen_) dumpScreen(*screen_, "hand-over");
  // The unused steps go out in script form, replacing any earlier value of ROOTWISE_SCRIPT.
  setenv("ROOTWISE_SCRIPT", formatKeyScript(rest).c_str(), 1);
}

}  // namespace rw::machine
