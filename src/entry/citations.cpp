#include "entry/citations.h"

#include <algorithm>

#include "common/text.h"
#include "common/window.h"
#include "fieldedit/field_editor.h"
#include "store/sharing.h"

namespace rw::entry {

using common::blanks;
using common::fitText;
using common::upperAscii;
using fieldedit::Field;

namespace {

// Also true for an empty text.
bool allBlank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

constexpr uint8_t kBlackOnWhite = 0x70;
// Source texts are looked up and keyed by their first 40 characters.
constexpr size_t kSourceKeyWidth = store::SourceRecord::textKey.width;
constexpr int kCaptionWidth = 9;  // the cited row's caption at column 2
constexpr int kNotFoundSeconds = 2;

// The window of one citation: where its rows are and what it draws.
class CitationWindow {
 public:
  // The window edits with its own FieldEditor taken from withColours. Captions use
  // textAttribute(1, 7) when the form background option is above zero, else black on white.
  CitationWindow(session::Session& s, Citation& c, int fieldRow)
      : s_(s),
        c_(c),
        rows_(citationWindowRows(fieldRow)),
        editor_(s.editor.withColours(0, 7, s.editor.style.statusFg, s.editor.style.statusBg)),
        caption_(s.options.formB > 0 ? machine::textAttribute(1, 7) : kBlackOnWhite) {}

  void draw();
  void edit();

 private:
  enum Step { kLine1, kLine2, kLine3, kDetailText, kDetailCode, kClosed };
  enum class LookUp { kTaken, kBack };

  int lineRow(int line) const { return rows_.top + line; }  // lines 1-3
  int detailRow() const { return rows_.top + 4; }
  int helpRow() const { return rows_.top + 6; }
  std::string line(const std::string& text, int n) const {
    return text.substr(static_cast<size_t>(n - 1) * kSourceLineWidth, kSourceLineWidth);
  }
  void put(int row, int col, std::string_view text, uint8_t attr);
  void showLines(const std::string& text);
  void showHelp(std::string_view first, std::string_view second);
  void showSourceHelp() { showHelp(s_.msg(kSourceHelpMessage), s_.msg(kSourceHelpMessage + 1)); }
  int editField(int row, int col, size_t at, size_t width, bool noAutoAdvance = false);
  LookUp lookUp();
  bool matches(const std::string& typed, size_t n) const;
  void notFound();

  session::Session& s_;
  Citation& c_;
  CitationWindowRows rows_;
  fieldedit::FieldEditor editor_;  // black on white while the window is open
  uint8_t caption_;
};

void CitationWindow::put(int row, int col, std::string_view text, uint8_t attr) {
  // Characters that would pass column 80 are dropped.
  machine::TextScreen& screen = s_.machine.screen();
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= machine::TextScreen::kCols; ++i)
    screen.put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), attr);
}

void CitationWindow::showLines(const std::string& text) {
  for (int n = 1; n <= 3; ++n) put(lineRow(n), 2, line(text, n), kBlackOnWhite);
}

void CitationWindow::showHelp(std::string_view first, std::string_view second) {
  put(helpRow(), 2, fitText(first, kSourceLineWidth), caption_);
  put(helpRow() + 1, 2, fitText(second, kSourceLineWidth), caption_);
}

void CitationWindow::draw() {
  machine::TextScreen& screen = s_.machine.screen();
  const common::WindowArea box{rows_.top, 1, rows_.bottom, 80};
  // Blanks the inside, columns 2 to 79, before the frame is drawn around it.
  for (int row = box.top + 1; row < box.bottom; ++row) put(row, 2, blanks(78), kBlackOnWhite);
  common::drawFrame(screen, box, caption_);
  // The divider runs 1 + 78 + 1 = 80 columns, meeting the frame at both sides.
  put(helpRow() - 1, 1, std::string(1, '\xC3') + std::string(78, '\xC4') + '\xB4', caption_);
  showLines(c_.text);
  // Captions cut where the next item begins, so that a long translation
  // never covers a field.
  put(detailRow(), 2, fitText(s_.msg(kDetailCaptionMessage), 13), caption_);
  // Detail characters 1-18 go at column 16, and its code (character 19) at column 77.
  put(detailRow(), 16, c_.detail.substr(0, kDetailTextWidth), kBlackOnWhite);
  put(detailRow(), 38, common::trimRight(fitText(s_.msg(kCodeCaptionMessage), 38)), caption_);
  put(detailRow(), 77, c_.detail.substr(kDetailCodeAt, 1), kBlackOnWhite);
  // A blank source text gets the help for typing a new source.
  if (allBlank(c_.text))
    showHelp(s_.msg(kNewSourceHelpMessage), s_.msg(kNewSourceHelpMessage + 1));
  else
    showSourceHelp();
}

