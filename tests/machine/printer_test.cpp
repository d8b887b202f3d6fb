// The printer ports: mapping, the status byte, and output to host files and
// print commands.
#include "host_files.h"
#include "machine/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace rw::machine;

using namespace rw::machine::testing;

namespace {



// Each test gets a fresh PrinterPorts and its own temporary folder, made in SetUp and removed with
// everything in it in TearDown.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable array rather than a
    // string literal.
    char templ[] = "/tmp/rw-lpt-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  // A shell word naming a file of the test folder (the folder has no
  // characters the shell would take apart).
  std::string shellPath(const char* name) const { return "'" + path(name) + "'"; }

  fs::path dir_;
  PrinterPorts ports_;
};

TEST_F(PrinterTest, PortsWithoutASettingDoNotExist) {
  // Status 2 is what a port with no mapping reports, both for the numbers 1 to 9 and for numbers
  // outside them.
  for (int n : {1, 4, 9}) EXPECT_EQ(ports_.status(n), 2) << n;
  for (int n : {0, 10, -1}) EXPECT_EQ(ports_.status(n), 2) << n;
  ports_.map(1, path("x.prn"));
  // Unmapping returns the port to the unmapped state.
  ports_.unmap(1);
  EXPECT_EQ(ports_.status(1), 2);
  ports_.map(12, path("x.prn"));  // out of range: ignored
  EXPECT_EQ(ports_.mapping(12).kind, PortMapping::Kind::kNone);
  // Opening an unmapped port fails as drive not ready, and the message names the port.
  DosResult<PrinterStream> s = ports_.open(4);
  EXPECT_EQ(s.status.error, DosError::kDriveNotReady);
  EXPECT_NE(s.status.message().find("LPT4"), std::string::npos) << s.status.message();
}

TEST_F(PrinterTest, StatusByteFollowsTheRegisterRule) {
  // (register AND F8h) XOR C8h for the modelled registers.
  EXPECT_EQ((lpt::kRegisterReady & 0xF8) ^ 0xC8, 16);
  fs::create_directories(dir_ / "folder");
  {
    // An empty file, so the case below sees a target that already exists.
    std::ofstream(dir_ / "existing.prn") << "";
  }
  struct Case {
    std::string setting;
    int status;
  };
  // 16 means ready; 56 is what unwritable file targets give, and 8 is what commands give when
  // their program cannot be found.
  const std::vector<Case> cases = {
      {path("new.prn"), 16},                 // creatable in a writable folder
      {path("existing.prn"), 16},            // a writable file
      {path("folder"), 56},                  // a folder cannot be printed to
      {path("nosuch/x.prn"), 56},            // its folder is missing
      {"|cat > " + shellPath("o.prn"), 16},  // a program on PATH
      {"|/bin/cat", 16},                     // a program by its path
      {"|LANG=C cat", 16},                   // after variable settings
      {"|exec cat", 16},                     // a shell built-in
      {"|no-such-printer-program-xyz -P office", 8},
      {"|/no/such/program", 8},
  };
  // One port is remapped for every case, so each map replaces the previous setting.
  for (const Case& c : cases) {
    ports_.map(1, c.setting);
    EXPECT_EQ(ports_.status(1), c.status) << c.setting;
  }
}

TEST_F(PrinterTest, StatusOfAFileThatCannotBeWrittenIsNotReady) {
  // The superuser ignores permission bits, so the read-only file would be writable and the check
  // would fail.
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
  std::ofstream(dir_ / "ro.prn") << "";
  // Leaves only owner read, removing write permission for everyone.
  fs::permissions(dir_ / "ro.prn", fs::perms::owner_read);
  ports_.map(2, path("ro.prn"));
  EXPECT_EQ(ports_.status(2), 56);
}

