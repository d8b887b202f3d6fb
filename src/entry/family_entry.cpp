/*
 * Runs an interactive text-screen form for entering a family: a husband and wife, their marriage
 * and up to 24 children, or in single mode one new person. FamilyEntry::run resets the screen
 * copies and walks a stage machine (husband name, his fields, wife name, her fields, marriage
 * fields, write, children), and each step returns a Go value that picks the next stage. Every
 * typed name passes through identify, which turns a typed number, a search or a new name into a
 * Block holding the person. Edits stay in the screen copies until writeFamily, writeChild or
 * singlePerson puts them into the record store inside one StoreTransaction, and on a failed commit
 * the screen copies are put back. The three Blocks, the marriage and the child counters are state
 * shared by all those steps, and familyEntryScreen builds one FamilyEntry per call.
 */
#include "entry/family_entry.h"

#include <algorithm>
#include <utility>

#include "common/surname.h"
#include "common/text.h"
#include "entry/dates.h"
#include "entry/person_save.h"
#include "lookup/mail_address.h"
#include "lookup/person_search.h"
#include "machine/console.h"
#include "store/audit.h"
#include "store/sharing.h"

namespace rw::entry {

using common::fitText;
using common::trimRight;
using store::MarriageRecord;
using store::PersonRecord;
namespace fe = fieldedit;

namespace {

// Screen character codes for the frame: the horizontal and vertical lines, the two top corners,
// and the tees where the rules at rows 9 and 17 meet the sides.
constexpr uint8_t kBoxH = 196, kBoxV = 179, kTopLeft = 218, kTopRight = 191, kTeeLeft = 195, kTeeRight = 180;
// Message numbers passed to s.msg; kMale, kFemale and kYes are also used through letter(), whose
// first character is the letter typed or shown in the sex and yes/no columns.
constexpr int kMale = 32, kFemale = 33, kYes = 70, kNo = 71, kNoPerson = 88, kUnknown = 89;
constexpr int kNotFound = 90, kNoSuchNumber = 91, kNotMale = 92, kNotFemale = 104, kAskAgain = 87;
constexpr int kFieldsHelp = 146, kNoChildMatch = 121;

// Which block a name belongs to.
enum class Role { kHusband, kWife, kChild, kSingle };

// Where a person's block lies: the name row, the five event rows below it
// and the row of the identification number and the short text.
struct Block {
  // The row is 2 for the husband or single person, 10 for the wife and 18 for a child; run,
  // browseMarriages and children set it again after each Block{}.
  int nameRow = 2;
  // The screen copy that every edit changes; nothing reaches the store until a write step passes
  // it to fillPersonRecord.
  ScreenPerson p;
  PersonRecord loaded;  // as read, or the empty record of a new person
  // Event i (0..4) sits i+1 rows under the name, so a block at row 10 has its events on rows 11 to
  // 15 and its idRow on 16.
  int eventRow(int i) const { return nameRow + 1 + i; }
  int idRow() const { return nameRow + 6; }
};

// A positive number typed into a name field (the first `width` characters):
// blanks, a sign, digits.  0 for anything else.
uint32_t typedNumber(const std::string& text, size_t width) {
  // Only the first `width` characters count. For example, "  +42" gives 42 and "4x" gives 0.
  std::string t = common::trim(text.substr(0, std::min(width, text.size())));
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // At most nine digits are taken, so the value always fits stoul and the uint32_t cast; longer
  // digit strings give 0 and identify treats them as a name.
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return static_cast<uint32_t>(std::stoul(t));
}

// The outcome of one state of the screen.
enum class Go { kNext, kBack, kAgain, kRestart, kMenu, kFamilyGroup, kChildren };

// One family-entry session. The members below are shared by all steps of run, and each step
// returns a Go: kAgain repeats the step, kRestart clears the screen for a new family, and kMenu
// and kFamilyGroup leave run.
class FamilyEntry {
 public:
  // Holds references only, so the session, its store and the place memory must outlive the screen.
  FamilyEntry(session::Session& session, PlaceMemory& memory, FamilyEntryMode entryMode)
      : s(session), st(session.data.store()), places(memory), mode(entryMode) {}

  FamilyEntryResult run(FamilyEntryCall call);

 private:
  // ---- drawing ----
  void put(int row, int col, const std::string& text, bool form);
  void clearRow(int row, int from = 2, int to = 79);
  void prompt(const std::string& text, int col = 2);
  void rule(int row, int heading);
  void drawFrame();
  void drawBlock(const Block& b, bool showSex);
  void drawMarriage();
  void showNumber(const Block& b, uint32_t n);
  void showMarriageCount(const Block& b);
  void showNotesMarker(const Block& b);
  void showNotesArea(const Block& b);
  std::string caption(int option, int message, size_t width) const;

  // ---- persons ----
  ScreenPerson cleared(const std::string& sex) const;
  // Returns true when the first ten characters match the "no person" message, ignoring case.
  // writeFamily skips such a spouse and stores 0 in its place.
  bool noPersonName(const std::string& name) const;
  // Accepts both the on-screen letter and the stored code "1"/"2", so records taken straight from
  // the store test the same as screen copies.
  bool isMale(const std::string& sex) const { return sex == letter(kMale) || sex == "1"; }
  bool isFemale(const std::string& sex) const { return sex == letter(kFemale) || sex == "2"; }
  // Returns the first character of a message, or a blank when the message is empty.
  std::string letter(int message) const {
    std::string l = s.msg(message).substr(0, 1);
    return l.empty() ? " " : l;
  }
  // The name rule: kNext with `b` holding the person (new: number 0),
  // kAgain to ask the name again, kRestart, kMenu.
  Go identify(Role role, Block& b, const fe::Field& name);
  // Decides by the stored sex alone: a husband must be male, a wife female, and other roles always
  // pass.
  bool suitable(Role role, const PersonRecord& rec, Block& b, bool& refuseNow);
  int confirm(int row, int message);
  void loadInto(Block& b, const PersonRecord& rec);
  Go editFields(Block& b, int& field, int mailMode);
  void editSecondName(Block& b);

  // ---- the couple ----
  Go husbandName();
  Go browseMarriages();
  Go wifeName();
  Go sharedMarriage();
  Go marriageFields(int& field);
  Go writeFamily();
  void numbersUsedUp(StoreTransaction& t, store::DataFile f);
  void loadMarriage(uint32_t m);
  Go singlePerson();

  // ---- the children ----
  Go children();
  void drawChildArea();
  void showChildNumber();
  Go childName();
  Go childFields(bool existing);
  Go writeChild();
  Go endPrompt();
  void listChildren();
  bool acceptChild(const PersonRecord& rec, bool& refused);
  void waitOneKey();

  session::Session& s;
  store::RecordStore& st;
  PlaceMemory& places;
  FamilyEntryMode mode;

  // The husband (or single person), the wife and the child being entered; each nameRow fixes where
  // that person is drawn.
  Block first, second, child;
  struct Marriage {
    // Stays 0 until writeFamily takes a number for a new marriage.
    uint32_t number = 0;
    std::array<std::string, 2> dates, places;
    // Two one-character status fields and a four-character one, edited on row 20 by
    // marriageFields.
    std::string a = " ", b = " ", c = "    ";
    MarriageCitations cites;
    // The marriage's child list as last read from the store; a 0 is a free slot, and the first
    // free slot fixes childNumber.
    std::array<uint32_t, 24> children{};
  } m;
  bool personsWritten = false;
  // The 1-based number of the child being entered; 25 means all 24 slots are used.
  int childNumber = 1;
  // The name of the child in the slot before childNumber, shown on row 24 until a child is written
  // here.
  std::string lastChild;
  // Set once a child is written; from then on row 24 keeps its captions, and a failed child search
  // shows no extra prompt.
  bool childWritten = false;
  // Counts Ctrl-A presses on a child's fields, 0..8, choosing the pair in kRelationMessages; it is
  // reset after each child write.
  int relationCycle = 0;
  bool keepPrompt = false;  // row 25 says why the name is asked again
  bool childConfirmed = false;  // the person found was confirmed as a child
  uint32_t oldParents = 0;  // an existing child's parents' marriage that this one replaces
};

// ---------------------------------------------------------------- drawing

void FamilyEntry::put(int row, int col, const std::string& text, bool form) {
  // Anything outside the 25x80 screen is dropped without output.
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  if (form)
    s.con.color(s.options.formF, s.options.formB);
  else
    s.con.color(s.options.dataF, s.options.formB);
  machine::TextScreen& scr = s.machine.screen();
  const uint8_t a = s.con.attribute();
  // Text is cut at column 80: starting at column 75, only six characters fit (75 to 80).
  const size_t n = std::min(text.size(), static_cast<size_t>(81 - col));
  for (size_t i = 0; i < n; ++i) scr.put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), a);
  // Leaves the cursor after the text, held at column 80.
  s.con.locate(row, std::min(80, col + static_cast<int>(n)));
}

void FamilyEntry::clearRow(int row, int from, int to) {
  // Blanks use the form colors whatever the console color currently is.
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  for (int c = from; c <= to; ++c) s.machine.screen().put(row, c, ' ', a);
}

