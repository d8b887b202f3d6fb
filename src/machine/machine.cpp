#include "machine/machine.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

namespace rw::machine {

namespace {
// How long an empty keyboard poll sleeps on the input before returning.
constexpr int kPollSliceMs = 15;

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// ---------------------------------------------------------------- mouse

bool Mouse::reset() {
  present_ = available_;
  buttons_ = 0;
  x_ = 320;
  y_ = 96;
  if (backend_) backend_->setMouseTracking(present_);
  return present_;
}

void Mouse::off() {
  present_ = false;
  buttons_ = 0;
  lastRow_ = lastCol_ = 0;  // reports after the next reset start afresh
  if (backend_) backend_->setMouseTracking(false);
}

void Mouse::setPosition(int x, int y) {
  x_ = std::clamp(x, 0, 639);
  y_ = std::clamp(y, 0, 199);
}

void Mouse::report(int row, int col, int buttons) {
  row = std::clamp(row, 1, TextScreen::kRows);
  col = std::clamp(col, 1, TextScreen::kCols);
  if (lastRow_ != 0) setPosition(x_ + (col - lastCol_) * 8, y_ + (row - lastRow_) * 8);
  lastRow_ = row;
  lastCol_ = col;
  buttons_ = buttons;
}

// ---------------------------------------------------------------- machine

Machine::Machine(std::unique_ptr<Backend> backend)
    : Machine(std::move(backend), DosFileSystem::fromEnvironment()) {}

Machine::Machine(std::unique_ptr<Backend> backend, DosFileSystem dos)
    : backend_(std::move(backend)), dos_(std::move(dos)) {
  mouse_.backend_ = backend_.get();
}

Machine::~Machine() { backend_->restore(); }

int Machine::videoMode() const {
  const char* mono = std::getenv("ROOTWISE_MONO");
  if ((mono && *mono == '1') || backend_->monochrome()) return 7;
  return 3;
}

void Machine::refresh() {
  if (screen_.generation() == presented_) return;
  backend_->present(screen_);
  presented_ = screen_.generation();
}

bool Machine::showPicture(const Picture& p) {
  refresh();
  return backend_->showPicture(p);
}

void Machine::endPicture() {
  backend_->endPicture();
  // The text screen has not changed, but the display has: draw it all.
  presented_ = UINT64_MAX;
  refresh();
}

void Machine::pump(int timeoutMs) {
  refresh();
  auto ev = backend_->waitInput(timeoutMs);
  while (ev) {
    switch (ev->kind) {
      case InputEvent::Kind::kKey:
        // One key at a time: what the program shows after a key is on the
        // screen before the next one is taken (and a scripted {Snap} sees it).
        keys_.push_back(ev->key);
        return;
      case InputEvent::Kind::kMouse: {
        bool pressChanged = ev->buttons != mouse_.buttons();
        mouse_.report(ev->mouseRow, ev->mouseCol, ev->buttons);
        // A press and its release in one batch would leave the program
        // polling the buttons never seeing them down: let it look first.
        if (pressChanged) return;
        break;
      }
      case InputEvent::Kind::kInterrupt:
        throw ProgramExit{130};
      case InputEvent::Kind::kHangup:
        throw ProgramExit{129};
    }
    ev = backend_->waitInput(0);
  }
}

std::string Machine::inkey() {
  if (keys_.empty()) pump(kPollSliceMs);
  if (keys_.empty()) return {};
  Key k = keys_.front();
  keys_.pop_front();
  return k.inkey();
}

Key Machine::waitKey() {
  while (keys_.empty()) pump(200);
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

bool Machine::keyWaiting() {
  if (keys_.empty()) pump(0);
  return !keys_.empty();
}

void Machine::beep() { backend_->beep(); }

void Machine::tone(int frequency, int ticks) {
  if (frequency < 37 || ticks <= 0) return;
  refresh();
  backend_->tone(frequency, ticks);
}

uint32_t Machine::ticks() {
  uint64_t ms = backend_->nowMillis() % (24ull * 3600 * 1000);
  return static_cast<uint32_t>(ms * 182 / 10000);
}

double Machine::timer() {
  uint64_t ms = backend_->nowMillis() % (24ull * 3600 * 1000);
  return static_cast<double>(ms) / 1000.0;
}

void Machine::waitMillis(uint64_t ms) {
  refresh();
  // Input still flows while waiting (a Ctrl-C must end a pause too), but
  // keys pressed during the pause stay queued for whoever reads next.
  uint64_t end = backend_->nowMillis() + ms;
  while (true) {
    uint64_t now = backend_->nowMillis();
    if (now >= end) return;
    if (!keys_.empty()) {
      // A key typed ahead waits for its reader; no need to look for more.
      backend_->sleepMillis(end - now);
      return;
    }
    pump(static_cast<int>(std::min<uint64_t>(end - now, 200)));
  }
}

void Machine::waitSeconds(int seconds) {
  if (seconds > 0) waitMillis(static_cast<uint64_t>(seconds) * 1000);
}

bool Machine::waitSecondsOrKey(int seconds) {
  refresh();
  uint64_t end = backend_->nowMillis() + static_cast<uint64_t>(std::max(seconds, 0)) * 1000;
  while (keys_.empty()) {
    uint64_t now = backend_->nowMillis();
    if (now >= end) return false;
    pump(static_cast<int>(std::min<uint64_t>(end - now, 200)));
  }
  return true;
}

Date Machine::today() const {
  if (hasFixedToday_) return fixedToday_;
  if (const char* fixed = std::getenv("ROOTWISE_TODAY")) {
    std::string digits;
    for (const char* p = fixed; *p; ++p)
      if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
    if (digits.size() == 8) {
      Date d{std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)), std::stoi(digits.substr(6, 2))};
      if (d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31) return d;
    }
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---------------------------------------------------------------- hand-over

std::string Machine::findProgram(const std::string& program) {
  std::string wanted = upper(program);
  std::string bare = wanted;
  if (bare.size() > 4 && bare.substr(bare.size() - 4) == ".EXE") bare.resize(bare.size() - 4);
  if (bare.empty() || bare.find('/') != std::string::npos || bare.find('\\') != std::string::npos) return {};

  std::vector<std::string> folders;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd)) folders.emplace_back(cwd);
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) folders.push_back(self.parent_path().string());

  for (const auto& folder : folders) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    std::string found;
    while (dirent* e = readdir(dir)) {
      std::string name = upper(e->d_name);
      if (name != bare && name != wanted) continue;
      std::string path = folder + "/" + e->d_name;
      if (access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path, ec)) {
        found = path;
        break;
      }
    }
    closedir(dir);
    if (!found.empty()) return found;
  }
  return {};
}

bool Machine::handOver(const std::string& program) {
  std::string path = findProgram(program);
  if (path.empty()) return false;
  refresh();
  backend_->prepareHandOver();
  backend_->restore();
  std::string arg0 = std::filesystem::path(path).filename().string();
  char* argv[] = {arg0.data(), nullptr};
  execv(path.c_str(), argv);
  // The terminal has been given back already, so the program cannot go on
  // on the screen: say why on the terminal and end.
  std::fprintf(stderr, "Rootwise could not start %s: %s\n", path.c_str(), std::strerror(errno));
  throw ProgramExit{1};
}

}  // namespace rw::machine