TEST_F(PrinterTest, SettingsTellFilesFromCommands) {
  // A leading | makes a command, stored without the bar; other settings are files, and a relative
  // one is resolved against the current folder when it is mapped.
  ports_.map(1, "|lpr -P office");
  EXPECT_EQ(ports_.mapping(1).kind, PortMapping::Kind::kCommand);
  EXPECT_EQ(ports_.mapping(1).target, "lpr -P office");
  ports_.map(2, "relative.prn");
  EXPECT_EQ(ports_.mapping(2).kind, PortMapping::Kind::kFile);
  EXPECT_EQ(ports_.mapping(2).target, (fs::current_path() / "relative.prn").string());
  // A bar followed only by blanks leaves the port unmapped.
  ports_.map(3, "|  ");
  EXPECT_EQ(ports_.mapping(3).kind, PortMapping::Kind::kNone);

  std::map<std::string, std::string> env = {{"ROOTWISE_LPT1", path("p1.prn")}, {"ROOTWISE_LPT9", "|lpr"}};
  // fromEnvironment reads settings through the given lookup, which here answers from the map and
  // returns nullptr for names it lacks, so the real environment is never touched.
  PrinterPorts fromEnv = PrinterPorts::fromEnvironment([&](const char* n) -> const char* {
    auto it = env.find(n);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  EXPECT_EQ(fromEnv.mapping(1).target, path("p1.prn"));
  EXPECT_EQ(fromEnv.mapping(9).kind, PortMapping::Kind::kCommand);
  // LPT5 has no variable, so it stays unmapped.
  EXPECT_EQ(fromEnv.mapping(5).kind, PortMapping::Kind::kNone);
}

TEST_F(PrinterTest, FilePortAppendsTheExactBytes) {
  { std::ofstream(dir_ / "lpt1.prn", std::ios::binary) << "earlier job|"; }
  ports_.map(1, path("lpt1.prn"));
  // The escape is written as "\x1b" "E" so that E is not read as another hex digit, and the NUL is
  // built by count because a literal NUL would end a C string; Ctrl-Z, every byte value and CR LF
  // FF follow, checking that nothing is translated and nothing ends the job early.
  const std::string job = std::string("\x1b" "E", 2) + std::string(1, '\0') + "\x1a" + allBytes() + "\r\n\x0c";
  // Two whole open, write and close cycles, so the file must end with the job twice.
  for (int run = 0; run < 2; ++run) {
    DosResult<PrinterStream> s = ports_.open(1);
    ASSERT_TRUE(s.ok()) << s.status.message();
    ASSERT_TRUE(s.value.write(job).ok());
    ASSERT_TRUE(s.value.close().ok());
  }
  EXPECT_EQ(readHost(dir_ / "lpt1.prn"), "earlier job|" + job + job);
}

TEST_F(PrinterTest, CommandPortReceivesTheExactBytes) {
  ports_.map(2, "|cat > " + shellPath("piped.prn"));
  const std::string job = allBytes() + allBytes();
  DosResult<PrinterStream> s = ports_.open(2);
  ASSERT_TRUE(s.ok());
  // The job is split at byte 100 across two writes; the command must receive them joined.
  ASSERT_TRUE(s.value.write(job.substr(0, 100)).ok());
  ASSERT_TRUE(s.value.write(job.substr(100)).ok());
  DosStatus closed = s.value.close();
  EXPECT_TRUE(closed.ok()) << closed.message();
  EXPECT_EQ(readHost(dir_ / "piped.prn"), job);
}

TEST_F(PrinterTest, PrintedDataNeverReachesTheShell) {
  ports_.map(1, "|cat > " + shellPath("literal.prn"));
  // Shell substitutions and a command separator: because the data only goes down the pipe, the
  // file must hold it verbatim and no marker file may appear.
  const std::string hostile = "$(touch " + path("pwned") + ")`touch " + path("pwned2") + "`; touch " + path("pwned3") + "\n";
  DosResult<PrinterStream> s = ports_.open(1);
  ASSERT_TRUE(s.value.write(hostile).ok());
  ASSERT_TRUE(s.value.close().ok());
  EXPECT_EQ(readHost(dir_ / "literal.prn"), hostile);
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned2"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned3"));
}

TEST_F(PrinterTest, CommandStartsOnlyWhenSomethingIsPrinted) {
  // touch would create the file as soon as the command ran.
  ports_.map(1, "|touch " + shellPath("started"));
  {
    DosResult<PrinterStream> s = ports_.open(1);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s.value.close().ok());
  }
  EXPECT_FALSE(fs::exists(dir_ / "started")) << "an unused port prints no empty job";
}