void FamilyEntry::prompt(const std::string& text, int col) {
  // Row 25 is the prompt line in reversed form colors; column 80 is left alone so the mark
  // drawFrame puts there stays.
  const uint8_t a = machine::textAttribute(s.options.formB, s.options.formF);
  for (int c = 1; c <= 79; ++c) s.machine.screen().put(25, c, ' ', a);
  s.con.color(s.options.formB, s.options.formF);
  machine::TextScreen& scr = s.machine.screen();
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= 79; ++i)
    scr.put(25, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), a);
}

// Draws a full rule over columns 2..79, erasing any question that confirm wrote on that row; the
// heading appears only in couple mode.
void FamilyEntry::rule(int row, int heading) {
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  for (int c = 2; c <= 79; ++c) s.machine.screen().put(row, c, kBoxH, a);
  if (heading != 0 && mode == FamilyEntryMode::kCouple) put(row, 34, s.msg(heading), true);
}

std::string FamilyEntry::caption(int option, int message, size_t width) const {
  // A blank user caption in the session options falls back to the built-in message.
  const std::string& c = s.options.captions[static_cast<size_t>(option)];
  return fitText(isBlank(c) ? s.msg(message) : c, width);
}

// Rows 2-8 hold the first block, rows 10-16 the second, and rows 18-24 the marriage or children;
// the rules at rows 9 and 17 separate them.
void FamilyEntry::drawFrame() {
  machine::TextScreen& scr = s.machine.screen();
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  // Clears rows 1-24 first, so every redraw starts from an empty frame and callers must draw the
  // blocks again.
  for (int r = 1; r <= 24; ++r) clearRow(r, 1, 80);
  for (int c = 2; c <= 79; ++c) scr.put(1, c, kBoxH, a);
  for (int r = 2; r <= 24; ++r) scr.put(r, 1, kBoxV, a), scr.put(r, 80, kBoxV, a);
  scr.put(1, 1, kTopLeft, a);
  scr.put(1, 80, kTopRight, a);
  for (int r : {9, 17}) {
    rule(r, 0);
    scr.put(r, 1, kTeeLeft, a);
    scr.put(r, 80, kTeeRight, a);
  }
  prompt("");
  scr.put(25, 80, 219, a);
  const bool couple = mode == FamilyEntryMode::kCouple;
  if (couple) {
    put(1, 34, s.msg(147), true);
    put(1, 50, s.msg(21), true);
  }
  const std::string left[5] = {s.msg(27), caption(0, 773, 9), s.msg(28), caption(1, 774, 9), caption(2, 775, 9)};
  const int in[5] = {515, 516, 519, 520, 521};
  // Labels the event rows of the block at row 2 and, in couple mode, of the wife's block at row
  // 10.
  for (int top : couple ? std::vector<int>{2, 10} : std::vector<int>{2}) {
    for (int i = 0; i < 5; ++i) {
      put(top + 1 + i, 2, left[i], true);
      put(top + 1 + i, 28, s.msg(in[i]), true);
    }
    put(top + 6, 2, caption(3, 776, 9), true);
    put(top + 6, 28, caption(4, 777, 11), true);
    put(top, 70, s.msg(126), true);
  }
  put(2, 2, s.msg(couple ? 24 : 23), true);
  // Single mode has one block and no marriage area, so drawing stops here.
  if (!couple) return;
  put(2, 75, letter(kMale), false);
  put(9, 34, s.msg(148), true);
  put(10, 2, s.msg(25), true);
  put(10, 75, letter(kFemale), false);
  put(17, 34, s.msg(98), true);
  drawMarriage();
}

void FamilyEntry::drawMarriage() {
  // Rows 18-24 may hold notes or children, so they are cleared before the marriage is drawn from
  // m.
  for (int r = 18; r <= 24; ++r) clearRow(r);
  put(18, 2, s.msg(26), true);
  put(18, 28, s.msg(517), true);
  put(19, 2, caption(5, 778, 9), true);
  put(19, 28, s.msg(518), true);
  put(20, 2, s.msg(937), true);
  put(20, 28, s.msg(938), true);
  put(20, 63, s.msg(939), true);
  rule(21, 0);
  // Three fixed lines below the rule, on rows 22-24.
  for (int i = 0; i < 3; ++i) put(22 + i, 2, s.msg(207 + i), true);
  for (int i = 0; i < 2; ++i) {
    put(18 + i, 12, m.dates[static_cast<size_t>(i)], false);
    put(18 + i, 31, m.places[static_cast<size_t>(i)], false);
  }
  put(20, 23, m.a, false);
  put(20, 57, m.b, false);
  put(20, 73, m.c, false);
}

void FamilyEntry::showNumber(const Block& b, uint32_t n) {
  // The number column is 12 characters wide: the options' number character plus up to 11 digits. A
  // 0 blanks the column, which is how a new person's column is cleared.
  put(b.nameRow, 53, n == 0 ? std::string(12, ' ') : std::string(1, static_cast<char>(s.options.numbr)) +
                                                          fitText(std::to_string(n), 11),
      false);
}

void FamilyEntry::drawBlock(const Block& b, bool showSex) {
  put(b.nameRow, 12, fitText(b.p.name, 40), false);
  showNumber(b, b.p.number);
  if (showSex) put(b.nameRow, 75, fitText(b.p.sex, 1), false);
  for (int i = 0; i < 5; ++i) {
    put(b.eventRow(i), 12, b.p.dates[static_cast<size_t>(i)], false);
    put(b.eventRow(i), 31, b.p.places[static_cast<size_t>(i)], false);
  }
  put(b.idRow(), 12, b.p.idNumber, false);
  put(b.idRow(), 40, b.p.text25, false);
  // The notes marker sits on the border row above the block and is drawn only in couple mode.
  if (mode == FamilyEntryMode::kCouple) showNotesMarker(b);
}

void FamilyEntry::showMarriageCount(const Block& b) {
  clearRow(b.idRow(), 68, 79);
  // A count of 1 takes the singular message and more take the plural; 0 leaves the area blank.
  const int count = b.p.marriageCount();
  if (count > 0) put(b.idRow(), 68, std::to_string(count) + " " + s.msg(count == 1 ? 49 : 50), false);
  showNotesMarker(b);
}

void FamilyEntry::showNotesMarker(const Block& b) {
  // The row above the child block is the rule at 17 with its heading, so no marker is drawn there.
  if (&b == &child) return;
  // "M" shows that notes exist; otherwise the border character is put back.
  put(b.nameRow - 1, 3, b.p.notesBlank() ? std::string(1, static_cast<char>(kBoxH)) : "M", true);
}

// The lower part of the screen given to a person's notes: whose they are
// above, the lines below.
void FamilyEntry::showNotesArea(const Block& b) {
  for (int r = 18; r <= 24; ++r) clearRow(r);
  rule(17, 0);
  if (mode == FamilyEntryMode::kCouple && &b != &child) put(17, 35, s.msg(&b == &first ? 147 : 148), true);
  put(17, 50, trimRight(fitText(b.p.name, 30)), true);
  // Each note line takes one row, counting down from 18.
  for (size_t i = 0; i < b.p.notes.size(); ++i) put(18 + static_cast<int>(i), 2, b.p.notes[i], false);
}

// ---------------------------------------------------------------- persons

ScreenPerson FamilyEntry::cleared(const std::string& sex) const {
  // Every field is filled with blanks to its full width, so drawing a cleared person overwrites
  // whatever the previous one left.
  ScreenPerson p;
  p.name = p.secondName = std::string(40, ' ');
  p.sex = sex;
  p.idNumber = std::string(15, ' ');
  p.text25 = std::string(25, ' ');
  p.dates.fill(std::string(kDateWidth, ' '));
  p.places.fill(std::string(kPlaceWidth, ' '));
  p.notes.fill(std::string(kNoteWidth, ' '));
  return p;
}

bool FamilyEntry::noPersonName(const std::string& name) const {
  // Both sides are compared by their first ten characters, uppercased; a blank message matches
  // nothing.
  const std::string none = common::upperAscii(fitText(s.msg(kNoPerson), 10));
  return !isBlank(none) && common::upperAscii(fitText(name, 10)) == none;
}

void FamilyEntry::loadInto(Block& b, const PersonRecord& rec) {
  // Converts the stored record for the screen and keeps the record as read; write steps hand it to
  // fillPersonRecord together with the edited copy.
  b.p = screenPersonOf(st, rec);
  b.loaded = rec;
  // Stored sex codes 1 and 2 become the letters the screen shows and the sex field accepts.
  if (b.p.sex == "1") b.p.sex = letter(kMale);
  if (b.p.sex == "2") b.p.sex = letter(kFemale);
}

// Whether the person read may take the block's place.  For a child that
// cannot, `refuseNow` says the person was shown and refused (or accepted
// with a change of parents, when the function answers true).
bool FamilyEntry::suitable(Role role, const PersonRecord& rec, Block&, bool&) {
  const std::string sex = rec.get(PersonRecord::sex);
  switch (role) {
    case Role::kHusband:
      return isMale(sex);
    case Role::kWife:
      return isFemale(sex);
    default:
      return true;
  }
}

