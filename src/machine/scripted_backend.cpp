#include "machine/scripted_backend.h"

#include <cstdlib>
#include <fstream>

#include "machine/cp437.h"

namespace rw::machine {

std::vector<ScriptStep> parseKeyScript(std::string_view script) {
  std::vector<ScriptStep> steps;
  size_t i = 0;
  auto twoNumbers = [](std::string_view args, int& a, int& b) {
    auto comma = args.find(',');
    if (comma == std::string_view::npos) return false;
    try {
      a = std::stoi(std::string(args.substr(0, comma)));
      b = std::stoi(std::string(args.substr(comma + 1)));
    } catch (...) {
      return false;
    }
    return true;
  };
  while (i < script.size()) {
    if (script[i] == '{') {
      if (i + 1 < script.size() && script[i + 1] == '{') {
        steps.push_back({ScriptStep::Kind::kKey, Key::character('{')});
        i += 2;
        continue;
      }
      auto close = script.find('}', i);
      if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
      std::string_view name = script.substr(i + 1, close - i - 1);
      i = close + 1;
      ScriptStep step;
      auto space = name.find(' ');
      std::string_view word = name.substr(0, space);
      std::string_view args = space == std::string_view::npos ? std::string_view{} : name.substr(space + 1);
      if (word == "Wait") {
        step.kind = ScriptStep::Kind::kWait;
        try {
          step.seconds = std::stoi(std::string(args));
        } catch (...) {
          throw std::invalid_argument("bad {Wait} in key script");
        }
      } else if (word == "Mouse" || word == "Click") {
        step.kind = word == "Mouse" ? ScriptStep::Kind::kMouse : ScriptStep::Kind::kClick;
        if (!twoNumbers(args, step.row, step.col))
          throw std::invalid_argument("bad {" + std::string(word) + "} in key script");
      } else if (word == "Snap") {
        step.kind = ScriptStep::Kind::kSnap;
      } else {
        auto key = keyFromName(name);
        if (!key) throw std::invalid_argument("unknown key {" + std::string(name) + "} in key script");
        step.key = *key;
      }
      steps.push_back(step);
      continue;
    }
    char32_t cp = 0;
    int n = decodeUtf8(script.substr(i), cp);
    if (n <= 0) throw std::invalid_argument("key script is not UTF-8");
    i += static_cast<size_t>(n);
    uint8_t byte;
    if (cp < 128) {
      byte = static_cast<uint8_t>(cp);
    } else if (auto b = unicodeToCp437(cp)) {
      byte = *b;
    } else {
      throw std::invalid_argument("key script holds a character without a code page 437 form");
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
        const Key& k = s.key;
        if (!k.isExtended() && k.ch >= 32 && k.ch < 127 && k.ch != '{' && k.ch != '}') {
          out += static_cast<char>(k.ch);
        } else if (k == Key::character('{')) {
          out += "{{";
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
  screen_ = &screen;
  lastPresented_ = screen.text();
}

std::optional<InputEvent> ScriptedBackend::waitInput(int timeoutMs) {
  uint64_t timeout = timeoutMs > 0 ? static_cast<uint64_t>(timeoutMs) : 0;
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
      // Inside a {Wait}: time passes up to its end, no input arrives.
      uint64_t step = std::min<uint64_t>(timeout, waitUntilMs_ - nowMs_);
      nowMs_ += step;
      if (nowMs_ < waitUntilMs_ || step == timeout) return std::nullopt;
    }
    if (steps_.empty()) {
      nowMs_ += timeout;
      idleMs_ += timeout;
      if (idleMs_ > kIdleLimitMs) throw ScriptExhausted();
      return std::nullopt;
    }
    idleMs_ = 0;
    ScriptStep s = steps_.front();
    steps_.pop_front();
    switch (s.kind) {
      case ScriptStep::Kind::kWait:
        waitUntilMs_ = nowMs_ + static_cast<uint64_t>(s.seconds) * 1000;
        continue;
      case ScriptStep::Kind::kSnap:
        if (screen_) dumpScreen(*screen_, "snap");
        continue;
      case ScriptStep::Kind::kKey: {
        InputEvent ev;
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
  if (frequency < 37) return;
  tones_.emplace_back(frequency, ticks);
  nowMs_ += static_cast<uint64_t>(ticks) * 1000 * 10 / 182;
}

bool ScriptedBackend::showPicture(const Picture& p) {
  ++pictures_;
  lastPicture_ = p;
  pictureShowing_ = true;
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
  setenv("ROOTWISE_SCRIPT", formatKeyScript(rest).c_str(), 1);
}

}  // namespace rw::machine
