// The terminal back end on a pseudo-terminal: a child process runs it with
// the pty as its terminal and reports every input event on a pipe, while
// the test plays the terminal: it sends key bytes, reads what was drawn,
// changes the window size and finally hangs up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "machine/keys.h"
#include "machine/screen.h"
#include "machine/terminal_backend.h"

namespace rw::machine {
namespace {

// Runs in the child: draws a screen and reports each event as a line.
[[noreturn]] void childMain(int slave, int report) {
  ::setsid();  // no controlling terminal: the hang-up shows as the read failing
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::close(slave);
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::unsetenv("ROOTWISE_ESC_DELAY");
  auto say = [&](const std::string& line) {
    std::string l = line + "\n";
    [[maybe_unused]] ssize_t n = ::write(report, l.data(), l.size());
  };
  try {
    auto backend = makeTerminalBackend();
    TextScreen screen;
    const std::string hello = "HELLO FROM THE PC";
    for (size_t i = 0; i < hello.size(); ++i) screen.put(3, 5 + static_cast<int>(i), hello[i], 0x1E);
    screen.put(4, 5, 0xC9, 0x07);  // a box corner, drawn as Unicode
    backend->present(screen);
    say("ready");
    for (int i = 0; i < 200; ++i) {
      auto e = backend->waitInput(5000);
      if (!e) continue;
      switch (e->kind) {
        case InputEvent::Kind::kKey:
          // A few keys stand for what a program does: the insert and the
          // overwrite cursor, the mouse driver reset and the mouse option
          // turned off, the program's end.
          if (e->key == Key::character('i')) screen.setCursorShape(0, 7);
          if (e->key == Key::character('o')) screen.setCursorShape(6, 7);
          if (e->key == Key::character('m')) backend->setMouseTracking(true);
          if (e->key == Key::character('n')) backend->setMouseTracking(false);
          if (e->key == Key::character('q')) backend->restore();
          say(keyName(e->key));
          break;
        case InputEvent::Kind::kInterrupt: say("interrupt"); break;
        case InputEvent::Kind::kMouse:
          say("mouse " + std::to_string(e->mouseRow) + "," + std::to_string(e->mouseCol) + " " +
              std::to_string(e->buttons));
          break;
        case InputEvent::Kind::kHangup:
          say("hangup");
          backend.reset();
          ::_exit(0);
      }
      backend->present(screen);
    }
    say("no hang-up seen");
  } catch (const std::exception& ex) {
    say(std::string("error: ") + ex.what());
  }
  ::_exit(1);
}

class PtyTerminal : public testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int slave = -1;
    ASSERT_EQ(::openpty(&master_, &slave, nullptr, nullptr, &ws), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(master_);
      ::close(pipeFds[0]);
      childMain(slave, pipeFds[1]);
    }
    ::close(slave);
    ::close(pipeFds[1]);
    report_ = pipeFds[0];
  }

  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (report_ >= 0) ::close(report_);
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  // Reads the terminal's output and the child's reports until a report
  // line arrives; the deadline is generous and only guards against a hang.
  std::string nextReport() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      if (auto nl = reports_.find('\n'); nl != std::string::npos) {
        std::string line = reports_.substr(0, nl);
        reports_.erase(0, nl + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > deadline) return "<nothing reported>";
      pump(100);
    }
  }

  void pump(int ms) {
    pollfd fds[2] = {{report_, POLLIN, 0}, {master_, POLLIN, 0}};
    if (::poll(fds, master_ >= 0 ? 2 : 1, ms) <= 0) return;
    char buf[4096];
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      ssize_t n = ::read(report_, buf, sizeof buf);
      if (n > 0) reports_.append(buf, static_cast<size_t>(n));
    }
    if (master_ >= 0 && (fds[1].revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) drawn_.append(buf, static_cast<size_t>(n));
    }
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Drains the output for a while, for checks of what was drawn.
  bool drawnEventually(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (drawn_.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) pump(50);
    return drawn_.find(text) != std::string::npos;
  }

  int master_ = -1;
  int report_ = -1;
  pid_t child_ = -1;
  std::string reports_;
  std::string drawn_;
};