// A one-character confirmation on a whole row; the exit code.
int FamilyEntry::confirm(int row, int message) {
  // Overwrites the whole row, so callers redraw it afterwards with rule or prompt.
  const uint8_t a = machine::textAttribute(s.options.formB, s.options.formF);
  for (int c = 2; c <= 79; ++c) s.machine.screen().put(row, c, ' ', a);
  s.con.color(s.options.formB, s.options.formF);
  const std::string text = fitText(s.msg(message), 76);
  for (size_t i = 0; i < text.size(); ++i) s.machine.screen().put(row, 2 + static_cast<int>(i), static_cast<uint8_t>(text[i]), a);
  // Only the exit key matters: F10 accepts, Esc refuses, and Up/Down step through further matches
  // in identify.
  fe::Field f = s.editor.edit(row, 79, " ");
  return f.exitCode;
}

// There are four ways in. A typed number picks that person; F8 searches; a "no person", unknown or
// __name__ entry makes a new person; and Enter/Down searches, making a new person when nothing
// matches. Any other exit key also makes a new person. Matches are then checked for the role and
// confirmed on screen, except a husband or wife picked by number.
Go FamilyEntry::identify(Role role, Block& b, const fe::Field& name) {
  const int exit = name.exitCode;
  const int row = b.nameRow;
  const std::string typed = fitText(name.text, 40);
  // A new person keeps only the typed name; the sex column starts as male for a husband, female
  // for a wife, and blank for a single person or child.
  auto asNew = [&] {
    const std::string keepSex = role == Role::kWife ? letter(kFemale) : role == Role::kSingle ? " " : letter(kMale);
    b.p = cleared(role == Role::kChild ? " " : keepSex);
    b.p.name = typed;
    b.loaded = emptyPersonRecord();
    return Go::kNext;
  };
  // Shows the message for three seconds, then puts the typed text back so the field is edited
  // again rather than retyped.
  auto notFound = [&] {
    put(row, 12, fitText(" " + s.msg(kNotFound), 40), false);
    s.con.waitSeconds(3);
    b.p.name = typed;  // the field starts again from what was typed
    put(row, 12, typed, false);
    // keepPrompt stops the name step from overwriting this explanation on row 25 when it loops.
    if (role != Role::kChild)
      prompt(s.msg(kAskAgain)), keepPrompt = true;
    else if (!childWritten)
      prompt(s.msg(kNoChildMatch)), keepPrompt = true;
    return Go::kAgain;
  };
  // A child name allows a ten-character number; other names allow nine.
  const uint32_t n = typedNumber(typed, role == Role::kChild ? 10 : 9);
  lookup::PersonSearch search;
  const lookup::SearchOptions options = lookup::SearchOptions::from(s.options);
  lookup::FoundFlag found = lookup::FoundFlag::kLast;
  uint32_t candidate = 0;
  if (n > 0) {
    // A number at or beyond nextPerson() was never given out, and one that cannot be read is
    // refused as well.
    if (n >= s.data.nextPerson() || store::getPersonByNumber(st, n) != 0) {
      s.machine.beep();
      put(row, 27, s.msg(kNoSuchNumber), false);
      s.con.waitSeconds(3);
      put(row, 12, typed, false);
      return Go::kAgain;
    }
    candidate = n;
  } else if (exit == fe::kExitF8) {
    found = lookup::personSearch(st, search, typed, lookup::SearchMode::kFirst, exit, options);
    if (found == lookup::FoundFlag::kNone) return notFound();
    candidate = search.foundNumber;
  } else if (noPersonName(typed) || (trimRight(typed).size() >= 4 && typed.rfind("__", 0) == 0 &&
                                     trimRight(typed).substr(trimRight(typed).size() - 2) == "__") ||
             trimRight(common::upperAscii(typed)) == trimRight(common::upperAscii(s.msg(kUnknown)))) {
    return asNew();
  } else if (exit == fe::kExitEnter || exit == fe::kExitDown) {
    found = lookup::personSearch(st, search, typed, lookup::SearchMode::kFirst, exit, options);
    if (found == lookup::FoundFlag::kNone) return asNew();
    candidate = search.foundNumber;
  } else {
    return asNew();
  }
  const bool byNumber = n > 0;
  const bool withEnter = exit == fe::kExitEnter;
  // Continues the same search; the search object keeps its place between calls.
  auto nextMatch = [&]() -> bool {
    found = lookup::personSearch(st, search, "", lookup::SearchMode::kNext, exit, options);
    candidate = search.foundNumber;
    return found != lookup::FoundFlag::kNone;
  };
  while (true) {
    // Each candidate, first or next, is read into st.person; a failed read ends the lookup as not
    // found.
    if (store::getPersonByNumber(st, candidate) != 0) return notFound();
    const PersonRecord rec = st.person;
    if (role == Role::kChild) {
      const uint32_t number = rec.get(PersonRecord::number);
      // A person is free to be a child only when it has no parents' marriage and is neither spouse
      // on screen.
      const bool free = rec.get(PersonRecord::parentsMarriage) == 0 && number != first.p.number &&
                        number != second.p.number;
      childConfirmed = false;
      if (!free) {
        // A person who is not free, among several matches, is skipped for the next match.
        if (found == lookup::FoundFlag::kMore) {
          if (nextMatch()) continue;
          return withEnter ? asNew() : notFound();
        }
        // An Enter search by name does not offer a person who is not free; the typed text becomes
        // a new child instead.
        if (withEnter && !byNumber) return asNew();
        loadInto(b, rec);
        return Go::kNext;  // the children area explains why, or asks about the parents
      }
      loadInto(b, rec);
      drawBlock(b, true);
      // The fuller question, with Up/Down to move on, is used after an Enter search or when more
      // matches exist; otherwise only F10 or Esc ends the question.
      const bool ask = (withEnter && !byNumber) || found == lookup::FoundFlag::kMore;
      if (ask && withEnter) s.machine.tone(400, 1);
      while (true) {
        const int answer = confirm(25, ask ? (withEnter ? 132 : 131) : 133);
        prompt("");
        if (answer == fe::kExitF10) {
          childConfirmed = true;
          return Go::kNext;
        }
        if (answer == fe::kExitEsc) {
          b.p = cleared(" ");
          b.loaded = emptyPersonRecord();
          drawBlock(b, true);
          return Go::kAgain;
        }
        if (ask && (answer == fe::kExitUp || answer == fe::kExitDown)) {
          // break leaves the answer loop, and the continue below then reads the next candidate.
          if (found == lookup::FoundFlag::kMore && nextMatch()) break;
          b.p = cleared(" ");
          b.loaded = emptyPersonRecord();
          drawBlock(b, true);
          return withEnter ? asNew() : notFound();
        }
      }
      continue;
    }
    bool unused = false;
    if (!suitable(role, rec, b, unused)) {
      if (found == lookup::FoundFlag::kMore) {
        if (nextMatch()) continue;
        return withEnter ? asNew() : notFound();
      }
      // After Enter/Down by name, an unsuitable match turns the typed text into a new person. A
      // pick by number or F8 is rejected instead: the person's name and number are shown, then the
      // not-male or not-female message.
      if ((exit == fe::kExitEnter || exit == fe::kExitDown) && !byNumber) return asNew();
      s.machine.beep();
      put(row, 12, fitText(rec.get(PersonRecord::name), 40), false);
      put(row, 53, std::string(1, static_cast<char>(s.options.numbr)) + std::to_string(candidate) + "   ", false);
      s.con.waitSeconds(2);
      put(row, 12, fitText(s.msg(role == Role::kWife ? kNotFemale : kNotMale) + std::string(10, ' '), 40), false);
      s.con.waitSeconds(3);
      put(row, 12, typed, false);
      showNumber(b, 0);
      return Go::kAgain;
    }
    loadInto(b, rec);
    drawBlock(b, true);
    // A number is a choice already made: in couple mode it needs no yes.
    if ((role == Role::kHusband || role == Role::kWife) && byNumber) return Go::kNext;
    // The question covers the rule between blocks: row 9 for the husband or single person, row 17
    // for the wife. rule() then redraws that row with its heading.
    const int confirmRow = role == Role::kWife ? 17 : 9;
    prompt("");
    const int message = role == Role::kSingle ? 940
                        : role == Role::kHusband ? (withEnter ? 94 : 93)
                                                  : (withEnter ? 106 : 105);
    // A tone marks questions that follow an Enter search, and every single-mode question.
    if (message == 940 || withEnter) s.machine.tone(400, 1);
    while (true) {
      const int answer = confirm(confirmRow, message);
      rule(confirmRow, confirmRow == 9 ? 148 : 98);
      if (answer == fe::kExitF10) return Go::kNext;
      if (answer == fe::kExitEsc) return Go::kRestart;
      if (answer == fe::kExitUp || answer == fe::kExitDown) {
        // With no further match, Up/Down clears the block; after Enter the typed name becomes a
        // new person, otherwise not found is shown.
        if (found == lookup::FoundFlag::kMore && nextMatch()) break;
        b.p = cleared(b.p.sex);
        drawBlock(b, role == Role::kSingle);
        if (withEnter) return asNew();
        return notFound();
      }
    }
  }
}

