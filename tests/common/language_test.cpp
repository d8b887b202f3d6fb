// Loading the language file: splitting lines exactly, and every way the load
// can fail for each of the four programs.
#include <gtest/gtest.h>

#include <map>

#include "common/language.h"
#include "machine/scripted_backend.h"

namespace rw::common {
namespace {

// Each case runs countLines first and sizes the table from it, then splitLines fills it, so the
// count and the messages are checked together. For example, "one\r\ntwo\r\n\x1a" counts 3, because
// the end-of-file byte after the last CR LF begins a third, empty message.
TEST(SplitLines, FollowsTheLineRulesOfTheFile) {
  struct Case {
    const char* name;
    std::string file;
    size_t count;                    // line count over the whole file
    std::vector<std::string> lines;  // messages 1..count
  } cases[] = {
      {"empty file", "", 0, {}},
      {"last line without CR LF", "one\r\ntwo", 2, {"one", "two"}},
      {"ends with CR LF", "one\r\ntwo\r\n", 2, {"one", "two"}},
      {"CR LF then end-of-file byte", "one\r\ntwo\r\n\x1a", 3, {"one", "two", ""}},
      {"trailing NULs then EOF byte", std::string("a\r\n\x1a\0\0", 6), 2, {"a", ""}},
      {"empty lines are empty messages", "a\r\n\r\nc", 3, {"a", "", "c"}},
      {"CR without LF loses the next byte", "ab\rXcd\r\nz", 3, {"ab", "cd", "z"}},
      {"only CR LF", "\r\n", 1, {""}},
      {"ends with a CR alone", "a\r", 1, {"a"}},
      {"CR before the final CR LF eats the CR", "a\r\r\n", 2, {"a", "\n"}},
      {"only CRs", "\r\r\r", 3, {"", "", ""}},
      {"box drawing bytes kept", "\xC9\xCD\xBB\r\n", 1, {"\xC9\xCD\xBB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t count = countLines(c.file);
    EXPECT_EQ(count, c.count);
    // The table holds exactly count messages. A split that found more or fewer lines than counted
    // fails the size check below instead of hiding the mismatch.
    MessageTable table(count);
    EXPECT_TRUE(splitLines(c.file, table));
    ASSERT_EQ(table.count(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(table(static_cast<int>(i + 1)), c.lines[i]);
  }
}

// One slot cannot take the two lines of "a\r\nb". splitLines returns false, and message 1 stays
// empty, so a refused split leaves no partial text behind.
TEST(SplitLines, RefusesATableTooSmall) {
  MessageTable table(1);
  EXPECT_FALSE(splitLines("a\r\nb", table));
  EXPECT_EQ(table(1), "");
}

// Messages are numbered from 1. Asking for 0 or count+1 reads as empty rather than failing, and
// clear drops the text of one message while count stays 3.
TEST(MessageTable, OutOfRangeIsEmptyAndClearingReleasesText) {
  MessageTable t(3);
  t.set(2, "two");
  EXPECT_EQ(t(0), "");
  EXPECT_EQ(t(4), "");
  EXPECT_EQ(t(2), "two");
  t.clear(2);
  EXPECT_EQ(t(2), "");
  EXPECT_EQ(t.count(), 3u);
}

// An in-memory current folder.
struct FakeFiles : LanguageFileAccess {
  std::map<std::string, std::string> files;
  std::map<std::string, bool> unreadable;
  int appearAfterTests = -1;  // the diskette is inserted after this many tests
  int tests = 0;
  std::string pending;
  // Returns 0 when the name is present and 258 when it is not. Every call adds to tests. Once
  // tests passes appearAfterTests, the pending text is stored under the name asked for, so a file
  // can turn up between the first look and a retry.
  int existenceTest(const std::string& name) override {
    ++tests;
    if (appearAfterTests >= 0 && tests > appearAfterTests && !pending.empty()) files[name] = pending;
    return files.count(name) ? 0 : 258;
  }
  long long size(const std::string& name) override {
    auto it = files.find(name);
    return it == files.end() ? -1 : static_cast<long long>(it->second.size());
  }
  // A name marked unreadable still reports its size but reads as nothing. This lets a test tell a
  // present file from a readable one.
  std::optional<std::string> readWhole(const std::string& name) override {
    if (unreadable[name] || !files.count(name)) return std::nullopt;
    return files[name];
  }
};

std::string languageFile(size_t lines, size_t width = 10) {
  std::string s;
  for (size_t i = 1; i <= lines; ++i) s += std::string(width, 'a' + static_cast<char>(i % 26)) + "\r\n";
  return s;
}

// The constructor runs the loader at once and records how it ended. The stop callback counts into
// stops. A ProgramExit, expected with code 0, sets ended instead of escaping the test.
struct LoaderRun {
  std::unique_ptr<machine::Machine> machine;
  machine::ScriptedBackend* backend;
  std::unique_ptr<machine::Console> con;
  int stops = 0;
  bool ended = false;
  MessageTable table;

  LoaderRun(FakeFiles& files, const LanguageProfile& profile, std::string_view keys = "{Enter}") {
    auto b = std::make_unique<machine::ScriptedBackend>(keys);
    // The raw pointer is taken before the backend moves into the Machine. It stays valid while
    // machine lives and gives the tests scripted elapsed time.
    backend = b.get();
    machine = std::make_unique<machine::Machine>(std::move(b));
    con = std::make_unique<machine::Console>(*machine);
    try {
      table = loadLanguageFile(*con, files, profile, [this] { ++stops; });
    } catch (const machine::ProgramExit& e) {
      ended = true;
      EXPECT_EQ(e.code, 0);
    }
  }
  std::string row(int r) { return machine->screen().rowText(r); }
  std::string screen() { return machine->screen().text(); }
};

// 987 lines loads and 986 ends the program, so this is the main program's lower limit.
TEST(MainProgramLoader, LoadsAFileOfExactly987Lines) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = languageFile(987);
  LoaderRun run(f, mainProgramLanguage());
  ASSERT_FALSE(run.ended);
  EXPECT_EQ(run.table.count(), 987u);
  EXPECT_EQ(run.table(987), std::string(10, 'a' + 987 % 26));
  // The progress text starts at column 30 of row 15, which is index 29.
  EXPECT_EQ(run.row(15).substr(29, 20), "Reading LANGUAGE.RW5");
  EXPECT_EQ(run.stops, 0);
}

TEST(MainProgramLoader, TooFewLinesAsksForANewerFileWithTheCount) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = languageFile(986);
  LoaderRun run(f, mainProgramLanguage());
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.stops, 1);
  // The text follows the progress line on row 15 and runs on into row 16.
  EXPECT_EQ(run.row(15).substr(29), "Reading LANGUAGE.RW5You need a newer version of the");
  EXPECT_EQ(run.row(16).substr(0, 21), " language file.  986 ");
  // The newer-version text stays up for at least 4 seconds of scripted time before the program
  // ends.
  EXPECT_GE(run.backend->elapsedMillis(), 4000u);
}

// An unreadable file counts as 0 lines, so the newer-version text carries 0 rather than the 990
// lines the file holds.
TEST(MainProgramLoader, AFileThatCannotBeReadGivesCountZero) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = languageFile(990);
  f.unreadable["LANGUAGE.RW5"] = true;
  LoaderRun run(f, mainProgramLanguage());
  EXPECT_TRUE(run.ended);
  EXPECT_NE(run.screen().find("language file.  0 "), std::string::npos);
}

// One byte past kLargestLanguageFile is refused before reading, giving the same count of 0 as an
// unreadable file.
TEST(MainProgramLoader, AFileBiggerThanTheLoaderTakesFailsLikeAnUnreadableOne) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = std::string(static_cast<size_t>(kLargestLanguageFile) + 1, 'x');
  LoaderRun run(f, mainProgramLanguage());
  EXPECT_TRUE(run.ended);
  EXPECT_NE(run.screen().find("language file.  0 "), std::string::npos);
}

// 4999 bytes is judged invalid by size alone. The row-25 text is followed by a blank, and stop is
// called once.
TEST(MainProgramLoader, ASmallFileIsInvalid) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = std::string(4999, 'x');
  LoaderRun run(f, mainProgramLanguage());
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.stops, 1);
  const std::string invalid = "Invalid LANGUAGE.RW5 file - use RW5WORDS.EXE ";
  EXPECT_EQ(run.row(25).substr(0, invalid.size() + 1), invalid + " ");
}

