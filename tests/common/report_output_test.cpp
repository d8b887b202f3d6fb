// The report programs' output channel: the destination letter and what it
// means, report file names, the bytes that reach a printer or a file, the
// screen with its page pause, and how failures of the device come back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/printer_codes.h"
#include "common/report_file_name.h"
#include "common/report_output.h"
#include "common/text.h"
#include "machine/scripted_backend.h"

namespace rw::common {
namespace {

namespace fs = std::filesystem;
using machine::DosError;

std::string readHost(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeHost(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Seven option slots from a shorter list.
std::array<int, 7> codes(std::initializer_list<int> values) {
  // Slots the list does not fill stay 0 from the `{}` initialiser.
  std::array<int, 7> a{};
  std::copy(values.begin(), values.end(), a.begin());
  return a;
}

// ---------------------------------------------------------------- destination

TEST(ReportDestination, HandOverFieldWithTheOutptDefault) {
  struct Case {
    std::string field;
    int outpt;
    Destination want;
  } cases[] = {
      {"P  ", 2, Destination::kPrinter},   {" D ", 1, Destination::kScreen},
      {"  A", 2, Destination::kPrintFile}, {"b  ", 2, Destination::kPlainFile},
      {"   ", 2, Destination::kScreen},    {"   ", 1, Destination::kPrinter},
      {"   ", 0, Destination::kPrinter},   {"", 2, Destination::kScreen},
      {"X  ", 2, Destination::kScreen},    {"X  ", 1, Destination::kPrinter},
      {std::string("\0\0\0", 3), 2, Destination::kScreen},
  };
  // The expected table reads as follows. A P, D, A or B anywhere in the field, lower case too,
  // picks the device. A blank, empty, unknown or NUL field falls back on outpt: 2 gives the
  // screen, and 1 or 0 give the printer.
  for (const auto& c : cases) EXPECT_EQ(parseDestination(c.field, c.outpt), c.want) << "[" << c.field << "] " << c.outpt;

  // The letter the launcher left in the options file, at byte 1976.
  Options o;
  o.outpt = 2;
  // A freshly formatted file has spaces in the destination field, so the choice falls to outpt =
  // 2, the screen.
  std::string file = formatOptionsFile(o);
  EXPECT_EQ(destinationOf(parseOptionsFile(file)), Destination::kScreen);
  file.replace(kDestinationByte, kDestinationFieldWidth, "A  ");
  EXPECT_EQ(destinationOf(parseOptionsFile(file)), Destination::kPrintFile);
}

TEST(ReportDestination, F9GoesRoundAllFourDevices) {
  Destination d = Destination::kPrinter;
  std::string letters;
  // Five steps, so the cycle is seen to come back to P after B.
  for (int i = 0; i < 5; ++i) {
    letters += destinationLetter(d);
    d = nextDestination(d);
  }
  EXPECT_EQ(letters, "PDABP");
}

TEST(ReportDestination, WhatEachDeviceMeansUnderTheOptions) {
  struct Case {
    Destination d;
    int showGenerations, lineEnding, boldNames, backspace;
    ChannelKind channel;
    int lines;
    const char* terminator;
    bool printerCodes;
    BoldWay bold;
    int nameMessage, verbMessage;
  } cases[] = {
      {Destination::kScreen, 1, 3, 1, 1, ChannelKind::kScreen, 17, "\r", false, BoldWay::kHighlight, 5, 187},
      {Destination::kScreen, 0, 0, 0, 0, ChannelKind::kScreen, 17, "\r", false, BoldWay::kHighlight, 5, 187},
      {Destination::kPrinter, 1, 0, 0, 0, ChannelKind::kPrinter, 54, "\r\n", true, BoldWay::kPlain, 4, 186},
      {Destination::kPrinter, 0, 7, 0, 2, ChannelKind::kPrinter, 57, "\r\n", true, BoldWay::kOverstrike, 4, 186},
      {Destination::kPrintFile, 1, 1, 1, 1, ChannelKind::kFile, 30000, "\n\r", true, BoldWay::kControlCodes, 6, 186},
      {Destination::kPrintFile, 0, 2, 0, 1, ChannelKind::kFile, 57, "\r", true, BoldWay::kOverstrike, 6, 186},
      {Destination::kPlainFile, 1, 3, 1, 1, ChannelKind::kFile, 54, "\n", false, BoldWay::kPlain, 7, 186},
      {Destination::kPlainFile, 0, 0, 1, 0, ChannelKind::kFile, 57, "\r\n", false, BoldWay::kPlain, 7, 186},
  };
  // The table expects the following. The screen ignores these options, with 17 lines, CR and
  // highlighting. Paper takes its terminator from printerLineEnding(lineEnding). Bold is control
  // codes on the print file with boldNames set, overstrike where only backspace is set, and
  // otherwise plain; the plain file is always plain.
  for (const auto& c : cases) {
    Options o;
    o.showGenerations = c.showGenerations;
    o.lineEnding = c.lineEnding;
    o.boldNames = c.boldNames;
    o.backspace = c.backspace;
    OutputDevice dev = outputDevice(c.d, o);
    std::string what = std::string(1, destinationLetter(c.d)) + " ShoGN " + std::to_string(c.showGenerations);
    EXPECT_EQ(dev.channel, c.channel) << what;
    EXPECT_EQ(dev.linesPerPage, c.lines) << what;
    EXPECT_EQ(dev.terminator, c.terminator) << what;
    EXPECT_EQ(dev.printerCodes, c.printerCodes) << what;
    EXPECT_EQ(dev.bold, c.bold) << what;
    EXPECT_EQ(destinationNameMessage(c.d), c.nameMessage) << what;
    EXPECT_EQ(destinationVerbMessage(c.d), c.verbMessage) << what;
  }
}

// Values from 0 to 255 become bytes and other values are dropped. Nothing at all is sent unless
// the first value is above 0. For example, {27,256,40,300,255,-5,1} gives 1B 28 FF 01.
TEST(PrinterCodes, SentOnlyWhenTheFirstValueIsAboveZeroAndOnlyAsBytes) {
  struct Case {
    std::array<int, 7> values;
    std::string bytes;
  } cases[] = {
      {codes({27, 69}), std::string("\x1b\x45\0\0\0\0\0", 7)},  // the zeros after a live value go too
      {codes({15}), std::string("\x0f\0\0\0\0\0\0", 7)},
      {codes({0, 27, 69}), ""},
      {codes({-1, 27, 69}), ""},
      {codes({27, 256, 40, 300, 255, -5, 1}), "\x1b\x28\xff\x01"},
      {codes({256, 27}), "\x1b" + std::string(5, '\0')},  // a first value above 255 still switches the set on
  };
  for (const auto& c : cases) EXPECT_EQ(controlSequence(c.values), c.bytes) << c.values[0] << "," << c.values[1];
}

// ---------------------------------------------------------------- names

TEST(ReportFileName, DefaultNameAndHeaderDateFromToday) {
  // Three letters for each month, January first.
  const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  struct Case {
    machine::Date today;
    int monthOption, headOption;
    const char* name;
    const char* header;
  } cases[] = {
      {{1993, 3, 7}, 0, 1, "07MAR93.TXT", "07-MAR-1993"},
      {{1993, 3, 7}, 1, 0, "07Mar93.TXT", "03-07-1993"},
      {{2005, 12, 31}, 1, 1, "31Dec05.TXT", "31-Dec-2005"},
      {{2000, 1, 1}, 0, 2, "01JAN00.TXT", "01-01-2000"},
      {{1999, 13, 9}, 1, 1, "09___99.TXT", "09-___-1999"},
  };
  // For example, 7 March 1993 with monthOption 0 gives 07MAR93.TXT: day, month in capitals, then
  // the year's last two digits. monthOption 1 keeps the list's own case. A month of 13 shows as
  // ___.
  for (const auto& c : cases) {
    MonthAbbreviations months(kMonths, c.monthOption);
    std::string name = defaultReportFileName(c.today, months);
    EXPECT_EQ(name, fitText(c.name, kReportFileNameWidth)) << c.name;
    EXPECT_EQ(reportHeaderDate(c.today, months, c.headOption), fitText(c.header, kHeaderDateWidth)) << c.header;
  }
  // A short list gives what it has, as taking three characters of it does.
  MonthAbbreviations shortList("JanFe", 1);
  EXPECT_EQ(shortList(1), "Jan");
  EXPECT_EQ(shortList(2), "Fe");
  EXPECT_EQ(shortList(3), "");
  EXPECT_EQ(shortList(0), "___");
}

TEST(ReportFileName, NamesThatLeadNowhereAreAskedAgain) {
  // The pid in the name keeps concurrent runs out of each other's folders.
  fs::path folder = fs::path(::testing::TempDir()) / ("rw_report_names_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "Reports");
  writeHost(folder / "Reports" / "old.txt", "x");
  machine::DosFileSystem dos(folder.string());
  struct Case {
    const char* typed;
    const char* name;
    int existence;
    bool askAgain;
  } cases[] = {
      {"", "", 0, false},
      {"    ", "", 0, false},
      {"NEW.TXT", "NEW.TXT", 258, false},
      {" reports\\OLD.TXT ", "reports\\OLD.TXT", 0, false},
      {"NOWHERE\\X.TXT", "NOWHERE\\X.TXT", 259, true},
      {"Q:\\X.TXT", "Q:\\X.TXT", 271, true},
      {"REPORTS\\*.TXT", "REPORTS\\*.TXT", 0, true},
      {"NUL", "NUL", 0, false},
  };
  // Blanks around the name are trimmed, and an empty name means nothing was typed. "
  // reports\OLD.TXT " finds Reports/old.txt whatever its case. A missing folder, an unknown drive
  // and a wildcard are asked again, while NUL is taken.
  for (const auto& c : cases) {
    ReportFileAnswer a = examineReportFileName(dos, c.typed);
    EXPECT_EQ(a.name, c.name) << c.typed;
    EXPECT_EQ(a.empty(), std::string(c.name).empty()) << c.typed;
    // The existence value is checked only when a name remains.
    if (!a.empty()) {
      EXPECT_EQ(a.existence, c.existence) << c.typed;
    }
    EXPECT_EQ(a.askAgain, c.askAgain) << c.typed;
  }
  fs::remove_all(folder);
}

// ---------------------------------------------------------------- the channel

// Injected host calls: a disk that takes `budget` more bytes.
struct Disk {
  // SIZE_MAX stands for a disk that never fills. SetUp puts it back before each test.
  static inline size_t budget = SIZE_MAX;
};

machine::HostIo diskOfLimitedSize() {
  machine::HostIo io = machine::posixHostIo();
  // Like faultyIo's write, but always limited. A partial write takes what is left, then ENOSPC
  // follows.
  io.write = [](int fd, const void* buf, size_t n) -> ssize_t {
    if (Disk::budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min(n, Disk::budget);
    Disk::budget -= n;
    return ::write(fd, buf, n);
  };
  return io;
}

class ReportOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name together give each test its own folder.
    folder_ = fs::path(::testing::TempDir()) /
              ("rw_report_output_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    msg_.set(kNextScreenPageMessage, "Press a key to go on (Esc = stop)");
    msg_.set(kNextSheetMessage, "Put in the next sheet and press Enter.");
    // Port 2 is the one start() maps to lpt2.prn.
    options_.lpt = 2;
    Disk::budget = SIZE_MAX;
  }
  void TearDown() override {
    // The console was made from *machine_, so it is released first.
    con_.reset();
    machine_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // keys is the keystroke script. backend_ is taken before the unique_ptr moves into the Machine,
  // and printer port 2 writes to lpt2.prn in the folder.
  void start(std::string_view keys = {}, const machine::HostIo& io = machine::posixHostIo()) {
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    backend_ = b.get();
    machine_ = std::make_unique<machine::Machine>(std::move(b), machine::DosFileSystem(folder_.string(), io));
    machine_->dos().printers().mapFile(2, (folder_ / "lpt2.prn").string());
    con_ = std::make_unique<machine::Console>(*machine_);
  }
  // A test that never called start() gets a machine with no keys.
  machine::DosResult<ReportOutput> tryOpen(Destination d, std::string_view name = "REPORT.TXT") {
    if (!machine_) start();
    return ReportOutput::open(d, options_, *con_, msg_, name);
  }
  ReportOutput open(Destination d, std::string_view name = "REPORT.TXT") {
    auto r = tryOpen(d, name);
    EXPECT_TRUE(r.ok()) << r.status.message();
    // EXPECT rather than ASSERT, so a failed open still hands back its closed channel.
    return std::move(r.value);
  }
  // What a destination's channel received: the printer port's file or the report file.
  std::string received(Destination d, const char* name = "REPORT.TXT") {
    return readHost(folder_ / (d == Destination::kPrinter ? "lpt2.prn" : name));
  }
  std::string row(int r) { return machine_->screen().rowText(r); }

  fs::path folder_;
  MessageTable msg_{1000};
  Options options_;
  machine::ScriptedBackend* backend_ = nullptr;
  std::unique_ptr<machine::Machine> machine_;
  std::unique_ptr<machine::Console> con_;
};

TEST_F(ReportOutputTest, PageOfAPrintFileByteForByte) {
  options_.comp = codes({15});
  options_.bold = codes({27, 69});
  options_.boff = codes({27, 70});
  options_.boldNames = 1;
  ReportOutput out = open(Destination::kPrintFile, "report.txt");
  EXPECT_EQ(out.channelName(), "C:\\REPORT.TXT");
  out.setMargin("  ");
  ASSERT_EQ(out.beginPage(), PageFlow::kGoOn);
  EXPECT_EQ(out.pageNumber(), 1);
  out.write("Title");
  out.lineEnd();
  out.write("* ");
  out.bold("Ann");
  EXPECT_EQ(out.column(), 8) << "margin, \"* \" and the name; the codes take no room";
  out.write(" x");
  out.lineEnd();
  EXPECT_EQ(out.lineCount(), 2);
  EXPECT_EQ(out.column(), 3);
  ASSERT_TRUE(out.close().ok());
  const std::string z5(5, '\0');
  // Trace: beginPage sends CR FF, then comp gives 0F and six zeros. "Title" has no margin, because
  // the margin is written after each line end, which is also why the file ends in CR LF followed
  // by two spaces. The bold name sits between ESC E and ESC F, each followed by five zeros.
  EXPECT_EQ(received(Destination::kPrintFile),
            "\r\f\x0f" + z5 + '\0' + "Title\r\n  * \x1b\x45" + z5 + "Ann\x1b\x46" + z5 + " x\r\n  ");
}

TEST_F(ReportOutputTest, WhatEachPaperDestinationReceives) {
  struct Case {
    Destination d;
    int boldNames, backspace, lineEnding;
    std::string bytes;
  } cases[] = {
      {Destination::kPrinter, 0, 1, 0, "\x1b&l1OAl\b\bAl\r\n"},
      {Destination::kPrinter, 1, 1, 3, "\x1b&l1O\x1b\x45" "Al\x1b\x46\n"},
      {Destination::kPrintFile, 0, 0, 1, "\x1b&l1OAl\n\r"},
      {Destination::kPlainFile, 1, 1, 2, "Al\r"},
      {Destination::kPlainFile, 0, 1, 0, "Al\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, destinationLetter(c.d)) + " Bo/cm " + std::to_string(c.boldNames));
    // Report files are added to, never cut, so each case starts with none.
    fs::remove(folder_ / "lpt2.prn");
    fs::remove(folder_ / "REPORT.TXT");
    options_.boldNames = c.boldNames;
    options_.backspace = c.backspace;
    options_.lineEnding = c.lineEnding;
    // The 256 entries are dropped by controlSequence, so only ESC E and ESC F arrive, with no
    // zeros after them.
    options_.bold = codes({27, 69, 256, 256, 256, 256, 256});
    options_.boff = codes({27, 70, 256, 256, 256, 256, 256});
    ReportOutput out = open(c.d);
    out.sendPrinterCommand("\x1b&l1O");
    out.bold("Al");
    // Column 3 in every case, so overstrike backspaces and bold codes take no columns.
    EXPECT_EQ(out.column(), 3);
    out.lineEnd();
    ASSERT_TRUE(out.close().ok());
    EXPECT_EQ(received(c.d), c.bytes);
  }
}

TEST_F(ReportOutputTest, ColumnFollowsThePrintHead) {
  ReportOutput out = open(Destination::kPrinter);
  out.setMargin("   ");
  struct Step {
    std::string write;
    int column;
  } steps[] = {{"abc", 4}, {"\b\b", 2}, {"\b\b\b", 1}, {"xy\r", 1}, {"a\tb", 10}, {"\n", 10}, {"\f", 1}};
  // Backspaces stop at column 1, CR goes back to 1, and a tab goes to the next stop of 1, 9, 17
  // and so on, so "a\tb" ends at 10. LF keeps the column and FF returns to 1. The margin is not
  // written at open.
  for (const auto& s : steps) {
    out.write(s.write);
    EXPECT_EQ(out.column(), s.column) << "after " << ::testing::PrintToString(s.write);
  }
  out.sendSequence(codes({27, 69}));
  EXPECT_EQ(out.column(), 1);
  out.lineEnd();
  EXPECT_EQ(out.column(), 4) << "the margin follows the line end";
}

TEST_F(ReportOutputTest, ReportFileIsAddedToAndNeverCut) {
  writeHost(folder_ / "Old.Txt", "EARLIER REPORT\r\n");
  // " OLD.TXT " finds Old.Txt: the blanks are trimmed, the name matches whatever its case, and the
  // earlier contents are kept.
  ReportOutput out = open(Destination::kPlainFile, " OLD.TXT ");
  for (int i = 0; i < 1000; ++i) {  // more than one buffer's worth
    out.write("line " + std::to_string(i));
    out.lineEnd();
  }
  ASSERT_TRUE(out.close().ok());
  std::string want = "EARLIER REPORT\r\n";
  for (int i = 0; i < 1000; ++i) want += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(readHost(folder_ / "Old.Txt"), want);

  ReportOutput fresh = open(Destination::kPrintFile, "NEW.TXT");
  EXPECT_TRUE(fs::exists(folder_ / "NEW.TXT")) << "a missing file is made when it is opened";
  // The status of close is not checked here; only the empty contents are.
  fresh.close();
  EXPECT_EQ(readHost(folder_ / "NEW.TXT"), "");

  ReportOutput discarded = open(Destination::kPlainFile, "nul");
  EXPECT_TRUE(discarded.write("gone"));
  EXPECT_TRUE(discarded.close().ok());
  EXPECT_FALSE(fs::exists(folder_ / "NUL")) << "NUL is the device that discards, never a file";
}

TEST_F(ReportOutputTest, BufferedOutputSurvivesAMoveAndReachesTheFileWhenDropped) {
  {
    ReportOutput first = open(Destination::kPlainFile);
    first.write("kept");
    // The moved-from channel is closed, while the buffered "kept" goes along with the new owner.
    ReportOutput second = std::move(first);
    EXPECT_FALSE(first.write("lost")) << "the moved-from channel is closed";
    second.write(" too");
  }
  // Nothing was closed explicitly; dropping `second` at the end of the block wrote out its buffer.
  EXPECT_EQ(received(Destination::kPlainFile), "kept too");
}

TEST_F(ReportOutputTest, PrinterWaitsForTheNextSheetOnlyAfterTheSheetIsOut) {
  options_.pause = 1;
  options_.comp = codes({15});
  // The first sheet prompt reads x and then Enter, so the second beginPage finds no keys left.
  start("x{Enter}");
  {
    ReportOutput out = open(Destination::kPrinter);
    ASSERT_EQ(out.beginPage(), PageFlow::kGoOn) << "x is not Enter: it waits on";
    EXPECT_EQ(row(25).find("Put in"), std::string::npos) << "row 25 is cleared after Enter";
    out.write("page one");
    out.lineEnd();
    // No key left: the program would wait here for ever.  What was printed
    // must already be at the printer.
    EXPECT_THROW(out.beginPage(), machine::ScriptExhausted);
    EXPECT_EQ(row(25).substr(39, 38), "Put in the next sheet and press Enter.");
    const std::string comp = "\x0f" + std::string(6, '\0');
    // The page's bytes, and the CR FF of the next page, reached the printer file before the prompt
    // waited.
    EXPECT_EQ(received(Destination::kPrinter), "\r\f" + comp + "page one\r\n\r\f");
  }

  // The print file and a printer without the pause do not stop.
  for (auto [d, pause] : {std::pair{Destination::kPrintFile, 1}, std::pair{Destination::kPrinter, 0}}) {
    options_.pause = pause;
    start();
    ReportOutput other = open(d);
    EXPECT_EQ(other.beginPage(), PageFlow::kGoOn);
    EXPECT_EQ(other.beginPage(), PageFlow::kGoOn);
    EXPECT_EQ(other.pageNumber(), 2);
  }
}

TEST_F(ReportOutputTest, ScreenShowsNamesBrightAndPausesBetweenPages) {
  // x lets the second page start, and Esc stops at the third.
  start("x{Esc}");
  con_->color(7, 1);
  ReportOutput out = open(Destination::kScreen);
  EXPECT_EQ(out.channelName(), "SCRN:");
  // Printer codes and commands write nothing to the screen.
  out.sendSequence(codes({27, 69}));
  out.sendPrinterCommand("\x1b&l1O");
  ASSERT_EQ(out.beginPage(), PageFlow::kGoOn) << "the first page does not wait";
  out.write("* ");
  out.bold("Ann");
  out.write(" (1901)");
  out.lineEnd();
  out.write("next");
  EXPECT_EQ(row(1).substr(0, 14), "* Ann (1901)  ") << "no printer codes on the screen";
  EXPECT_EQ(row(2).substr(0, 5), "next ");
  auto attrs = machine_->screen().rowAttributes(1);
  // Index 1 is the blank after '*' and indices 2 to 4 are "Ann". The name is shown in colour 15 on
  // the report's background.
  EXPECT_EQ(attrs[1], textAttribute(7, 1));
  EXPECT_EQ(attrs[2], textAttribute(15, 1));
  EXPECT_EQ(attrs[4], textAttribute(15, 1));
  EXPECT_EQ(attrs[5], textAttribute(7, 1)) << "the report colour comes back after the name";

  ASSERT_EQ(out.beginPage(), PageFlow::kGoOn) << "x goes on";
  EXPECT_EQ(row(1).substr(0, 5), "     ") << "the next page starts on a clear screen";
  EXPECT_EQ(row(25).substr(39, 10), "          ");
  out.write("page two");

  // A prompt longer than the row is cut rather than scrolling the page away.
  msg_.set(kNextScreenPageMessage, std::string(60, '>'));
  EXPECT_EQ(out.beginPage(), PageFlow::kStopped);
  EXPECT_EQ(row(1).substr(0, 8), "page two");
  // The 60-character prompt starts at column 40 and is cut to the 41 columns left in the row.
  EXPECT_EQ(row(25).substr(39), std::string(41, '>'));
  // A stopped page does not count, so the number stays 2.
  EXPECT_EQ(out.pageNumber(), 2);
}

TEST(ReportScreen, ControlCharactersActAsOnThePcScreen) {
  struct Case {
    std::string bytes;
    std::vector<std::string> rows;
    int beeps;
  } cases[] = {
      {"a\rb", {"a", "b"}, 0},
      {"a\r\nb", {"a", "b"}, 0},
      {"a\nb", {"a", "b"}, 0},
      {"a\n\nb", {"a", "", "b"}, 0},
      {"a\r\r\nb", {"a", "", "b"}, 0},
      {"ab\fc", {"c"}, 0},
      {"a\tb\tc", {"a       b       c"}, 0},
      {"a\ab", {"ab"}, 1},
      {std::string("\x01\xb3", 2), {"☺│"}, 0},
  };
  for (const auto& c : cases) {
    machine::Machine m(std::make_unique<machine::ScriptedBackend>());
    // m.backend() gives the base type, and the beep count lives in ScriptedBackend.
    auto* backend = static_cast<machine::ScriptedBackend*>(&m.backend());
    machine::Console con(m);
    ReportScreen screen(con);
    // Written in pieces, so that a line end split over two writes is one too.
    for (char ch : c.bytes) screen.write(std::string_view(&ch, 1));
    // Also checks one row past the expected ones, which must be blank. The cases show that a lone
    // CR, LF or CR LF each end one line, that FF clears the screen, and that BEL beeps without
    // printing.
    for (size_t r = 0; r < c.rows.size() + 1; ++r) {
      std::string want = r < c.rows.size() ? c.rows[r] : "";
      std::string got = m.screen().rowText(static_cast<int>(r) + 1);
      EXPECT_EQ(got.substr(0, want.size()), want) << ::testing::PrintToString(c.bytes) << " row " << r + 1;
      EXPECT_EQ(got.find_first_not_of(' ', want.size()), std::string::npos)
          << ::testing::PrintToString(c.bytes) << " row " << r + 1;
    }
    EXPECT_EQ(backend->beeps(), c.beeps) << ::testing::PrintToString(c.bytes);
  }
}

// Each call takes at most one waiting key: a gives false and Esc gives true.
TEST_F(ReportOutputTest, EscTypedIsSeenOneKeyAtATime) {
  start("a{Esc}");
  ReportOutput out = open(Destination::kPrinter);
  EXPECT_FALSE(out.escapeTyped());
  EXPECT_TRUE(out.escapeTyped());
  EXPECT_FALSE(out.escapeTyped()) << "no key waiting: the report goes on";
}

// ---------------------------------------------------------------- failures

TEST_F(ReportOutputTest, ChannelsThatCannotBeOpenedSayWhy) {
  // A folder name and a file with only owner read each have to give access denied.
  fs::create_directories(folder_ / "FOLDER");
  writeHost(folder_ / "LOCKED.TXT", "keep");
  fs::permissions(folder_ / "LOCKED.TXT", fs::perms::owner_read);
  struct Case {
    Destination d;
    int lpt;
    const char* name;
    DosError error;
  } cases[] = {
      {Destination::kPrinter, 3, "", DosError::kDriveNotReady},  // a port without a printer
      {Destination::kPrinter, 0, "", DosError::kDriveNotReady},
      {Destination::kPrinter, 12, "", DosError::kDriveNotReady},
      {Destination::kPrintFile, 2, "   ", DosError::kFileNotFound},
      {Destination::kPlainFile, 2, "NOWHERE\\X.TXT", DosError::kPathNotFound},
      {Destination::kPlainFile, 2, "FOLDER", DosError::kAccessDenied},
      {Destination::kPlainFile, 2, "LOCKED.TXT", DosError::kAccessDenied},
  };
  for (const auto& c : cases) {
    options_.lpt = c.lpt;
    auto r = tryOpen(c.d, c.name);
    EXPECT_EQ(r.status.error, c.error) << c.lpt << " " << c.name << ": " << r.status.message();
    // r.value exists even when the open failed, and it refuses every write.
    EXPECT_FALSE(r.value.write("x")) << "a channel that did not open takes nothing";
  }
  // Ports 0 and 12 are refused outright rather than being made into files in the folder.
  EXPECT_FALSE(fs::exists(folder_ / "LPT0")) << "a bad port number never becomes a file";
  EXPECT_FALSE(fs::exists(folder_ / "LPT12"));
  EXPECT_EQ(readHost(folder_ / "LOCKED.TXT"), "keep");
}

TEST_F(ReportOutputTest, FullDiskEndsTheOutputWithItsDosError) {
  Disk::budget = 5000;
  start({}, diskOfLimitedSize());
  ReportOutput out = open(Destination::kPlainFile);
  bool accepted = true;
  int lines = 0;
  while (accepted && lines < 10000) {
    // Each line is 70 characters plus CR LF, so 72 bytes. With 5000 bytes, the failure has to show
    // by the first flush, well before 200 lines, which would be 14400 bytes.
    accepted = out.write(std::string(70, 'x')) && out.lineEnd();
    ++lines;
  }
  EXPECT_FALSE(accepted) << "the writes must stop being accepted";
  EXPECT_LT(lines, 200) << "found at the first flush, not at the end";
  EXPECT_EQ(out.status().error, DosError::kDiskFull);
  EXPECT_FALSE(out.write("more"));
  EXPECT_EQ(out.beginPage(), PageFlow::kFailed);
  EXPECT_EQ(out.close().error, DosError::kDiskFull) << "close gives the first failure";
  // The partial write that filled the disk stays in the file.
  EXPECT_EQ(fs::file_size(folder_ / "REPORT.TXT"), 5000u);
}

TEST_F(ReportOutputTest, PrintCommandThatFailsIsReportedAtTheLatestOnClose) {
  start();
  // The printer output is given to a shell command that reads it all and then exits with status 3.
  machine_->dos().printers().mapCommand(2, "cat >/dev/null; exit 3");
  ReportOutput out = open(Destination::kPrinter);
  ASSERT_EQ(out.beginPage(), PageFlow::kGoOn);
  out.write("text");
  out.lineEnd();
  machine::DosStatus done = out.close();
  // The exit status surfaces only when close waits for the command, as a write fault.
  EXPECT_EQ(done.error, DosError::kWriteFault);
  EXPECT_NE(done.message().find("exit status 3"), std::string::npos) << done.message();
  EXPECT_FALSE(out.write("after close"));
}

}  // namespace
}  // namespace rw::common