// The second name is edited in place of the name field, then the first name is drawn back.
void FamilyEntry::editSecondName(Block& b) {
  fe::Field line = s.editor.edit(b.nameRow, 12, fitText(b.p.secondName, 40));
  b.p.secondName = fitText(line.text, 40);
  put(b.nameRow, 12, fitText(b.p.name, 40), false);
}

// The event fields, the identification number and the short text of a
// block; `field` is 0..11 (date, place of each event row, then the two of
// the last row).  kBack: Up from the first field; kNext: the block is done.
Go FamilyEntry::editFields(Block& b, int& field, int mailMode) {
  while (true) {
    prompt(s.msg(kFieldsHelp));
    int exit = fe::kExitEnter;
    // Fields 0..9 pair up per event row, even for the date and odd for the place, so field 7 is
    // the place of event row 3. Fields 10 and 11 are the id and the short text on idRow.
    const int row = field < 10 ? b.eventRow(field / 2) : b.idRow();
    if (field < 10 && field % 2 == 0) {
      exit = editDate(s, row, 12, b.p.dates[static_cast<size_t>(field / 2)]);
    } else if (field < 10) {
      exit = editPlace(s, places, PlaceKind::kPerson, row, b.p.places[static_cast<size_t>(field / 2)]);
    } else if (field == 10) {
      fe::Field f = s.editor.edit(row, 12, b.p.idNumber);
      exit = f.exitCode;
      b.p.idNumber = fitText(f.text, 15);
      // With rjust 1 the id is right-aligned in its 15 columns, so "123" becomes twelve blanks
      // followed by 123.
      if (s.options.rjust == 1) {
        const std::string t = trimRight(b.p.idNumber);
        b.p.idNumber = std::string(15 - t.size(), ' ') + t;
        put(row, 12, b.p.idNumber, false);
      }
    } else {
      fe::Field f = s.editor.edit(row, 40, b.p.text25);
      exit = f.exitCode;
      b.p.text25 = fitText(f.text, 25);
    }
    // Picks the citation slot for the row: event rows use 0..4, and both fields of the id row use
    // 5.
    const int cite = field < 10 ? field / 2 : 5;
    switch (exit) {
      case fe::kExitUp:
        if (field == 0) return Go::kBack;
        --field;
        break;
      case fe::kExitF10:
        return Go::kNext;
      case fe::kExitF6:
        citationWindow(s, b.p.cites[static_cast<size_t>(cite)], row, CitationHint::kKeepRow24);
        return Go::kAgain;  // the caller redraws what the window covered
      case fe::kExitF5:
        showNotesArea(b);
        // The notes take rows 18-24, and the caller redraws the screen after kAgain.
        notesEditor(s, b.p.notes, lookup::kFamilyEntryMode);
        return Go::kAgain;
      case fe::kExitF4:
        lookup::addressWindow(s, b.p.mail, mailMode);
        return Go::kAgain;
      case fe::kExitCtrlA:
        // Ctrl-A acts only on a child. It cycles the relation code 0..8 and stores it in the
        // parents slot that belongs to this marriage.
        if (&b == &child) {
          relationCycle = (relationCycle + 1) % 9;
          const char code = static_cast<char>('0' + relationCycle);
          if (child.p.parents2 != 0 && child.p.parents2 == m.number)
            child.p.rel2 = code;
          else
            child.p.rel1 = code;
          // The prompt then names the father's and the mother's relation for that code.
          const int* pair = kRelationMessages[relationCycle];
          prompt("");
          const std::string father = trimRight(s.msg(522)) + " " + fitText(s.msg(pair[0]), 11);
          const std::string mother = trimRight(s.msg(523)) + " " + fitText(s.msg(pair[1]), 11);
          prompt(fitText(father, 40) + mother, 5);
        }
        break;
      // Esc and F9 stay on the same field.
      case fe::kExitEsc:
      case fe::kExitF9:
        break;
      default:
        // Enter, Down and other keys move to the next field; after the short text the block is
        // done.
        if (field == 11) return Go::kNext;
        ++field;
        break;
    }
  }
}

// ---------------------------------------------------------------- the couple

Go FamilyEntry::husbandName() {
  while (true) {
    // keepPrompt is consumed here, so an explanation left by identify is not overwritten on this
    // pass.
    if (std::exchange(keepPrompt, false))
      ;
    else if (mode == FamilyEntryMode::kCouple)
      prompt(s.msg(47) + s.msg(86));
    else
      prompt(s.msg(kFieldsHelp));
    fe::Field name = s.editor.edit(2, 12, fitText(first.p.name, 40));
    // A blank husband name leaves the screen for the menu.
    if (isBlank(name.text)) return Go::kMenu;
    // F6 switches to the second-name field and keeps the first name typed so far.
    if (name.exitCode == fe::kExitF6) {
      first.p.name = fitText(name.text, 40);
      editSecondName(first);
      continue;
    }
    const Go g = identify(mode == FamilyEntryMode::kCouple ? Role::kHusband : Role::kSingle, first, name);
    if (g == Go::kAgain) continue;
    if (g != Go::kNext) return g;
    drawBlock(first, mode == FamilyEntryMode::kSingle);
    // A new person's column previews the number nextPerson() would give; a "no person" entry gets
    // none.
    if (first.p.number == 0 && !noPersonName(first.p.name)) showNumber(first, s.data.nextPerson());
    return Go::kNext;
  }
}

// Resets m, then fills it from the stored marriage and shows its wife. A 0 or unreadable number
// returns early, leaving m blank and the wife block unchanged.
void FamilyEntry::loadMarriage(uint32_t n) {
  m = Marriage{};
  m.dates.fill(std::string(kDateWidth, ' '));
  m.places.fill(std::string(kPlaceWidth, ' '));
  if (n == 0 || store::getMarriageByNumber(st, n) != 0) return;
  const MarriageRecord rec = st.marriage;
  m.number = n;
  for (int i = 1; i <= 2; ++i) {
    m.dates[static_cast<size_t>(i - 1)] = rec.get(MarriageRecord::eventDate(i));
    // Places are stored as references and read back as text, fitted to the place width.
    m.places[static_cast<size_t>(i - 1)] = fitText(loadPlace(st, rec.get(MarriageRecord::eventLocation(i))), kPlaceWidth);
  }
  m.a = rec.get(MarriageRecord::status1);
  m.b = rec.get(MarriageRecord::status2);
  m.c = rec.get(MarriageRecord::statusText);
  m.cites = loadMarriageCitations(st, rec);
  for (int i = 1; i <= 24; ++i) m.children[static_cast<size_t>(i - 1)] = rec.get(MarriageRecord::child(i));
  const uint32_t wife = rec.get(MarriageRecord::wife);
  second.p = cleared(letter(kFemale));
  second.loaded = emptyPersonRecord();
  // With no wife, or one that cannot be read, the block shows the no-person name, so writeFamily
  // keeps her number 0.
  if (wife != 0 && store::getPersonByNumber(st, wife) == 0) {
    loadInto(second, st.person);
  } else {
    second.p.name = fitText(s.msg(kNoPerson), 10) + std::string(30, ' ');
  }
  drawBlock(second, false);
  showMarriageCount(second);
  drawMarriage();
}

// Offers each of the husband's marriages in turn. F10 continues one to its children, Enter starts
// a new marriage, and Esc restarts.
Go FamilyEntry::browseMarriages() {
  showMarriageCount(first);
  const int count = first.p.marriageCount();
  if (count == 0) return Go::kNext;
  size_t slot = 0;
  while (first.p.marriages[slot] == 0) ++slot;
  while (true) {
    const uint32_t n = first.p.marriages[slot];
    // A marriage that names a different husband is never offered; the screen restarts.
    if (store::getMarriageByNumber(st, n) == 0 && st.marriage.get(MarriageRecord::husband) != first.p.number) {
      // A marriage that names another husband is not this man's to
      // continue: the link is one-sided (a repair program's work).
      s.machine.beep();
      prompt(s.msg(150));
      waitOneKey();
      return Go::kRestart;
    }
    loadMarriage(n);
    // Chooses the question for a single marriage, for the last counted position, or for one with
    // more to come. With count 3, slot 2 gets the last-position message.
    const int message = count == 1 ? 101 : static_cast<int>(slot) + 1 == count ? 99 : 97;
    const int answer = confirm(17, message);
    rule(17, 98);
    if (answer == fe::kExitUp || answer == fe::kExitDown) {
      // With only one marriage, Up/Down shows the same one again.
      if (count == 1) continue;
      // Steps round the eight slots and skips empty ones; count > 0 makes sure one is found.
      do slot = (slot + 1) % 8;
      while (first.p.marriages[slot] == 0);
      continue;
    }
    if (answer == fe::kExitF10) return Go::kChildren;
    if (answer == fe::kExitEsc) return Go::kRestart;
    if (answer == fe::kExitEnter) {
      // Enter begins a new marriage, emptying the marriage and wife copies.
      m = Marriage{};
      m.dates.fill(std::string(kDateWidth, ' '));
      m.places.fill(std::string(kPlaceWidth, ' '));
      second = Block{};
      second.nameRow = 10;
      second.p = cleared(letter(kFemale));
      second.loaded = emptyPersonRecord();
      drawBlock(second, false);
      // Columns 68-79 of row 16 hold the wife's marriage count, on the idRow of the block at row
      // 10.
      clearRow(16, 68, 79);
      drawMarriage();
      // Eight marriages fill the husband's slots, so a new one is refused after the screen has
      // been cleared.
      if (count >= 8) {
        s.machine.beep();
        prompt(s.msg(96));
        s.con.waitSeconds(5);
        return Go::kRestart;
      }
      return Go::kNext;
    }
  }
}