// The file never appears. Two existence tests mean one first look and one retry after the Enter at
// the prompt. The prompt row is blanked and a message shows for at least 3 seconds.
TEST(MainProgramLoader, AMissingFileIsAskedForOnceThenGivenUp) {
  FakeFiles f;
  LoaderRun run(f, mainProgramLanguage(), "{Snap}{Enter}");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.stops, 1);
  EXPECT_EQ(f.tests, 2);
  EXPECT_EQ(run.row(24).substr(0, 30), "Can not find LANGUAGE.RW5 file");
  EXPECT_EQ(run.row(15), std::string(80, ' '));  // the prompt was blanked
  EXPECT_GE(run.backend->elapsedMillis(), 3000u);
}

// The first test fails and the prompt takes Enter. The second test passes the threshold of 1,
// finds the pending file and loads all 991 lines.
TEST(MainProgramLoader, ADisketteInsertedAtThePromptIsRead) {
  FakeFiles f;
  f.pending = languageFile(991);
  f.appearAfterTests = 1;
  LoaderRun run(f, mainProgramLanguage(), "{Enter}");
  ASSERT_FALSE(run.ended);
  EXPECT_EQ(run.table.count(), 991u);
}

// Neither report profile calls stop. A 199-byte file is invalid, yet 20 lines load, so these
// profiles set no lower line count. Their texts hold two spaces after the file name.
TEST(ReportProgramLoaders, DifferInTheirTextsAndDoNotStopTheRecordManager) {
  struct Case {
    LanguageProfile profile;
    std::string invalid;
  } cases[] = {
      {descendantsLanguage(), "Invalid LANGUAGE.RWC  file - use RW5WORDS.EXE "},
      {calendarLanguage(), "Invalid LANGUAGE.RWC  file - use RWWORDS.EXE "},
  };
  for (const auto& c : cases) {
    FakeFiles small;
    small.files["LANGUAGE.RWC"] = std::string(199, 'x');
    LoaderRun bad(small, c.profile);
    EXPECT_TRUE(bad.ended);
    EXPECT_EQ(bad.stops, 0);
    EXPECT_EQ(bad.row(25).substr(0, c.invalid.size()), c.invalid);

    FakeFiles ok;
    ok.files["LANGUAGE.RWC"] = languageFile(20);  // any line count will do
    LoaderRun good(ok, c.profile);
    ASSERT_FALSE(good.ended);
    EXPECT_EQ(good.table.count(), 20u);
  }
  FakeFiles none;
  LoaderRun missing(none, descendantsLanguage(), "{Enter}");
  EXPECT_TRUE(missing.ended);
  EXPECT_EQ(missing.stops, 0);
  EXPECT_EQ(missing.row(24).substr(0, 31), "Can not find LANGUAGE.RWC  file");
}

