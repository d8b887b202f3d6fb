// rwkeys: shows what the programs receive for each key and mouse action in
// this terminal, to check a terminal (or tmux, or ssh) before relying on it.
// Esc twice, or Ctrl-C, ends it.
#include <cstdio>
#include <algorithm>
#include <deque>
#include <exception>
#include <string>

#include "machine/backend.h"
#include "machine/keys.h"
#include "machine/screen.h"
#include "machine/terminal_backend.h"

namespace {

using rw::machine::Backend;
using rw::machine::InputEvent;
using rw::machine::Key;
using rw::machine::TextScreen;

constexpr uint8_t kFrame = 0x1F;     // bright white on blue
constexpr uint8_t kText = 0x17;      // light grey on blue
constexpr uint8_t kHeading = 0x1E;   // yellow on blue
constexpr uint8_t kLog = 0x07;
constexpr uint8_t kLatest = 0x70;
// Rows 8 to 23 hold the log, 16 rows in all, just under the divider that frame draws on row 7;
// run() keeps no more entries than fit here.
constexpr int kLogTop = 8;
constexpr int kLogBottom = 23;

// Puts each byte of t in the next column from col, all in one attribute; the string is not cut to
// the row's width here.
void text(TextScreen& s, int row, int col, const std::string& t, uint8_t attr) {
  for (size_t i = 0; i < t.size(); ++i) s.put(row, col + static_cast<int>(i), static_cast<uint8_t>(t[i]), attr);
}

// Clears the screen, then draws an 80 by 25 box with a divider on row 7; the edge loops stop short
// of the corners, which are placed afterwards.
void frame(TextScreen& s) {
  s.fill(' ', kText);
  for (int c = 2; c < 80; ++c) {
    s.put(1, c, 0xCD, kFrame);
    s.put(25, c, 0xCD, kFrame);
    s.put(7, c, 0xC4, kFrame);
  }
  for (int r = 2; r < 25; ++r) {
    s.put(r, 1, 0xBA, kFrame);
    s.put(r, 80, 0xBA, kFrame);
  }
  s.put(1, 1, 0xC9, kFrame);
  s.put(1, 80, 0xBB, kFrame);
  s.put(25, 1, 0xC8, kFrame);
  s.put(25, 80, 0xBC, kFrame);
  s.put(7, 1, 0xC7, kFrame);
  s.put(7, 80, 0xB6, kFrame);
  text(s, 1, 30, " Rootwise key check ", kHeading);
  text(s, 2, 3, "Press keys to see what the programs receive: the character and scan code", kText);
  text(s, 3, 3, "of the PC keyboard and the key's name. Click or drag to see mouse reports.", kText);
  text(s, 4, 3, "Esc twice in a row, or Ctrl-C, ends.", kHeading);
  // Every foreground on black, then every background, to judge the colours.
  text(s, 5, 3, "Colours:", kText);
  // Each foreground takes two cells, so the 16 swatches fill columns 13 to 44; the background
  // swatches then start at column 47, three columns each.
  for (int fg = 0; fg < 16; ++fg) {
    s.put(5, 13 + fg * 2, 0xDB, static_cast<uint8_t>(fg));
    s.put(5, 14 + fg * 2, 0xDB, static_cast<uint8_t>(fg));
  }
  // The background goes in the high nibble and foreground 15 in the low one.
  for (int bg = 0; bg < 8; ++bg) text(s, 5, 47 + bg * 3, " x ", static_cast<uint8_t>(bg << 4 | 0x0F));
  text(s, 6, 3, "Blinking:", kText);
  text(s, 6, 13, " blink ", 0xCE);
  text(s, 6, 22, "Glyphs: \x82\x81\x84 \xC4\xB3\xDA\xC9\xCD\xBB \xB0\xB1\xB2\xDB \x10\x11\x18\x19 \xE1\xE3\xF1\xFB", kText);
}

// Formats one event as a single line; snprintf cuts anything past 99 characters, and each set
// button bit (1, 2, 4) adds its name.
std::string describe(const InputEvent& e) {
  char line[100];
  switch (e.kind) {
    case InputEvent::Kind::kKey:
      std::snprintf(line, sizeof line, "key    ch %3d  scan %3d   %s", e.key.ch, e.key.scan,
                    rw::machine::keyName(e.key).c_str());
      return line;
    case InputEvent::Kind::kMouse:
      std::snprintf(line, sizeof line, "mouse  row %2d  col %2d   buttons %d%s%s%s", e.mouseRow, e.mouseCol,
                    e.buttons, (e.buttons & 1) ? " left" : "", (e.buttons & 2) ? " right" : "",
                    (e.buttons & 4) ? " middle" : "");
      return line;
    case InputEvent::Kind::kInterrupt: return "Ctrl-C";
    case InputEvent::Kind::kHangup: return "hang-up";
  }
  return {};
}

// Blanks columns 3 to 78 of every log row, then cuts or pads each entry to 76 columns so no older
// text is left; the newest entry gets kLatest.
void showLog(TextScreen& s, const std::deque<std::string>& log) {
  for (int r = kLogTop; r <= kLogBottom; ++r)
    for (int c = 3; c <= 78; ++c) s.put(r, c, ' ', kLog);
  int row = kLogTop;
  for (size_t i = 0; i < log.size(); ++i, ++row) {
    uint8_t attr = i + 1 == log.size() ? kLatest : kLog;
    std::string t = log[i].substr(0, 76);
    t.resize(76, ' ');
    text(s, row, 3, t, attr);
  }
  // Puts the cursor on the row after the last entry, but no lower than kLogBottom: 3 entries give
  // row 11, 16 give row 23.
  s.setCursor(std::min(kLogBottom, kLogTop + static_cast<int>(log.size())), 3);
}

int run() {
  auto backend = rw::machine::makeTerminalBackend();
  backend->setMouseTracking(true);  // the point of the tool: show every mouse report
  TextScreen screen;
  frame(screen);
  std::deque<std::string> log;
  showLog(screen, log);
  bool lastWasEsc = false;
  for (;;) {
    backend->present(screen);
    auto e = backend->waitInput(-1);
    if (!e) continue;
    // A hang-up leaves without logging, while Ctrl-C is logged first so it is in the list printed
    // at the end.
    if (e->kind == InputEvent::Kind::kHangup) break;
    log.push_back(describe(*e));
    while (log.size() > static_cast<size_t>(kLogBottom - kLogTop + 1)) log.pop_front();
    showLog(screen, log);
    if (e->kind == InputEvent::Kind::kInterrupt) break;
    bool isEsc = e->kind == InputEvent::Kind::kKey && e->key == Key::character(rw::machine::ascii::kEsc);
    if (isEsc && lastWasEsc) break;
    // Only key events update lastWasEsc, so a mouse report between two Esc presses still ends the
    // tool, while any other key breaks the pair.
    if (e->kind == InputEvent::Kind::kKey) lastWasEsc = isEsc;
  }
  // Shows the last log before restore() gives the terminal back; the printf lines then go to the
  // restored terminal.
  backend->present(screen);
  backend->restore();
  std::printf("rwkeys: last reports\n");
  for (const auto& l : log) std::printf("  %s\n", l.c_str());
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rwkeys: %s\n", e.what());
    return 1;
  }
}