Go FamilyEntry::wifeName() {
  while (true) {
    // The long prompt appears only while the wife block is still empty and no explanation is
    // pending.
    if (!std::exchange(keepPrompt, false) && isBlank(second.p.name) && isBlank(second.p.dates[0]))
      prompt(s.msg(47) + s.msg(103) + std::string(12, ' '));
    fe::Field name = s.editor.edit(10, 12, fitText(second.p.name, 40));
    if (name.exitCode == fe::kExitEsc) return Go::kRestart;
    // A wife name cannot be blank: Up goes back to the husband's fields, and any other key shows a
    // message and asks again.
    if (isBlank(name.text)) {
      if (name.exitCode == fe::kExitUp) return Go::kBack;
      s.machine.beep();
      put(10, 15, s.msg(108), false);
      s.con.waitSeconds(3);
      put(10, 12, std::string(40, ' '), false);
      continue;
    }
    if (name.exitCode == fe::kExitF6) {
      second.p.name = fitText(name.text, 40);
      editSecondName(second);
      continue;
    }
    const Go g = identify(Role::kWife, second, name);
    if (g == Go::kAgain) continue;
    if (g != Go::kNext) return g;
    drawBlock(second, false);
    if (second.p.number == 0 && !noPersonName(second.p.name)) {
      const bool firstNew = first.p.number == 0 && !noPersonName(first.p.name);
      // writeFamily numbers a new husband first, so a new wife's preview is one higher; with
      // nextPerson() at 500 she shows 501.
      showNumber(second, s.data.nextPerson() + (firstNew ? 1 : 0));
    }
    // An existing wife may already share a marriage with this husband.
    if (second.p.number != 0) {
      showMarriageCount(second);
      return sharedMarriage();
    }
    return Go::kNext;
  }
}

// Looks for the first marriage number found in both spouses' lists and only then asks a question.
// A yes letter keeps the marriage being entered; any other answer loads the shared marriage and
// goes to its children.
Go FamilyEntry::sharedMarriage() {
  if (first.p.number == 0) return Go::kNext;
  for (uint32_t mm : first.p.marriages) {
    if (mm == 0 || std::find(second.p.marriages.begin(), second.p.marriages.end(), mm) == second.p.marriages.end())
      continue;
    clearRow(20);
    put(20, 2, s.msg(109), true);
    fe::Field answer = s.editor.edit(20, 78, " ");
    clearRow(20);
    if (common::upperAscii(answer.text.substr(0, 1)) == common::upperAscii(letter(kYes))) {
      drawMarriage();
      return Go::kNext;
    }
    loadMarriage(mm);
    return Go::kChildren;
  }
  return Go::kNext;
}

// There are seven fields: 0-3 are the two events' date and place on rows 18-19, and 4-6 are the
// status fields on row 20 at columns 23, 57 and 73.
Go FamilyEntry::marriageFields(int& field) {
  while (true) {
    prompt(s.msg(110));
    // The extra note on row 25 appears only for a marriage not yet written.
    if (m.number == 0) put(25, 61, s.msg(111), true);
    int exit = fe::kExitEnter;
    const int row = field < 4 ? 18 + field / 2 : 20;
    if (field < 4 && field % 2 == 0) {
      exit = editDate(s, row, 12, m.dates[static_cast<size_t>(field / 2)]);
    } else if (field < 4) {
      exit = editPlace(s, places, PlaceKind::kMarriage, row, m.places[static_cast<size_t>(field / 2)]);
    } else {
      std::string& value = field == 4 ? m.a : field == 5 ? m.b : m.c;
      const int col = field == 4 ? 23 : field == 5 ? 57 : 73;
      fe::Field f = s.editor.edit(row, col, value);
      exit = f.exitCode;
      // The four-character field keeps its case; the two one-character fields are uppercased.
      value = field == 6 ? fitText(f.text, 4) : common::upperAscii(fitText(f.text, 1));
      put(row, col, value, false);
      // In the status fields F9 restarts and Esc acts like Enter, while Esc in the date and place
      // fields restarts.
      if (exit == fe::kExitF9) return Go::kRestart;
      if (exit == fe::kExitEsc) exit = fe::kExitEnter;
    }
    switch (exit) {
      case fe::kExitUp:
        if (field == 0) return Go::kBack;
        --field;
        break;
      case fe::kExitF10:
        return Go::kNext;
      case fe::kExitF6:
        // row - 18 picks the citation: 0 and 1 for the event rows, 2 for row 20.
        citationWindow(s, m.cites[static_cast<size_t>(row - 18)], row, CitationHint::kKeepRow24);
        drawMarriage();
        break;
      case fe::kExitEsc:
        return Go::kRestart;
      case fe::kExitF5:
      case fe::kExitF9:
        break;
      default:
        if (field == 6) return Go::kNext;
        ++field;
        break;
    }
  }
}

// A file whose numbers are used up: the store's own insert refuses the
// empty number and tells the user why, and nothing of the save is kept.
void FamilyEntry::numbersUsedUp(StoreTransaction& t, store::DataFile f) {
  if (f == store::DataFile::Person) {
    st.person = emptyPersonRecord();
    store::insertPerson(st, 0);
  } else {
    store::insertMarriage(st, 0);
  }
  // Marks the transaction failed, so the caller's later steps skip their writes.
  t.fail();
}

// Puts `marriage` into the first free own-marriage slot unless it is there;
// false when all eight are taken.
bool addMarriage(ScreenPerson& p, uint32_t marriage) {
  // A marriage already present counts as success, so rewriting an existing marriage does not add a
  // second copy.
  if (std::find(p.marriages.begin(), p.marriages.end(), marriage) != p.marriages.end()) return true;
  auto free = std::find(p.marriages.begin(), p.marriages.end(), 0u);
  if (free == p.marriages.end()) return false;
  *free = marriage;
  return true;
}