TEST_F(PtyTerminal, DrawsDecodesKeysFollowsResizesAndEndsOnHangUp) {
  ASSERT_EQ(nextReport(), "ready");
  EXPECT_TRUE(drawnEventually("HELLO FROM THE PC"));
  EXPECT_TRUE(drawnEventually("\xe2\x95\x94"));  // the box corner as UTF-8

  // Keys sent whole, as a terminal sends them.
  type("\x1b[21;3~");
  EXPECT_EQ(nextReport(), "Alt-F10");
  type("\x1b[1;5R\x1bOP\x1b" "a");
  EXPECT_EQ(nextReport(), "Ctrl-F3");
  EXPECT_EQ(nextReport(), "F1");
  EXPECT_EQ(nextReport(), "Alt-A");
  type("\xc3\xa9");
  EXPECT_EQ(nextReport(), "Chr-130");
  // A lone Esc becomes the Esc key once nothing follows it.
  type("\x1b");
  EXPECT_EQ(nextReport(), "Esc");
  type("\x1b[<0;12;7M");
  EXPECT_EQ(nextReport(), "mouse 7,12 1");
  type("\x03");
  EXPECT_EQ(nextReport(), "interrupt");

  // Too small: the message replaces the screen, and keys typed meanwhile
  // (which would act unseen) are dropped, all but Ctrl-C; enlarged: the
  // screen is back.
  winsize small{};
  small.ws_row = 20;
  small.ws_col = 70;
  ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &small), 0);
  drawn_.clear();
  EXPECT_TRUE(drawnEventually("enlarge"));
  type("x\x1b[<0;12;7M\x1bOP\x03");
  EXPECT_EQ(nextReport(), "interrupt");
  winsize full{};
  full.ws_row = 25;
  full.ws_col = 80;
  ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &full), 0);
  drawn_.clear();
  type("y");
  EXPECT_EQ(nextReport(), "y");
  EXPECT_TRUE(drawnEventually("HELLO FROM THE PC"));

  // The terminal goes away.
  ::close(master_);
  master_ = -1;
  EXPECT_EQ(nextReport(), "hangup");
  int status = 0;
  ASSERT_EQ(::waitpid(child_, &status, 0), child_);
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The cursor style and the mouse reports follow what the program asks for,
// and are given back on the way out, orderly or by a signal.
class PtyStylesAndMouse : public PtyTerminal {
 protected:
  void playInsertOverwriteAndMouse() {
    ASSERT_EQ(nextReport(), "ready");
    EXPECT_TRUE(drawnEventually("HELLO FROM THE PC"));
    // The PC's normal cursor (scan lines 6-7) is an underline; no mouse
    // reports until the program asks, so that text can be selected.
    EXPECT_TRUE(drawnEventually("\x1b[3 q"));
    EXPECT_EQ(drawn_.find("1000h"), std::string::npos);
    type("i");
    EXPECT_EQ(nextReport(), "i");
    EXPECT_TRUE(drawnEventually("\x1b[1 q"));  // insert: a block
    drawn_.clear();
    type("o");
    EXPECT_EQ(nextReport(), "o");
    EXPECT_TRUE(drawnEventually("\x1b[3 q"));
    type("m");
    EXPECT_EQ(nextReport(), "m");
    EXPECT_TRUE(drawnEventually("1000h"));
    type("n");
    EXPECT_EQ(nextReport(), "n");
    EXPECT_TRUE(drawnEventually("1000l"));
    type("m");
    EXPECT_EQ(nextReport(), "m");
    drawn_.clear();
  }
};

TEST_F(PtyStylesAndMouse, OrderlyEndRestoresTheTerminalsCursorStyleAndMouse) {
  playInsertOverwriteAndMouse();
  type("q");
  EXPECT_EQ(nextReport(), "q");
  EXPECT_EQ(nextReport(), "hangup");
  EXPECT_TRUE(drawnEventually("\x1b[2 q"));  // terminfo's Se for xterm
  EXPECT_TRUE(drawnEventually("1000l"));
}

TEST_F(PtyStylesAndMouse, EndingSignalRestoresTheTerminalsCursorStyleAndMouse) {
  playInsertOverwriteAndMouse();
  ::kill(child_, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child_, &status, 0), child_);
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_TRUE(drawnEventually("\x1b[2 q"));
  EXPECT_TRUE(drawnEventually("1000l"));
}

}  // namespace
}  // namespace rw::machine