// Edits a piece of the source text or the detail in place; returns the exit code.
int CitationWindow::editField(int row, int col, size_t at, size_t width, bool noAutoAdvance) {
  // The row picks the string: the detail row edits c_.detail, any other row edits c_.text.
  // Refitting the edited piece to `width` keeps the whole at 234 or 20 characters, so later
  // offsets stay valid.
  std::string& whole = row == detailRow() ? c_.detail : c_.text;
  Field f;
  f.row = row;
  f.col = col;
  f.text = whole.substr(at, width);
  f.noAutoAdvance = noAutoAdvance;
  const int exitCode = editor_.edit(f);
  whole.replace(at, width, fitText(f.text, width));
  return exitCode;
}

void CitationWindow::edit() {
  using namespace fieldedit;
  // Each step edits one field, and its exit key picks the next step; the loop ends only at
  // kClosed.
  Step at = kLine1;
  while (at != kClosed) {
    switch (at) {
      case kLine1: {
        const int exit = editField(lineRow(1), 2, 0, kSourceLineWidth);
        if (exit == kExitUp) at = kLine1;
        else if (exit == kExitF10 || exit == kExitF6) at = kClosed;
        else if (exit == kExitPgDn) at = kDetailText;
        else if (exit == kExitF8) at = lookUp() == LookUp::kTaken ? kDetailText : kLine1;
        else at = kLine2;
        break;
      }
      case kLine2: {
        // Puts back the normal help, which the new-source help or a look-up may have replaced.
        showSourceHelp();
        const int exit = editField(lineRow(2), 2, kSourceLineWidth, kSourceLineWidth);
        if (exit == kExitUp) at = kLine1;
        else if (exit == kExitF10 || exit == kExitF6) at = kClosed;
        else if (exit == kExitPgDn) at = kDetailText;
        else at = kLine3;
        break;
      }
      case kLine3: {
        const int exit = editField(lineRow(3), 2, 2 * kSourceLineWidth, kSourceLineWidth);
        if (exit == kExitUp) at = kLine2;
        else if (exit == kExitF10 || exit == kExitF6) at = kClosed;
        else at = kDetailText;
        break;
      }
      case kDetailText: {
        const int exit = editField(detailRow(), 16, 0, kDetailTextWidth);
        if (exit == kExitUp) at = kLine3;
        else if (exit == kExitF10 || exit == kExitF6) at = kClosed;
        else at = kDetailCode;
        break;
      }
      case kDetailCode: {
        // One character that stays in its field until a key ends it.
        const int exit = editField(detailRow(), 77, kDetailCodeAt, 1, true);
        // Any key but Up closes the window from the code field.
        at = exit == kExitUp ? kDetailText : kClosed;
        break;
      }
      case kClosed: break;
    }
  }
}

bool CitationWindow::matches(const std::string& typed, size_t n) const {
  const store::RecordStore& st = s_.data.store();
  // A failed store operation counts as no match.
  if (st.status != 0) return false;
  const std::string found = st.source.get(store::SourceRecord::text);
  // Compares the first n characters without regard to ASCII case.
  return upperAscii(found.substr(0, n)) == upperAscii(typed.substr(0, n));
}

void CitationWindow::notFound() {
  // Two tones and the message, held for two seconds, then the typed lines and the help are drawn
  // again.
  s_.machine.tone(400, 1);
  s_.machine.tone(800, 1);
  showHelp(" " + s_.msg(kNoSuchSourceMessage), "");
  s_.machine.waitSeconds(kNotFoundSeconds);
  showLines(c_.text);
  showSourceHelp();
}

// Sources that begin like line 1, shown one after another over the typed
// lines; the typed text changes only when one is taken.
CitationWindow::LookUp CitationWindow::lookUp() {
  using namespace fieldedit;
  store::RecordStore& st = s_.data.store();
  // n is the typed length without trailing blanks, kept within 1 to 40. A typed "Parish register"
  // gives 15; a blank text gives 1, so only a source starting with a blank matches.
  const size_t n = std::clamp<size_t>(common::trimRight(c_.text).size(), 1, kSourceKeyWidth);
  // Keyed by the first 40 characters, GetGreaterOrEqual reads the first source sorting at or after
  // the typed text.
  st.setKey(store::DataFile::Source, c_.text.substr(0, kSourceKeyWidth));
  store::callManager(st, store::DataFile::Source, recman::Op::GetGreaterOrEqual, 1);
  if (!matches(c_.text, n)) {
    notFound();
    return LookUp::kBack;
  }
  std::string shown = st.source.get(store::SourceRecord::text);
  // Shows one candidate at a time and answers through a one-character field at column 79 of the
  // help row. Up and Down both step to the next source in text order, F10 takes it and Esc goes
  // back; any other key shows the same candidate again.
  for (;;) {
    showLines(shown);
    showHelp(s_.msg(kMatchHelpMessage), "");
    Field answer;
    answer.row = helpRow();
    answer.col = 79;
    answer.text = " ";
    const int exit = editor_.edit(answer);
    if (exit == kExitUp || exit == kExitDown) {
      store::nextSourceByText(st);
      // Paging stops at the first source that no longer begins like the typed text.
      if (!matches(c_.text, n)) {
        notFound();
        return LookUp::kBack;
      }
      shown = st.source.get(store::SourceRecord::text);
    } else if (exit == kExitF10) {
      // Taking a source replaces all 234 characters of the typed text.
      c_.text = shown;
      showSourceHelp();
      return LookUp::kTaken;
    } else if (exit == kExitEsc) {
      showLines(c_.text);
      showSourceHelp();
      return LookUp::kBack;
    }
  }
}

