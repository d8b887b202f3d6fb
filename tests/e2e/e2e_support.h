// Running the real executables in a fresh folder, on the scripted back end
// or in tmux, and reading what they showed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace rw::e2e {

namespace fs = std::filesystem;

// A fresh folder under the test temp dir, removed at the end.
struct TempFolder {
  fs::path path;
  explicit TempFolder(const std::string& name) {
    path = fs::path(::testing::TempDir()) / ("rw_e2e_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// A fresh folder with the shipped language files, as ./rw5 gives a new user.
struct ProgramFolder : TempFolder {
  explicit ProgramFolder(const std::string& name) : TempFolder(name) {
    for (const char* f : {"LANGUAGE.RW5", "LANGUAGE.RWC"}) fs::copy_file(fs::path(RW_DATA_DIR) / f, path / f);
  }
};

// Keys of a first start of RW5MAIN up to its main menu: the missing-options
// prompt, the colour and printer questions, the data directory, the offer to
// create the data files, the empty-database words.
inline const std::string kFirstStart = "{Enter}c{Enter}{Enter}{Enter}Y{Enter}C";

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ProgramRun {
  int exitCode = -1;
  std::string screens;  // every dumped screen, in order
  // The last screen dumped.
  std::string lastScreen() const {
    auto at = screens.rfind("==== ");
    return at == std::string::npos ? std::string() : screens.substr(screens.find('\n', at) + 1);
  }
};

// Runs `program` from RW_BIN_DIR in `folder` with the keys of `script`.
inline ProgramRun runScripted(const std::string& program, const TempFolder& folder, const std::string& script,
                       const std::map<std::string, std::string>& env = {}) {
  std::string dump = folder.file(".screens.txt");
  std::remove(dump.c_str());
  std::string cmd = "cd " + shellQuote(folder.path.string()) + " && env ROOTWISE_SCRIPT=" + shellQuote(script) +
                    " ROOTWISE_SCREEN_DUMP=" + shellQuote(dump) + " ROOTWISE_TODAY=19930504";
  for (const auto& [k, v] : env) cmd += " " + k + "=" + shellQuote(v);
  cmd += " " + shellQuote(std::string(RW_BIN_DIR) + "/" + program) + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ProgramRun r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.screens = readFile(dump);
  return r;
}

// A tmux session of 80 x 25 running `command`; killed at the end.
struct Tmux {
  std::string name;
  static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }
  explicit Tmux(const std::string& command, int cols = 80, int rows = 25) {
    name = "rwe2e" + std::to_string(getpid());
    std::string cmd = "tmux -L " + name + " -f /dev/null new-session -d -s " + name + " -x " +
                      std::to_string(cols) + " -y " + std::to_string(rows) + " " + shellQuote(command);
    std::system(cmd.c_str());
  }
  ~Tmux() { std::system(("tmux -L " + name + " kill-server >/dev/null 2>&1").c_str()); }
  std::string capture() const {
    std::string out;
    FILE* p = popen(("tmux -L " + name + " capture-pane -p -t " + name + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
  }
  void sendKeys(const std::string& keys) const {
    std::system(("tmux -L " + name + " send-keys -t " + name + " " + keys).c_str());
  }
  // Polls the pane until it shows `text`; false after the deadline.
  bool waitFor(const std::string& text, int seconds = 120) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
};

}  // namespace rw::e2e
