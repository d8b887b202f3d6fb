// The descendants report: an indented chart of every descendant of a start
// person, generation by generation, with each descendant's spouses, his
// note lines and, when asked, his relationship to a second person, written
// through a report output channel (screen, printer, or a file).
//
//   ReportContext ctx{store, messages, options, console};
//   DescendantsReport report(ctx, settings, output);
//   if (!report.setStart(12)) return;                 // no family: nothing to print
//   if (report.findRelationPerson(40) != Found::kFound) ...;   // optional
//   Outcome done = report.print();
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/language.h"
#include "common/options.h"
#include "common/report_output.h"
#include "descend/generations.h"
#include "common/name_fit.h"
#include "descend/relationship.h"
#include "machine/console.h"
#include "store/record_store.h"

namespace rw::descend {

// Messages the report prints or shows.
namespace msgno {
constexpr int kMaleLetter = 48;
constexpr int kNo = 71;
constexpr int kPlaceholderName = 88;
constexpr int kPrintVerb = 186, kShowVerb = 187;
constexpr int kRuler = 335;
constexpr int kGenerationLimit = 337;
constexpr int kHeading = 338, kRelatedTo = 339, kPage = 340;
constexpr int kNoBirthDate = 341;
// The missing note file has a text of its own: message 309 is the removal
// word of twenty ("20 times") and cannot also say that a file is missing.
constexpr int kNoteFileMissing = 342;
constexpr int kMarried = 344;
constexpr int kIncludePrefix = 345;
constexpr int kCancelled = 490;
}  // namespace msgno

enum class NotesMode { kNone, kAll, kStarred };

struct ReportSettings {
  bool numbers = false;
  bool idNumbers = false;
  bool blankAfterFamily = false;
  int lineWidth = 80;
  NotesMode notes = NotesMode::kNone;
  bool spouseNotes = false;
  bool headerDate = true;     // printer and files only
  int linesPerPage = 0;       // 0: the device's own
  int generations = 21;       // 2..31
  int leftMargin = 0;         // 0..49
  int topMargin = 0;
};

struct ReportContext {
  store::RecordStore& store;
  const common::MessageTable& msg;
  const common::Options& options;
  machine::Console& con;
  common::NameFitter names;
  WordTables words;
  const RelationFile* relationFile = nullptr;  // RELATION.RW5 when present
  std::string headerDate;                      // 11 characters

  ReportContext(store::RecordStore& s, const common::MessageTable& m, const common::Options& o, machine::Console& c)
      : store(s), msg(m), options(o), con(c), names(m, o), words(WordTables::from(m)) {}
};

enum class Outcome {
  kDone,     // the whole chart is out
  kStopped,  // Esc during printing or at a page pause
  kFailed,   // the output device failed (its status is in the channel)
};

enum class Found { kFound, kNotFound, kUnreadable };

// The note indentation a line width gives on paper and in files.
std::string noteIndentFor(int lineWidth);

class DescendantsReport {
 public:
  DescendantsReport(ReportContext& ctx, const ReportSettings& settings, common::ReportOutput& out);

  // Reads the start person and his children.  False when he cannot be read
  // or has no family (nothing to report).
  bool setStart(uint32_t person);
  bool startReadable() const { return startReadable_; }
  // The start person's name as fitted for the header (40 wide).
  const std::string& startName() const { return startName_; }

  // Looks for the relationship person among the descendants (within 31
  // generations).  Found: every printed person is labelled.  `progress`
  // shows where the search is (the level and the slot), `notice` a text for
  // the user (the walk met the deepest level); both may be empty.
  Found findRelationPerson(uint32_t person, const std::function<void(int level, int slot)>& progress = {},
                           const std::function<void(const std::string&)>& notice = {});
  const std::string& relationName() const { return relationName_; }

  Outcome print();

  // Takes the answers (again): the report's own rules (clamps, defaults,
  // the indentation units, the page length) follow from them.
  void configure(const ReportSettings& settings);
  // The settings after the report's own rules (clamps, defaults).
  const ReportSettings& settings() const { return set_; }

 private:
  struct Person {
    uint32_t key = 0;
    store::PersonRecord record;
  };

  bool pageBreak();
  bool pageCheck() { return !out_.pageFull() || pageBreak(); }
  bool printPerson(int level, const Person& p);
  void writeNumberAndId(const store::PersonRecord& r);
  void beginContinuation(int level, int family, const std::string& relation, int relationLength);
  bool printNotes(const store::PersonRecord& r, const std::string& spouseHeading);
  bool printNoteLine(const std::string& line);
  bool printIncludedFile(const std::string& name);
  RelationText relationOf(int level, const Person& p);
  Outcome stoppedByEscape();
  std::string unitsAndBlanks(int level, int family, int upTo) const;
  std::string fitted(const store::PersonRecord& r) const;

  ReportContext& ctx_;
  ReportSettings set_;
  common::ReportOutput& out_;
  const common::MessageTable& msg_;
  bool screen_;

  GenerationPath report_;
  GenerationPath target_;
  uint32_t start_ = 0;
  bool startReadable_ = false;
  std::string startName_;
  std::array<uint32_t, kOwnMarriages> startMarriages_{};

  struct ParentsFamily {
    uint32_t key = 0;
    bool read = false;
    uint32_t father = 0;
    uint32_t mother = 0;
  };
  ParentsFamily parents_;  // the last printed person's parents, as read
  bool relationSet_ = false;
  Relative relation_;
  std::string relationName_;

  std::string unit_;          // the generation indentation unit
  std::string contUnit_;      // its blank form for continuation lines
  std::string ruler_;
  std::string noteIndent_;
  std::string hiddenMarker_;
  int col_ = 1;
  int cont_ = 1;
  std::array<uint32_t, kOwnMarriages> spouses_{};
  ReadMarriages read_;
  int sinceKeyCheck_ = 0;  // the marriages of the person being printed, as loaded
};

}  // namespace rw::descend
