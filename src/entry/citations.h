// Citations: where a fact comes from.  A person has six (one for each of
// its five events and one for the person as a whole), a marriage three (its
// two events and the marriage as a whole).  Each is a source text of 234
// characters, kept once in the source file for every record that cites the
// same text, and a detail of 20 characters (page, quality code) kept in the
// citing record.
//
// On the entry screens F6 in a field opens the citation window of that
// field's row over the screen; it gives the screen back as it was, and the
// screen then redraws the row's marker:
//
//   PersonCitations cites = loadPersonCitations(store, personRecord);
//   citationWindow(s, cites[row - 3], row, CitationHint::kClearRow24);
//   showCitationMarker(s, row, cites[row - 3]);
//   ... at the save: storePersonCitations(store, personRecord, cites);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "session/session.h"
#include "store/record_store.h"

namespace rw::entry {

constexpr size_t kSourceTextWidth = 234;
constexpr size_t kSourceLineWidth = 78;  // the text is typed as three lines
constexpr size_t kDetailWidth = 20;
constexpr size_t kDetailTextWidth = 18;  // characters 1-18: free text
constexpr size_t kDetailCodeAt = 18;     // character 19: a one-character code (0-based 18)
constexpr int kPersonCitationCount = 6;
constexpr int kMarriageCitationCount = 3;

// The marker of a cited row in column 1, and the frame line an uncited
// marriage row shows there instead.
constexpr uint8_t kCitedMarker = 198;
constexpr uint8_t kFrameLine = 179;

// The window's texts.
constexpr int kDetailCaptionMessage = 961, kCodeCaptionMessage = 962;
constexpr int kNewSourceHelpMessage = 963;    // and 964: the help lines for a blank source
constexpr int kNoSuchSourceMessage = 965;
constexpr int kMatchHelpMessage = 966;
constexpr int kSourceHelpMessage = 967;       // and 968: the help lines once there is a text

struct Citation {
  std::string text = std::string(kSourceTextWidth, ' ');
  std::string detail = std::string(kDetailWidth, ' ');
  // Whether the row shows the marker: a text or a detail.
  bool cited() const;
  bool operator==(const Citation&) const = default;
};

using PersonCitations = std::array<Citation, kPersonCitationCount>;
using MarriageCitations = std::array<Citation, kMarriageCitationCount>;

// Whether row 24 is the calling screen's hint line, cleared while the
// window is open (the family-group screen).
enum class CitationHint { kKeepRow24, kClearRow24 };

// The citation window for the field on `fieldRow`: the source text is typed
// as three lines, looked up (F8 in line 1) among the sources that begin
// like it, and the detail typed below.  `c` comes back changed.  The screen
// is given back as it was.  A source text that no source shares its first
// 40 characters with is written to the source file as the window closes.
void citationWindow(session::Session& s, Citation& c, int fieldRow, CitationHint hint);

// The rows the window covers for a field on `fieldRow` (its frame included).
struct CitationWindowRows {
  int top = 0, bottom = 0;
};
CitationWindowRows citationWindowRows(int fieldRow);

// Column 1 of a citation's row: the marker when it is cited, else `uncited`
// (a blank on the person rows, the frame line on the marriage rows).
uint8_t citationMarker(const Citation& c, uint8_t uncited = ' ');
// Draws it at (row, 1) in the form colours.
void showCitationMarker(session::Session& s, int row, const Citation& c, uint8_t uncited = ' ');

// ---- citations of records ----
// A citation from its source number and detail: a blank text for the empty
// reference, and for a source record that cannot be read (the store says
// why), never the text of another source.
Citation loadCitation(store::RecordStore& st, uint32_t sourceNumber, std::string_view detail);
// Reads the source records; the record itself is only read from.
PersonCitations loadPersonCitations(store::RecordStore& st, const store::PersonRecord& person);
MarriageCitations loadMarriageCitations(store::RecordStore& st, const store::MarriageRecord& marriage);
// Puts the citations into a record about to be saved: each detail, and the
// number of the source record holding its text (found, or inserted; the
// empty reference for a blank text).  Writes source records, never the
// citing record; the caller's save writes that, in the same transaction.
void storePersonCitations(store::RecordStore& st, store::PersonRecord& person, const PersonCitations& cites);
void storeMarriageCitations(store::RecordStore& st, store::MarriageRecord& marriage, const MarriageCitations& cites);

}  // namespace rw::entry