// A text no source begins like gets its record now, so that the next
// look-up finds it; one that shares its first 40 characters with a source is
// left to the citing record's save, which tells the texts apart.
void writeNewSource(store::RecordStore& st, const std::string& text) {
  // A blank text is never stored.
  if (allBlank(text)) return;
  st.setKey(store::DataFile::Source, text.substr(0, kSourceKeyWidth));
  // A nonzero status means no source has these 40 characters as key, so shareSource gets to write
  // the new one.
  if (store::getSourceByText(st) != 0) store::shareSource(st, text);
}

}  // namespace

bool Citation::cited() const { return !allBlank(text) || !allBlank(detail); }

CitationWindowRows citationWindowRows(int fieldRow) {
  // Below row 16 the window would reach past the last row: it opens in the
  // middle of the screen instead.  (No citation row lies on 17.)
  const int r = fieldRow > 16 ? 8 : std::max(fieldRow, 0);
  return {r + 1, r + 9};
}

void citationWindow(session::Session& s, Citation& c, int fieldRow, CitationHint hint) {
  // Padding to full width keeps the offsets used by line() and editField inside the strings.
  c.text = fitText(c.text, kSourceTextWidth);
  c.detail = fitText(c.detail, kDetailWidth);
  machine::TextScreen& screen = s.machine.screen();
  {
    // Covers the whole screen and is given back as the scope ends, before the colours are reset
    // and the source is written.
    common::Window saved(screen, {1, 1, 25, 80}, 0, common::kPlain);
    const uint8_t prompt = machine::textAttribute(s.editor.style.statusFg, s.editor.style.statusBg);
    for (int col = 1; col <= machine::TextScreen::kCols; ++col) {
      screen.put(25, col, ' ', prompt);
      // Row 24 is cleared only for kClearRow24.
      if (hint == CitationHint::kClearRow24) screen.put(24, col, ' ', prompt);
    }
    // The caption of the cited row stands out while the window is open.
    for (int col = 2; col < 2 + kCaptionWidth; ++col) screen.put(fieldRow, col, screen.cell(fieldRow, col).ch, kBlackOnWhite);
    CitationWindow window(s, c, fieldRow);
    window.draw();
    window.edit();
  }
  s.con.color(s.editor.style.fieldFg, s.editor.style.fieldBg);
  writeNewSource(s.data.store(), c.text);
}

uint8_t citationMarker(const Citation& c, uint8_t uncited) { return c.cited() ? kCitedMarker : uncited; }

void showCitationMarker(session::Session& s, int row, const Citation& c, uint8_t uncited) {
  s.machine.screen().put(row, 1, citationMarker(c, uncited), machine::textAttribute(s.options.formF, s.options.formB));
}

Citation loadCitation(store::RecordStore& st, uint32_t sourceNumber, std::string_view detail) {
  Citation c;
  c.detail = fitText(detail, kDetailWidth);
  // The text stays blank when the number is 0 or the source record cannot be read.
  if (sourceNumber != 0 && store::getSourceByNumber(st, sourceNumber) == 0)
    c.text = st.source.get(store::SourceRecord::text);
  return c;
}

PersonCitations loadPersonCitations(store::RecordStore& st, const store::PersonRecord& person) {
  const store::PersonRecord p = person;  // the caller may hand over the store's own buffer
  PersonCitations cites;
  for (size_t i = 0; i < cites.size(); ++i)
    cites[i] = loadCitation(st, p.get(store::PersonRecord::source(i + 1)), p.get(store::PersonRecord::sourceDetail(i + 1)));
  return cites;
}

MarriageCitations loadMarriageCitations(store::RecordStore& st, const store::MarriageRecord& marriage) {
  const store::MarriageRecord m = marriage;
  MarriageCitations cites;
  for (size_t i = 0; i < cites.size(); ++i)
    cites[i] = loadCitation(st, m.get(store::MarriageRecord::source(i + 1)),
                            m.get(store::MarriageRecord::sourceDetail(i + 1)));
  return cites;
}

void storePersonCitations(store::RecordStore& st, store::PersonRecord& person, const PersonCitations& cites) {
  for (size_t i = 0; i < cites.size(); ++i) {
    // A blank text gives the empty reference; otherwise the number of the source found or inserted
    // for the text.
    const uint32_t source = store::shareSource(st, cites[i].text);
    person.set(store::PersonRecord::sourceDetail(i + 1), cites[i].detail);
    person.set(store::PersonRecord::source(i + 1), source);
  }
}

void storeMarriageCitations(store::RecordStore& st, store::MarriageRecord& marriage, const MarriageCitations& cites) {
  for (size_t i = 0; i < cites.size(); ++i) {
    const uint32_t source = store::shareSource(st, cites[i].text);
    marriage.set(store::MarriageRecord::sourceDetail(i + 1), cites[i].detail);
    marriage.set(store::MarriageRecord::source(i + 1), source);
  }
}

}  // namespace rw::entry
