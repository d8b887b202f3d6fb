// RWGED5 in-process with stand-in transfers: the choices, the file name, the
// progress line, the result or the failure shown, and the ways out; and the
// command line's switches.
#include <gtest/gtest.h>

#include <fstream>

#include "../store/store_support.h"
#include "common/options_file.h"
#include "gedcom/gedcom_program.h"
#include "machine/cp437.h"

namespace rw::gedcom::test {
namespace {

// LANGUAGE.RW5 from its source, in code page 437 as the built file is.
std::string languageFile() {
  // One slot for each message number from 0 to kLastGedcomMessage; slot 0 is never written out, so
  // the built file's first line holds message 1 and every later message keeps its position.
  std::vector<std::string> lines(common::kLastGedcomMessage + 1);
  std::ifstream in(std::string(RW_SOURCE_DIR) + "/data/LANGUAGE.RW5.txt");
  std::string line;
  while (std::getline(in, line)) {
    // Only a line at least five characters long that starts with a digit is an entry: characters
    // one to four are the number and the fifth is skipped, so "0027 Born|" gives number 27 and
    // text "Born|".
    if (line.size() < 5 || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
    const size_t n = std::stoul(line.substr(0, 4));
    std::string text = line.size() > 5 ? line.substr(5) : std::string();
    // One trailing '|' is removed, so "0027 Born  |" keeps its two blanks as "Born  ".
    if (!text.empty() && text.back() == '|') text.pop_back();
    // Numbers past kLastGedcomMessage are dropped rather than growing the vector.
    if (n < lines.size()) lines[n] = machine::utf8ToCp437(text);
  }
  std::string out;
  // A number the source leaves out still gets an empty CR LF line, so the lines after it stay at
  // their own numbers.
  for (size_t n = 1; n < lines.size(); ++n) out += lines[n] + "\r\n";
  return out;
}

struct Call {
  bool import = false;
  std::string path;
};

// A store rig whose folder also holds LANGUAGE.RW5 and an options file, with a screen dumped to
// screens.txt for each {Snap} in the key script.
struct ProgramRig : store::test::StoreRig {
  std::vector<Call> calls;
  TransferResult answer;

  explicit ProgramRig(std::string_view keys) : StoreRig(keys) {
    openFresh();
    store::closeDataFiles(*store);
    std::ofstream(file("LANGUAGE.RW5"), std::ios::binary) << languageFile();
    common::Options o;
    o.pathF = "C:\\";
    std::string bytes = common::formatOptionsFile(o);
    // The byte at kDestinationByte is set to 'D' here; destinationByte reads it back to tell
    // whether the program rewrote it on the way out ('D' after F7, ' ' after choice 4).
    bytes[common::kDestinationByte] = 'D';
    std::ofstream(file("RWOPTION.DT5"), std::ios::binary) << bytes;
    backend->setDumpFile(file("screens.txt").string());
  }

  int run(CommandLine commandLine = {}) {
    common::DosLanguageFiles files(machine->dos());
    session::Session s(*machine, *console);
    GedcomProgram program(s, files, std::move(commandLine));
    // fake(import) makes a transfer that records the call, reports 4321 records once through the
    // progress callback when one is given, and returns whatever `answer` holds.
    auto fake = [this](bool import) {
      return [this, import](session::Session& session, const std::string& path, const Progress& progress) {
        EXPECT_TRUE(session.data.isOpen());
        calls.push_back({import, path});
        if (progress) progress(4321);
        return answer;
      };
    };
    program.exportFunction = fake(false);
    program.importFunction = fake(true);
    return runToEnd(program);
  }

  std::string screens() { return store::test::readHostFile(file("screens.txt")); }
  // One byte of the options file as it stands after the run.
  char destinationByte() { return store::test::readHostFile(file("RWOPTION.DT5"))[common::kDestinationByte]; }
};

TEST(GedcomProgram, ExportWithTheOfferedNameShowsProgressAndCountsThenGoesBack) {
  // A wrong choice beeps; 1 exports; the offered name is taken; Enter after
  // the result; Esc goes back to the main program.
  ProgramRig rig("x" "1" "{Enter}" "{Snap}" "{Enter}" "{F7}");
  rig.answer.persons = 1200;
  rig.answer.families = 340;
  rig.answer.sources = 12;
  rig.answer.places = 95;
  EXPECT_EQ(rig.run(), 0);
  ASSERT_EQ(rig.calls.size(), 1u);
  EXPECT_FALSE(rig.calls[0].import);
  EXPECT_EQ(rig.calls[0].path, "C:\\ROOTWISE.GED");
  const std::string screens = rig.screens();
  // Only the screens from the first snap onward are searched, so text shown before the result
  // cannot satisfy the checks.
  const size_t snap = screens.find("==== snap");
  ASSERT_NE(snap, std::string::npos) << screens;
  const std::string result = screens.substr(snap);
  // Counts are right-aligned in nine columns: 1200 gets five leading blanks, 340 gets six.
  for (const char* shown : {"Working ... records done: 4321", "Exported to C:\\ROOTWISE.GED", "     1200 persons",
                            "      340 families", "       12 sources", "       95 places"}) {
    EXPECT_NE(result.find(shown), std::string::npos) << shown << "\n" << result;
  }
  // notTaken stays 0 in this answer, so no "Not taken" line may appear.
  EXPECT_EQ(result.find("Not taken"), std::string::npos);
  EXPECT_TRUE(rig.shows("Starting the main program")) << rig.screen();
  // The "x" typed before 1 is the wrong choice that must beep.
  EXPECT_GE(rig.beeps(), 1);
  // Going back leaves the hand-over letter alone.
  EXPECT_EQ(rig.destinationByte(), 'D');
}

TEST(GedcomProgram, ImportResultAndFailuresAreShownThenStopEndsToDos) {
  struct Case {
    TransferResult answer;
    std::vector<std::string> shown;
  };
  TransferResult done;
  done.persons = 15;
  done.families = 7;
  done.notTaken = 3;
  done.logPath = "C:\\TGC55C.LOG";
  TransferResult notGedcom;
  notGedcom.outcome = Outcome::kNotGedcom;
  notGedcom.detail = "line 1 is not \"0 HEAD\": Name,Born";
  TransferResult full;
  full.outcome = Outcome::kFull;
  full.detail = "person numbers end at 16777215";
  const Case cases[] = {
      {done, {"Imported from C:\\TGC55C.GED", "       15 persons", "        7 families",
              "Not taken, each written in the log: 3", "Log: C:\\TGC55C.LOG"}},
      {notGedcom, {"Not a GEDCOM file: C:\\TGC55C.GED", "line 1 is not \"0 HEAD\": Name,Born"}},
      {full, {"No numbers left for C:\\TGC55C.GED", "person numbers end at 16777215",
              "Nothing was changed in the data set."}},
  };
  for (const Case& c : cases) {
    // Choice 2 asks for a name that is typed in full, the snap catches the result, Enter leaves
    // it, and 4 stops the program.
    ProgramRig rig("2" "C:\\TGC55C.GED{Enter}" "{Snap}" "{Enter}" "4");
    rig.answer = c.answer;
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_TRUE(rig.calls[0].import);
    EXPECT_EQ(rig.calls[0].path, "C:\\TGC55C.GED");
    const std::string screens = rig.screens();
    // std::min turns a missing snap (npos) into an empty result, so the checks fail instead of
    // substr throwing.
    const std::string result = screens.substr(std::min(screens.size(), screens.find("==== snap")));
    for (const std::string& s : c.shown) EXPECT_NE(result.find(s), std::string::npos) << s << "\n" << result;
    // Stopping with 4 rewrites the destination byte to a blank, unlike F7 in the export test.
    EXPECT_EQ(rig.destinationByte(), ' ');
  }
}

TEST(GedcomProgram, AnExistingExportFileIsReplacedOnlyWhenTheUserSaysSo) {
  // No: the name is asked again, and an empty name goes back to the choices.
  {
    ProgramRig rig("1" "{Enter}" "{Snap}" "N" "{Snap}" "{F7}" "4");
    // The existing file sits in the rig's folder, which the program sees as C:\, so the offered
    // C:\ROOTWISE.GED already exists.
    std::ofstream(rig.file("ROOTWISE.GED")) << "0 HEAD\r\n";
    EXPECT_EQ(rig.run(), 0);
    EXPECT_TRUE(rig.calls.empty());
    const std::string screens = rig.screens();
    // The first snap holds the question and the second the screen after N; the question must be
    // gone from the second.
    const size_t first = screens.find("==== snap"), second = screens.find("==== snap", first + 1);
    ASSERT_NE(second, std::string::npos) << screens;
    EXPECT_NE(screens.substr(first, second - first).find("The file exists already. Replace it? Y = yes"),
              std::string::npos)
        << screens;
    EXPECT_NE(screens.substr(second).find("File name: C:\\ROOTWISE.GED"), std::string::npos) << screens;
    EXPECT_EQ(screens.substr(second).find("Replace it?"), std::string::npos) << screens;
  }
  {
    // With Y the export goes ahead to the same name; the Enter after it leaves the result.
    ProgramRig rig("1" "{Enter}" "Y" "{Enter}" "4");
    std::ofstream(rig.file("ROOTWISE.GED")) << "0 HEAD\r\n";
    EXPECT_EQ(rig.run(), 0);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_EQ(rig.calls[0].path, "C:\\ROOTWISE.GED");
  }
}

TEST(GedcomProgram, CommandLineDoesOneTransferWithoutAQuestion) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLine::Action action;
    // The expected file is compared only when the action is not kWrong, so the kWrong rows leave
    // it empty.
    std::string file;
  } cases[] = {
      {{}, CommandLine::Action::kMenu, ""},
      {{"/E", "C:\\OUT.GED"}, CommandLine::Action::kExport, "C:\\OUT.GED"},
      {{"/i", "tgc55c.ged"}, CommandLine::Action::kImport, "tgc55c.ged"},
      {{"/I"}, CommandLine::Action::kWrong, ""},
      {{"/X", "A.GED"}, CommandLine::Action::kWrong, ""},
      {{"A.GED"}, CommandLine::Action::kWrong, ""},
  };
  for (const Case& c : cases) {
    // The switch letter is taken in either case ("/i"), the file name is kept as typed, and a
    // switch without a file, an unknown switch or a file without a switch all give kWrong.
    CommandLine parsed = parseCommandLine(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action != CommandLine::Action::kWrong) {
      EXPECT_EQ(parsed.file, c.file);
    }
  }
  // No keys at all: a question would run the script out (exit code 3).
  for (Outcome outcome : {Outcome::kDone, Outcome::kCannotRead}) {
    ProgramRig rig("");
    rig.answer.outcome = outcome;
    // One transfer runs with no key typed; the exit code is 0 when it is done and 1 when the file
    // cannot be read.
    EXPECT_EQ(rig.run({CommandLine::Action::kImport, "C:\\IN.GED"}), outcome == Outcome::kDone ? 0 : 1);
    ASSERT_EQ(rig.calls.size(), 1u);
    EXPECT_EQ(rig.calls[0].path, "C:\\IN.GED");
  }
  ProgramRig rig("");
  // A wrong command line runs no transfer, shows the usage line and exits with 1.
  EXPECT_EQ(rig.run({CommandLine::Action::kWrong, ""}), 1);
  EXPECT_TRUE(rig.shows("Use: RWGED5 /E file")) << rig.screen();
}

}  // namespace
}  // namespace rw::gedcom::test