// A file of millions of lines loads (it has lines enough), but only the
// messages a program reads take room: a file of nothing but CR bytes once
// took a std::string for every one of its lines.
TEST(Loaders, KeepNoTextPastTheLastMessageTheyRead) {
  // Every CR ends a line, so 200000 lines are counted while each line is empty.
  const std::string onlyCrs(200000, '\r');
  struct Case {
    const char* name;
    LanguageProfile profile;
    std::string file;
    size_t count;
    size_t kept;
  } cases[] = {
      {"main program, only CRs", mainProgramLanguage(), onlyCrs, 200000, 991},
      {"main program, more lines than messages", mainProgramLanguage(), languageFile(1500), 1500, 991},
      {"converter, only CRs", converterLanguage(), onlyCrs, 200000, 991},
      {"descendants, only CRs", descendantsLanguage(), onlyCrs, 200000, 660},
      {"calendar, more lines than messages", calendarLanguage(), languageFile(700), 700, 662},
      {"calendar, fewer lines than messages", calendarLanguage(), languageFile(20), 20, 20},
  };
  // kept is where stored text stops: 991 for the main program and converter, 660 for descendants,
  // 662 for the calendar, or the line count when that is smaller.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFiles f;
    f.files[c.profile.fileName] = c.file;
    LoaderRun run(f, c.profile);
    ASSERT_FALSE(run.ended);
    EXPECT_EQ(run.table.count(), c.count);
    EXPECT_EQ(run.table.kept(), c.kept);
    const int last = static_cast<int>(c.kept);
    // For lettered files the last kept message is ten copies of 'a' + kept % 26. For example, 662
    // % 26 = 12 gives 'm'.
    const std::string lastLine = c.file == onlyCrs ? "" : std::string(10, 'a' + static_cast<char>(c.kept % 26));
    EXPECT_EQ(run.table(last), lastLine);
    // A message past kept reads empty, even when count is larger.
    EXPECT_EQ(run.table(last + 1), "");
  }
}

// 900 lines is too few. The converter ends through stop, and its text ends at the period with no
// count after it.
TEST(ConverterLoader, PrintsNoCountWithItsNewerVersionText) {
  FakeFiles f;
  f.files["LANGUAGE.RW5"] = languageFile(900);
  LoaderRun run(f, converterLanguage());
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.stops, 1);
  EXPECT_NE(run.screen().find("language file.  "), std::string::npos);  // the text ends at its period
  EXPECT_EQ(run.screen().find("900"), std::string::npos);
}

}  // namespace
}  // namespace rw::common

namespace rw::common {
namespace {

TEST(MainProgramLoader, BadFilesEndWithTheirMessagesAndGoodOnesLoadWhole) {
  std::string binary;
  // No byte is CR, since 13 is replaced by 0. The whole 6000 bytes is one line, so the count shown
  // is 1.
  for (int i = 0; i < 6000; ++i) binary.push_back(static_cast<char>((i * 37 + 11) % 256 == 13 ? 0 : (i * 37 + 11) % 256));
  std::string longLine = languageFile(500) + std::string(100000, 'x') + "\r\n" + languageFile(490);
  struct Case {
    const char* name;
    std::string file;
    bool loads;
    const char* seen;  // on the screen when it does not load
  } cases[] = {
      {"empty", "", false, "Invalid LANGUAGE.RW5 file"},
      {"binary without line ends", binary, false, "language file.  1 "},
      {"a line of 100 000 bytes", longLine, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFiles f;
    f.files["LANGUAGE.RW5"] = c.file;
    LoaderRun run(f, mainProgramLanguage());
    EXPECT_EQ(run.ended, !c.loads);
    if (c.loads) {
      // The long line is kept whole, with no cut at any line length.
      EXPECT_EQ(run.table(501).size(), 100000u);
      EXPECT_EQ(run.table.count(), 991u);
    } else {
      EXPECT_NE(run.screen().find(c.seen), std::string::npos) << run.screen();
    }
  }
}

}  // namespace
}  // namespace rw::common