Go FamilyEntry::writeFamily() {
  const bool firstReal = !noPersonName(first.p.name), secondReal = !noPersonName(second.p.name);
  // The slots are looked at before anything is taken or written: a family
  // that cannot be joined on both sides is not written at all.
  for (auto [b, real, message] : {std::tuple{&first, firstReal, 112}, std::tuple{&second, secondReal, 113}}) {
    // Only a new marriage needs a slot. If either real spouse has all eight taken, nothing is
    // written and the screen returns to the menu.
    if (real && m.number == 0 && b->p.marriageCount() >= 8) {
      s.machine.beep();
      prompt(s.msg(message));
      waitOneKey();
      return Go::kMenu;
    }
  }
  // Copies are taken before any numbers are assigned; undo puts them back so a failed write leaves
  // the screen as it was, and run returns to the marriage fields.
  const Block keepFirst = first, keepSecond = second;
  const Marriage keepMarriage = m;
  auto undo = [&] {
    first = keepFirst;
    second = keepSecond;
    m = keepMarriage;
    return Go::kAgain;
  };
  prompt(s.msg(114));
  StoreTransaction t(st);
  if (!t.began()) return undo();
  // A new marriage takes its number first so that both persons can record it.
  if (m.number == 0) m.number = store::takeNextNumber(st, store::DataFile::Marriage);
  if (m.number == 0) numbersUsedUp(t, store::DataFile::Marriage);
  PersonRecord storedFirst, writtenFirst;
  bool firstExisted = false;
  for (Block* b : {&first, &second}) {
    // After a failure the rest is skipped; a no-person spouse goes into the marriage as number 0.
    if (t.failed() || noPersonName(b->p.name)) {
      if (noPersonName(b->p.name)) b->p.number = 0;
      continue;
    }
    addMarriage(b->p, m.number);
    PersonRecord rec;
    if (b->p.number == 0) {
      // The husband is handled before the wife, so when both are new he gets the lower number.
      b->p.number = store::takeNextNumber(st, store::DataFile::Person);
      if (b->p.number == 0) {
        numbersUsedUp(t, store::DataFile::Person);
        continue;
      }
      rec = emptyPersonRecord();
      b->loaded = emptyPersonRecord();
      fillPersonRecord(s, t, b->p, b->loaded, rec);
      if (t.failed()) continue;
      st.person = rec;
      if (store::insertPerson(st, b->p.number) != 0) t.fail();
    } else {
      if (store::getPersonByNumber(st, b->p.number) != 0) {
        t.fail();
        continue;
      }
      rec = st.person;
      // The husband's record from before the change is kept for the audit entry.
      if (b == &first) storedFirst = rec, firstExisted = true;
      fillPersonRecord(s, t, b->p, b->loaded, rec);
      if (t.failed()) continue;
      st.person = rec;
      if (store::updatePerson(st) != 0) t.fail();
    }
    if (b == &first) writtenFirst = st.person;
    // loaded now tracks the record as stored, which is the base for the next edit.
    b->loaded = st.person;
  }
  if (!t.failed()) {
    MarriageRecord rec = emptyMarriageRecord();
    // keepMarriage tells whether the number was taken in this write, since m.number is already set
    // by now.
    const bool isNew = keepMarriage.number == 0;
    if (!isNew) {
      if (store::getMarriageByNumber(st, m.number) != 0) t.fail();
      rec = st.marriage;
    }
    rec.set(MarriageRecord::husband, first.p.number);
    rec.set(MarriageRecord::wife, second.p.number);
    for (int i = 1; i <= 2; ++i) {
      rec.set(MarriageRecord::eventDate(i), m.dates[static_cast<size_t>(i - 1)]);
      // Places are shared through the location store; a non-blank place that gets no reference
      // fails the write.
      const uint32_t place = store::shareLocation(st, m.places[static_cast<size_t>(i - 1)]);
      if (place == 0 && !isBlank(m.places[static_cast<size_t>(i - 1)])) t.fail();
      rec.set(MarriageRecord::eventLocation(i), place);
    }
    rec.set(MarriageRecord::status1, m.a);
    rec.set(MarriageRecord::status2, m.b);
    rec.set(MarriageRecord::statusText, m.c);
    storeMarriageCitations(st, rec, m.cites);
    // A citation with text but no source reference after storeMarriageCitations fails the write.
    for (int i = 1; i <= kMarriageCitationCount; ++i)
      if (!isBlank(m.cites[static_cast<size_t>(i - 1)].text) && rec.get(MarriageRecord::source(i)) == 0) t.fail();
    rec.set(MarriageRecord::reserved128, "");
    rec.set(MarriageRecord::reserved132, "");
    if (!t.failed()) {
      st.marriage = rec;
      if ((isNew ? store::insertMarriage(st, m.number) : store::updateMarriage(st)) != 0) t.fail();
    }
  }
  // The audit records the husband's save, old record against new, only after a successful commit.
  if (!t.commit()) return undo();
  if (firstReal)
    store::auditPersonSave(st, storedFirst, writtenFirst, s.options.audit == 1,
                           firstExisted ? store::PersonSave::kExisting : store::PersonSave::kNew);
  showNumber(first, first.p.number);
  showNumber(second, second.p.number);
  personsWritten = true;
  // The family is on file, so run moves on to the children.
  return Go::kChildren;
}

// Single mode only adds new persons; choosing an existing one just shows a notice and restarts. A
// new person gets a sex (male, female or ?), then its fields, then a number and an insert in one
// transaction.
Go FamilyEntry::singlePerson() {
  int field = 0;
  while (true) {
    const Go g = husbandName();
    if (g != Go::kNext) return g;
    if (first.p.number != 0) {
      s.machine.tone(400, 1);
      put(10, 2, s.msg(941), true);
      put(11, 2, s.msg(942), true);
      put(12, 2, s.msg(57), true);
      // Waits for Enter on an empty line before the fresh screen.
      s.con.lineInput("");
      return Go::kRestart;
    }
    while (true) {
      prompt(s.msg(kFieldsHelp));
      fe::Field sex = s.editor.edit(2, 75, fitText(first.p.sex, 1));
      const std::string typed = common::upperAscii(fitText(sex.text, 1));
      // Up from the sex field goes back to the name.
      if (sex.exitCode == fe::kExitUp) break;
      if (typed != letter(kMale) && typed != letter(kFemale) && typed != "?") {
        s.machine.beep();
        continue;
      }
      first.p.sex = typed;
      put(2, 75, typed, false);
      Go f = Go::kAgain;
      // Windows opened by F4, F5 or F6 cover the form, so it is redrawn after each kAgain.
      while (f == Go::kAgain) {
        f = editFields(first, field, lookup::kFamilyEntryMode);
        if (f == Go::kAgain) drawFrame(), drawBlock(first, true);
      }
      // Up from the first field returns to the sex field.
      if (f == Go::kBack) continue;
      StoreTransaction t(st);
      if (!t.began()) return Go::kRestart;
      first.p.number = store::takeNextNumber(st, store::DataFile::Person);
      PersonRecord rec = emptyPersonRecord();
      first.loaded = rec;
      if (first.p.number == 0) numbersUsedUp(t, store::DataFile::Person);
      fillPersonRecord(s, t, first.p, first.loaded, rec);
      if (!t.failed()) {
        st.person = rec;
        if (store::insertPerson(st, first.p.number) != 0) t.fail();
      }
      // A failed save drops the number; in both cases a fresh screen follows.
      if (!t.commit()) first.p.number = 0;
      return Go::kRestart;
    }
  }
}

// ---------------------------------------------------------------- the children

void FamilyEntry::waitOneKey() { s.editor.edit(25, 79, " "); }

// Numbers below 10 fit beside the caption that drawChildArea writes at column 2. From 10 on, a
// shorter caption plus the number replaces it.
void FamilyEntry::showChildNumber() {
  const std::string heading = s.msg(142) + std::to_string(childNumber);
  rule(17, 0);
  put(17, 34, heading, true);
  if (childNumber < 10)
    put(18, 8, " " + std::to_string(childNumber) + ":", true);  // beside the caption
  else
    put(18, 2, fitText(s.msg(29), 6) + " " + std::to_string(childNumber) + ":", true);
}

// The child block at row 18 has its events on rows 19-23 and its id row on 24, with the same
// labels as a spouse block.
void FamilyEntry::drawChildArea() {
  for (int r = 18; r <= 24; ++r) clearRow(r);
  put(18, 2, s.msg(125), true);
  showChildNumber();
  put(18, 70, s.msg(126), true);
  const std::string left[5] = {s.msg(27), caption(0, 773, 9), s.msg(28), caption(1, 774, 9), caption(2, 775, 9)};
  const int in[5] = {515, 516, 519, 520, 521};
  for (int i = 0; i < 5; ++i) {
    put(19 + i, 2, left[i], true);
    put(19 + i, 28, s.msg(in[i]), true);
  }
  put(24, 2, caption(3, 776, 9), true);
  put(24, 28, caption(4, 777, 11), true);
  drawBlock(child, true);
}

Go FamilyEntry::children() {
  places.blankScreenSlots(11, 12);
  personsWritten = true;
  // Loop target after each child write or wife edit: the child list is read again from the store,
  // and if the read fails m.children keeps what it held.
  loadMarriageChildren:
  if (store::getMarriageByNumber(st, m.number) == 0)
    for (int i = 1; i <= 24; ++i) m.children[static_cast<size_t>(i - 1)] = st.marriage.get(MarriageRecord::child(i));
  auto freeSlot = std::find(m.children.begin(), m.children.end(), 0u);
  // childNumber is the first free slot plus one, so used slots 0-2 give 4 and a full list gives
  // 25.
  childNumber = static_cast<int>(freeSlot - m.children.begin()) + 1;
  lastChild.clear();
  // The child just before the free slot is shown as the last one entered.
  if (childNumber > 1 && store::getPersonByNumber(st, m.children[static_cast<size_t>(childNumber - 2)]) == 0)
    lastChild = st.person.get(PersonRecord::name);
  // Row 9, column 3 is the wife's notes marker, kept visible while the lower area shows children.
  if (!second.p.notesBlank()) put(9, 3, "M", true);
  child = Block{};
  child.nameRow = 18;
  child.p = cleared(" ");
  child.loaded = emptyPersonRecord();
  childWritten = false;
  drawChildArea();
  // A full list is announced once; after that the loop below only lets F10 restart.
  if (childNumber > 24) {
    prompt(s.msg(118));
    s.con.waitSeconds(3);
  }
  while (true) {
    if (childNumber > 24) {
      s.machine.beep();
      prompt(s.msg(140));
      if (s.editor.edit(25, 79, " ").exitCode == fe::kExitF10) return Go::kRestart;
      continue;
    }
    const Go g = childName();
    if (g == Go::kAgain) continue;
    // Up from a blank child name reopens the wife's last field, her short text.
    if (g == Go::kBack) {
      // Up from a blank child name: the wife's fields above again.
      int field = 11;
      Go f = editFields(second, field, lookup::kFamilyEntryMode);
      if (f == Go::kNext || f == Go::kBack) {
        // The wife is rewritten only when the family is written again; her
        // changes here go with the next family write.
        StoreTransaction t(st);
        // Her edits are written at once, in their own transaction, when she has a number; a wife
        // without a number is left as is.
        if (t.began() && second.p.number != 0) {
          if (store::getPersonByNumber(st, second.p.number) == 0) {
            PersonRecord rec = st.person;
            fillPersonRecord(s, t, second.p, second.loaded, rec);
            st.person = rec;
            if (!t.failed() && store::updatePerson(st) != 0) t.fail();
            if (!t.failed()) second.loaded = st.person;
          }
          t.commit();
        }
      }
      drawFrame();
      drawBlock(first, false);
      drawBlock(second, false);
      // The whole screen is redrawn and the child list read again.
      goto loadMarriageChildren;
    }
    // kChildren after a child write also reads the list again.
    if (g == Go::kChildren) goto loadMarriageChildren;
    return g;
  }
}