TEST_F(PrinterTest, FailingCommandIsReportedWithItsExitStatusAndMessage) {
  // The command drains its input, writes to its error output and exits with status 3; close must
  // report the status, the text and the port name.
  ports_.map(3, "|cat > /dev/null; echo 'lpr: printer office is out of paper' >&2; exit 3");
  DosResult<PrinterStream> s = ports_.open(3);
  ASSERT_TRUE(s.value.write("page").ok());
  DosStatus closed = s.value.close();
  EXPECT_EQ(closed.error, DosError::kWriteFault);
  EXPECT_NE(closed.message().find("exit status 3"), std::string::npos) << closed.message();
  EXPECT_NE(closed.message().find("out of paper"), std::string::npos) << closed.message();
  EXPECT_NE(closed.message().find("LPT3"), std::string::npos) << closed.message();
}

TEST_F(PrinterTest, MissingCommandIsReported) {
  ports_.map(1, "|no-such-printer-program-xyz -P office");
  DosResult<PrinterStream> s = ports_.open(1);
  ASSERT_TRUE(s.ok());
  // The shell may still be starting when the first bytes go out (they fit
  // the pipe) or already gone (a broken pipe); either way the job fails.
  DosStatus wrote = s.value.write("page\r\n");
  DosStatus closed = s.value.close();
  // Use the write's failure if it had one, otherwise close's.
  DosStatus failure = wrote.ok() ? closed : wrote;
  EXPECT_EQ(failure.error, DosError::kWriteFault);
  EXPECT_NE(failure.message().find("could not be found"), std::string::npos) << failure.message();
}

TEST_F(PrinterTest, CommandThatStopsReadingIsAWriteFailureNotASignal) {
  struct sigaction before {};
  // Records the SIGPIPE disposition so it can be compared after the writes.
  sigaction(SIGPIPE, nullptr, &before);
  // head exits after 10 bytes, closing the read end of the pipe.
  ports_.map(1, "|head -c 10 > " + shellPath("head.prn"));
  DosResult<PrinterStream> s = ports_.open(1);
  const std::string chunk(64 * 1024, 'x');
  DosStatus failure;
  // Up to 64 writes of 64 KiB, 4 MiB in all, so the pipe fills after head has gone; the loop stops
  // at the first failure.
  for (int i = 0; i < 64 && failure.ok(); ++i) failure = s.value.write(chunk);
  EXPECT_EQ(failure.error, DosError::kWriteFault);
  EXPECT_EQ(failure.hostErrno, EPIPE);
  EXPECT_NE(failure.message().find("stopped taking output"), std::string::npos) << failure.message();
  EXPECT_EQ(s.value.write("more").error, DosError::kWriteFault) << "later writes fail the same way";
  // Close returns success because the writes already reported the failure.
  EXPECT_TRUE(s.value.close().ok()) << "the failure was reported once";

  struct sigaction after {};
  sigaction(SIGPIPE, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "the program's own SIGPIPE setting is untouched";
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was raised while blocked would still be pending here.
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE is left waiting";
}

TEST_F(PrinterTest, FilePortWriteFailureIsReported) {
  HostIo io = posixHostIo();
  // Every host write fails with ENOSPC, as on a full disk; the I/O is set before the port is
  // opened so the stream uses it.
  io.write = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  ports_.setHostIo(io);
  ports_.map(1, path("full.prn"));
  DosResult<PrinterStream> s = ports_.open(1);
  // Opening still succeeds; only the write meets the failure.
  ASSERT_TRUE(s.ok());
  DosStatus w = s.value.write("x");
  EXPECT_EQ(w.error, DosError::kWriteFault);
  EXPECT_EQ(w.hostErrno, ENOSPC);
  EXPECT_NE(w.message().find("LPT1"), std::string::npos) << w.message();
}

TEST_F(PrinterTest, OpeningAFileThatCannotBeCreatedFails) {
  ports_.map(1, path("nosuch/x.prn"));
  DosResult<PrinterStream> s = ports_.open(1);
  // The missing folder makes open fail, leaving no open stream, and the folder is named in the
  // message.
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(s.value.isOpen());
  EXPECT_NE(s.status.message().find("nosuch"), std::string::npos) << s.status.message();
}

}  // namespace
