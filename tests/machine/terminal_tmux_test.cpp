// The terminal back end in a real terminal: rwkeys runs in a detached tmux
// session of 80 x 25, keys are sent the way tmux sends them from a
// keyboard, and the screen is read back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

std::string shellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TmuxTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    rwkeys_ = std::filesystem::weakly_canonical(std::filesystem::path(RW_BIN_DIR) / ".." / "tools" / "rwkeys");
    if (!std::filesystem::exists(rwkeys_)) GTEST_SKIP() << "rwkeys is not built: " << rwkeys_;
    // A server of our own per test: a server just told to stop may still hold its socket.
    static int serial = 0;
    socket_ = "rw-keys-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  }

  void TearDown() override {
    if (started_) run(tmux("kill-server"));
  }

  // A tmux command on our own server, in UTF-8 whatever the caller's locale.
  std::string tmux(const std::string& args) const {
    return "env LC_ALL=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + args;
  }

  void start(int cols, int rows, const std::string& term) {
    // The shell stays after rwkeys so that the terminal it leaves behind can be inspected.
    std::string inner = "env TERM=" + term + " ROOTWISE_ESC_DELAY=25 " + shellQuoted(rwkeys_.string()) +
                        "; echo \"rwkeys ended with $?\"; sleep 60";
    run(tmux("new-session -d -s k -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " +
             shellQuoted(inner)));
    started_ = true;
  }

  std::string screen() const { return run(tmux("capture-pane -p -t k")); }
  // The screen's words with every run of blanks and line ends made one blank.
  std::string words() const {
    std::istringstream in(screen());
    std::string w, out;
    while (in >> w) out += (out.empty() ? "" : " ") + w;
    return out;
  }
  std::string paneFormat(const std::string& format) const {
    return run(tmux("display-message -p -t k " + shellQuoted(format)));
  }
  void send(const std::string& keys) const { run(tmux("send-keys -t k " + keys)); }

  // Polls until `ready` holds; the deadline is generous because a loaded
  // machine may be slow, and nothing here measures speed.
  bool waitUntil(const std::function<bool()>& ready) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return ready();
  }
  bool waitForText(const std::string& text) const {
    return waitUntil([&] { return screen().find(text) != std::string::npos; });
  }

  // The key names in rwkeys' report lines, oldest first.
  std::vector<std::string> reportedKeys() const {
    std::vector<std::string> names;
    std::istringstream lines(screen());
    std::string line;
    while (std::getline(lines, line)) {
      auto at = line.find("key    ch");
      if (at == std::string::npos) continue;
      std::istringstream words(line.substr(at));
      std::string w, last;
      while (words >> w)
        if (w != "\xe2\x95\x91") last = w;  // the frame's right edge
      names.push_back(last);
    }
    return names;
  }

  std::filesystem::path rwkeys_;
  std::string socket_;
  bool started_ = false;
};

class TmuxKeys : public TmuxTerminal, public testing::WithParamInterface<const char*> {};

TEST_P(TmuxKeys, KeysArriveAsPcKeysAndCtrlCLeavesACleanTerminal) {
  start(80, 25, GetParam());
  ASSERT_TRUE(waitForText("Rootwise key check")) << screen();

  send("F1 F10 M-a M-F2 M-F10 C-F3 BTab Home PgDn DC M-7");
  send("-l \xc3\xa9");  // é typed
  const std::vector<std::string> expected = {"F1",        "F10",      "Alt-A", "Alt-F2", "Alt-F10", "Ctrl-F3",
                                             "Shift-Tab", "Home",     "PgDn",  "Del",    "Alt-7",   "Chr-130"};
  ASSERT_TRUE(waitUntil([&] { return reportedKeys().size() >= expected.size(); })) << screen();
  EXPECT_EQ(reportedKeys(), expected) << screen();

  // A lone Esc is the Esc key, not the start of an Alt key.
  send("Escape");
  ASSERT_TRUE(waitUntil([&] { return reportedKeys().size() > expected.size(); })) << screen();
  EXPECT_EQ(reportedKeys().back(), "Esc");

  send("C-c");
  ASSERT_TRUE(waitForText("rwkeys ended with 0")) << screen();
  // Back on the normal screen, with mouse reports off and the cursor shown.
  EXPECT_EQ(paneFormat("#{alternate_on} #{mouse_any_flag} #{mouse_standard_flag} #{cursor_flag}"), "0 0 0 1\n");
  EXPECT_NE(screen().find("Ctrl-C"), std::string::npos) << screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxKeys, testing::Values("screen", "xterm-256color"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string n = p.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(TmuxTerminal, SmallWindowGetsAMessageUntilEnlarged) {
  start(70, 20, "screen");
  ASSERT_TRUE(waitUntil([&] { return words().find("Please enlarge it.") != std::string::npos; })) << screen();
  EXPECT_NE(words().find("Rootwise needs a window of at least 80 x 25 characters. This one is 70 x 20."),
            std::string::npos)
      << screen();
  run(tmux("resize-window -t k -x 80 -y 25"));
  EXPECT_TRUE(waitForText("Rootwise key check")) << screen();
  EXPECT_EQ(screen().find("Please enlarge"), std::string::npos) << screen();
}

TEST_F(TmuxTerminal, MouseReportsArriveAsCellAndButtons) {
  start(80, 25, "xterm-256color");
  ASSERT_TRUE(waitForText("Rootwise key check")) << screen();
  // What the terminal sends for a left click at row 5, column 10 and its release.
  send("-l \"$(printf '\\033[<0;10;5M')\"");
  send("-l \"$(printf '\\033[<0;10;5m')\"");
  EXPECT_TRUE(waitForText("buttons 0")) << screen();
  EXPECT_NE(screen().find("mouse  row  5  col 10   buttons 1 left"), std::string::npos) << screen();
}

TEST_F(TmuxTerminal, ScreenIsCentredInALargerWindowAndMouseCellsFollowIt) {
  start(100, 30, "xterm-256color");
  ASSERT_TRUE(waitForText("Rootwise key check")) << screen();
  // 100 x 30 leaves 20 columns and 5 rows: the frame starts at row 3,
  // column 11 of the window.
  std::istringstream lines(screen());
  std::string line;
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  EXPECT_EQ(line.find("\xe2\x95\x94"), 10u) << screen();  // the frame's top-left corner
  // The tool wants the mouse, so the terminal reports it.
  EXPECT_NE(paneFormat("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}").find('1'),
            std::string::npos);
  // A click at window row 7, column 20 is on the screen's row 5, column 10.
  send("-l \"$(printf '\\033[<0;20;7M')\"");
  send("-l \"$(printf '\\033[<0;20;7m')\"");
  EXPECT_TRUE(waitForText("buttons 0")) << screen();
  EXPECT_NE(screen().find("mouse  row  5  col 10   buttons 1 left"), std::string::npos) << screen();
}

}  // namespace