// Shows at most the first 14 children. Slots 0-6 go on rows 18-24 at the left with their first
// event date and number; slots 7-13 go on the same rows at the right, by name only. An empty or
// unreadable slot leaves its row blank.
void FamilyEntry::listChildren() {
  for (int r = 18; r <= 24; ++r) clearRow(r);
  for (int i = 0; i < 14; ++i) {
    const uint32_t c = m.children[static_cast<size_t>(i)];
    if (c == 0 || store::getPersonByNumber(st, c) != 0) continue;
    const std::string number = std::string(1, static_cast<char>(s.options.numbr)) + std::to_string(c);
    if (i < 7)
      put(18 + i, 2, fitText(st.person.get(PersonRecord::name), 40) + st.person.get(PersonRecord::eventDate(1)) + number,
          false);
    else
      put(11 + i, 41, fitText(st.person.get(PersonRecord::name), 37), false);
    // The column divider is drawn when slot 7 is reached.
    if (i == 7)
      for (int r = 18; r <= 24; ++r) put(r, 39, std::string(1, static_cast<char>(kBoxV)) + " ", true);
  }
  rule(17, 0);
  put(17, 34, s.msg(116), true);
  prompt(s.msg(117));
  // Waits for a line of input, then draws the child area back.
  s.con.lineInput("");
  drawChildArea();
}

// Reached when no further child is typed. F9 lists the children, F6 leaves for the family group,
// Up/Down go back to the child name, and F10 starts a new family; any other key asks again.
Go FamilyEntry::endPrompt() {
  while (true) {
    prompt(s.msg(135));
    const int exit = s.editor.edit(25, 79, " ").exitCode;
    prompt("");
    if (exit == fe::kExitF9) {
      listChildren();
      continue;
    }
    if (exit == fe::kExitF6) return Go::kFamilyGroup;
    if (exit == fe::kExitUp || exit == fe::kExitDown) return Go::kAgain;
    if (exit == fe::kExitF10) return Go::kRestart;
  }
}

Go FamilyEntry::childName() {
  bool chosen = false;
  while (true) {
    // Until a child is written here, row 24 shows the last child's name over its captions.
    if (!childWritten) {
      clearRow(24, 2, 10);
      // The name at its full width covers the row's captions beneath.
      put(24, 10, " " + s.msg(119) + fitText(lastChild, 40), true);
    }
    if (!std::exchange(keepPrompt, false)) prompt(s.msg(isBlank(child.p.name) ? 120 : kFieldsHelp));
    fe::Field name;
    name.text = fitText(child.p.name, 40);
    name.row = 18;
    name.col = 12;
    fe::FieldHooks hooks;
    // Alt-minus inserts the surname taken from the husband's name.
    hooks.altMinusText = [this] {
      return trimRight(common::extractSurname(fitText(first.p.name, 40), s.options.last1, s.options.last2, s.msg));
    };
    s.editor.edit(name, hooks);
    prompt("");
    // The last child's name stood here: the row's own captions come back whole.
    clearRow(24);
    put(24, 2, caption(3, 776, 9), true);
    put(24, 12, child.p.idNumber, false);
    put(24, 28, caption(4, 777, 11), true);
    put(24, 40, child.p.text25, false);
    const int exit = name.exitCode;
    // A blank name: F9 lists, F6 leaves, Up returns to the wife's fields, and any other key ends
    // the children through endPrompt.
    if (isBlank(name.text)) {
      if (exit == fe::kExitF9) {
        listChildren();
        continue;
      }
      if (exit == fe::kExitF6) return Go::kFamilyGroup;
      if (exit == fe::kExitUp) return Go::kBack;
      child.p = cleared(" ");
      child.loaded = emptyPersonRecord();
      drawBlock(child, true);
      const Go g = endPrompt();
      if (g == Go::kAgain) continue;
      return g;
    }
    if (exit == fe::kExitF9) {
      listChildren();
      continue;
    }
    if (exit == fe::kExitF6) {
      child.p.name = fitText(name.text, 40);
      editSecondName(child);
      continue;
    }
    if (chosen && typedNumber(name.text, 10) == 0 && exit != fe::kExitF8) {
      child.p.name = fitText(name.text, 40);
      return childFields(child.p.number != 0);
    }
    const Go g = identify(Role::kChild, child, name);
    if (g == Go::kAgain) continue;
    if (g != Go::kNext) return g;
    drawBlock(child, true);
    // A new child previews its number and goes straight to the sex field.
    if (child.p.number == 0) {
      showNumber(child, s.data.nextPerson());
      chosen = true;
      return childFields(false);
    }
    bool refused = false;
    const PersonRecord rec = child.loaded;
    // A child confirmed in identify had no parents yet; any other goes through acceptChild, and a
    // refusal or a No clears the block for another name.
    if (!childConfirmed && !acceptChild(rec, refused)) {
      child.p = cleared(" ");
      child.loaded = emptyPersonRecord();
      drawBlock(child, true);
      continue;
    }
    chosen = true;
    // An existing child starts at its last field, the short text on row 24.
    return childFields(true);
  }
}

// An existing person as a child of this marriage: refused, or confirmed
// (the person's parents set on the screen copy, written with the child).
bool FamilyEntry::acceptChild(const PersonRecord& rec, bool& refused) {
  const uint32_t n = rec.get(PersonRecord::number);
  const uint32_t parents = rec.get(PersonRecord::parentsMarriage), parents2 = rec.get(PersonRecord::secondParentsMarriage);
  oldParents = 0;
  auto refuse = [&](const std::string& text) {
    s.machine.beep();
    prompt(text);
    waitOneKey();
    refused = true;
    return false;
  };
  // The husband or wife cannot be made their own child.
  if (n == first.p.number || n == second.p.number) return refuse(s.msg(122));
  if (parents == m.number || parents2 == m.number)
    return refuse(trimRight(s.msg(943)) + " same parents - use Utility Quality if link problem.");
  // A 25th child has no slot.
  if (std::count_if(m.children.begin(), m.children.end(), [](uint32_t c) { return c != 0; }) >= 24)
    return refuse(s.msg(138));
  uint32_t husband = 0, wife = 0;
  // A parents' marriage that cannot be read counts as naming nobody.
  if (store::getMarriageByNumber(st, parents) == 0) {
    husband = st.marriage.get(MarriageRecord::husband);
    wife = st.marriage.get(MarriageRecord::wife);
  }
  if (husband == 0 && wife == 0) {
    // Parents no one can name: this marriage takes their place, and the
    // empty family lets go of the child in the same write.
    oldParents = parents;
    child.p.parents = m.number;
    if (child.p.parents2 == m.number) child.p.parents2 = 0;
    return true;
  }
  const std::string who = trimRight(s.msg(943)) + " " + std::to_string(husband) + " " + trimRight(s.msg(944)) + " " +
                          std::to_string(wife);
  // A person who already has second parents cannot take a third marriage.
  if (parents2 != 0) return refuse(who + " " + s.msg(945));
  prompt(who);
  put(25, 52, s.msg(946), false);
  // The answer field starts with the No letter; only the yes letter adds this marriage as the
  // second parents.
  fe::Field answer = s.editor.edit(25, 79, fitText(s.msg(kNo), 1));
  if (common::upperAscii(answer.text.substr(0, 1)) == common::upperAscii(letter(kYes))) {
    child.p.parents2 = m.number;
    return true;
  }
  return false;
}

Go FamilyEntry::childFields(bool existing) {
  int field = existing ? 11 : -1;  // -1: the sex
  while (true) {
    if (field < 0) {
      prompt(s.msg(136) + std::string(34, ' '));
      fe::Field sex = s.editor.edit(18, 75, fitText(child.p.sex, 1));
      std::string typed = common::upperAscii(fitText(sex.text, 1));
      // Up from the sex field returns kAgain, so children() asks for the child's name again.
      if (sex.exitCode == fe::kExitUp) return Go::kAgain;
      if (typed != letter(kMale) && typed != letter(kFemale) && typed != "?") {
        s.machine.beep();
        continue;
      }
      child.p.sex = typed;
      put(18, 75, typed, false);
      // F10 on the sex field writes the child with its other fields as they stand.
      if (sex.exitCode == fe::kExitF10) return writeChild();
      field = 0;
      continue;
    }
    // A child's address window opens in kFamilyGroupMode, while the spouses' windows use
    // kFamilyEntryMode.
    const Go g = editFields(child, field, lookup::kFamilyGroupMode);
    if (g == Go::kBack) {
      field = -1;
      continue;
    }
    // A window covered the screen, so everything is redrawn and the same field is edited again.
    if (g == Go::kAgain) {
      drawFrame();
      drawBlock(first, false);
      drawBlock(second, false);
      drawChildArea();
      continue;
    }
    return writeChild();
  }
}

Go FamilyEntry::writeChild() {
  // Only a child that can be listed is written: a child record naming
  // parents whose list has no room for it would be a link on one side.
  if (store::getMarriageByNumber(st, m.number) != 0) return Go::kChildren;
  // The free slot is found in the stored list, not in m.children.
  int slot = 0;
  while (slot < 24 && st.marriage.get(MarriageRecord::child(slot + 1)) != 0) ++slot;
  if (slot == 24) {
    s.machine.beep();
    prompt(s.msg(138));
    waitOneKey();
    return endPrompt();
  }
  const Block keep = child;
  StoreTransaction t(st);
  if (!t.began()) return Go::kAgain;
  // A child joined as second parents keeps its first parents; otherwise this marriage becomes its
  // parents.
  if (child.p.parents2 != m.number) child.p.parents = m.number;
  // A blank sex is stored as the male letter.
  if (isBlank(child.p.sex)) child.p.sex = letter(kMale);
  PersonRecord rec;
  const bool isNew = child.p.number == 0;
  if (isNew) {
    child.p.number = store::takeNextNumber(st, store::DataFile::Person);
    if (child.p.number == 0) numbersUsedUp(t, store::DataFile::Person);
    rec = emptyPersonRecord();
  } else {
    if (store::getPersonByNumber(st, child.p.number) != 0) t.fail();
    rec = st.person;
  }
  if (!t.failed()) fillPersonRecord(s, t, child.p, child.loaded, rec);
  if (!t.failed()) {
    st.person = rec;
    if ((isNew ? store::insertPerson(st, child.p.number) : store::updatePerson(st)) != 0) t.fail();
  }
  // When this marriage replaces parents that named nobody, the child is taken off that marriage's
  // list in the same transaction.
  if (!t.failed() && oldParents != 0 && store::getMarriageByNumber(st, oldParents) == 0) {
    for (int i = 1; i <= 24; ++i)
      if (st.marriage.get(MarriageRecord::child(i)) == child.p.number) st.marriage.set(MarriageRecord::child(i), 0);
    if (store::updateMarriage(st) != 0) t.fail();
  }
  if (!t.failed()) {
    // The marriage is read again because the step above may have left another marriage in
    // st.marriage.
    if (store::getMarriageByNumber(st, m.number) != 0) {
      t.fail();
    } else {
      st.marriage.set(MarriageRecord::child(slot + 1), child.p.number);
      if (store::updateMarriage(st) != 0) t.fail();
    }
  }
  // On failure the child block is restored and the name is asked for again.
  if (!t.commit()) {
    child = keep;
    return Go::kAgain;
  }
  // On success the screen's list and last child follow the store, and an empty block for the next
  // child is shown if a slot remains.
  m.children[static_cast<size_t>(slot)] = child.p.number;
  lastChild = child.p.name;
  oldParents = 0;
  relationCycle = 0;
  childWritten = true;
  child.p = cleared(" ");
  child.loaded = emptyPersonRecord();
  ++childNumber;
  if (childNumber <= 24) {
    drawBlock(child, true);
    showChildNumber();
  }
  return Go::kChildren;
}

// ---------------------------------------------------------------- the run

FamilyEntryResult FamilyEntry::run(FamilyEntryCall call) {
  uint32_t startPerson = call.person;
  // A call that names a person or a marriage opens the couple screen on that family, on the first
  // pass only.
  bool continuing = mode == FamilyEntryMode::kCouple && (call.person != 0 || call.marriage != 0);
  while (true) {
    // Each pass starts a new family with empty blocks and an empty marriage.
    first = Block{};
    first.nameRow = 2;
    second = Block{};
    second.nameRow = 10;
    const bool single = mode == FamilyEntryMode::kSingle;
    first.p = cleared(single ? " " : letter(kMale));
    first.loaded = emptyPersonRecord();
    second.p = cleared(letter(kFemale));
    second.loaded = emptyPersonRecord();
    m = Marriage{};
    m.dates.fill(std::string(kDateWidth, ' '));
    m.places.fill(std::string(kPlaceWidth, ' '));
    personsWritten = false;
    child = Block{};
    child.nameRow = 18;
    places.blankScreenSlots(1, 12);
    drawFrame();

    Go g = Go::kNext;
    if (single) {
      g = singlePerson();
      // Single mode keeps entering new persons until singlePerson leaves for the menu.
      if (g == Go::kMenu) return {};
      continue;
    }
    // The stages follow the screen from top to bottom. kBack moves up one stage: to a person's
    // last field (11) from the stage below, or to the name from the first field.
    enum Stage { kHusband, kHusbandFields, kWife, kWifeFields, kMarriageFields, kWrite, kChildArea } stage = kHusband;
    int husbandField = 0, wifeField = 0, marriageField = 0;
    if (continuing) {
      continuing = false;
      const bool man = startPerson != 0 && startPerson < s.data.nextPerson() &&
                       store::getPersonByNumber(st, startPerson) == 0 && isMale(st.person.get(PersonRecord::sex));
      // If the given person is not a man, the husband of the given marriage is used instead.
      if (!man && call.marriage != 0 && store::getMarriageByNumber(st, call.marriage) == 0) {
        // A woman's marriage: with a husband, his family as if his number
        // were typed; without one, this very marriage with "no person" as
        // the husband, straight on to its children.
        startPerson = st.marriage.get(MarriageRecord::husband);
        if (startPerson == 0) {
          first.p.name = fitText(s.msg(kNoPerson), 10) + std::string(30, ' ');
          drawBlock(first, false);
          loadMarriage(call.marriage);
          stage = kChildArea;
        }
      }
      // The man, given directly or found as the husband, is loaded and his marriages are offered.
      if (stage != kChildArea && startPerson != 0 && startPerson < s.data.nextPerson() &&
          store::getPersonByNumber(st, startPerson) == 0 && isMale(st.person.get(PersonRecord::sex))) {
        loadInto(first, st.person);
        drawBlock(first, false);
        g = browseMarriages();
        // F10 on a marriage goes to its children, Enter or having no marriages goes to his fields,
        // and a restart starts the pass again.
        stage = g == Go::kChildren ? kChildArea : g == Go::kNext ? kHusbandFields : kHusband;
        if (g == Go::kRestart) continue;
      }
    }
    while (true) {
      if (stage == kHusband) {
        g = husbandName();
        // An existing husband's marriages are offered before his fields.
        if (g == Go::kNext && first.p.number != 0) {
          g = browseMarriages();
          if (g == Go::kChildren) {
            stage = kChildArea;
            continue;
          }
        }
        if (g != Go::kNext) break;
        husbandField = 0;
        stage = kHusbandFields;
      } else if (stage == kHusbandFields) {
        // A no-person husband has no fields to edit.
        if (noPersonName(first.p.name)) {
          stage = kWife;
          continue;
        }
        g = editFields(first, husbandField, lookup::kFamilyEntryMode);
        if (g == Go::kAgain) {
          drawFrame(), drawBlock(first, false), drawBlock(second, false);
          continue;
        }
        stage = g == Go::kBack ? kHusband : kWife;
      } else if (stage == kWife) {
        g = wifeName();
        if (g == Go::kBack) {
          husbandField = 11;
          stage = kHusbandFields;
          continue;
        }
        if (g == Go::kChildren) {
          stage = kChildArea;
          continue;
        }
        if (g != Go::kNext) break;
        wifeField = 0;
        // A no-person wife skips her fields.
        stage = noPersonName(second.p.name) ? kMarriageFields : kWifeFields;
      } else if (stage == kWifeFields) {
        g = editFields(second, wifeField, lookup::kFamilyEntryMode);
        if (g == Go::kAgain) {
          drawFrame(), drawBlock(first, false), drawBlock(second, false);
          continue;
        }
        stage = g == Go::kBack ? kWife : kMarriageFields;
        marriageField = 0;
      } else if (stage == kMarriageFields) {
        g = marriageFields(marriageField);
        if (g == Go::kBack) {
          wifeField = 11;
          stage = noPersonName(second.p.name) ? kWife : kWifeFields;
          continue;
        }
        if (g != Go::kNext) break;
        stage = kWrite;
      } else if (stage == kWrite) {
        g = writeFamily();
        // A failed write returns to the marriage fields, with the screen as it was before the
        // write.
        if (g == Go::kAgain) {
          stage = kMarriageFields;
          continue;
        }
        if (g != Go::kChildren) break;
        stage = kChildArea;
      } else {
        // The children area ends the pass, whatever it returns.
        g = children();
        break;
      }
    }
    if (g == Go::kMenu) return {};
    // The family group view starts from the husband, or from the wife when the husband has no
    // number.
    if (g == Go::kFamilyGroup) return {FamilyEntryNext::kFamilyGroup, first.p.number != 0 ? first.p.number : second.p.number};
  }
}

}  // namespace

// Builds a new FamilyEntry for each call, so no screen state carries over between calls.
FamilyEntryResult familyEntryScreen(session::Session& s, PlaceMemory& places, FamilyEntryCall call) {
  FamilyEntry screen(s, places, call.mode);
  return screen.run(call);
}

}  // namespace rw::entry
