/*
 * Runs the family-group screen: it shows one person's record with parents, spouse, marriage and
 * children, lets the user pick a person by number or by name search, edit that person's fields,
 * step to relatives or neighbours by number, and save or delete. run loops over drawFrame,
 * clearAll, then load or choosePerson, then drawChildren and commandPrompt, which dispatches each
 * key to an editing, moving or saving method. The screen person p, the family state f and the
 * records loaded and written are shared by all methods, and st.person and st.marriage serve as the
 * store's working record buffers. Every store write goes through a StoreTransaction, and moveTo
 * saves the current person before another is loaded.
 */
#include "entry/family_group.h"

#include <algorithm>

#include "common/text.h"
#include "entry/family_screen.h"
#include "lookup/mail_address.h"
#include "lookup/person_search.h"
#include "machine/console.h"
#include "store/audit.h"
#include "store/sharing.h"

namespace rw::entry {

using common::fitText;
using common::trimRight;
using store::PersonRecord;

namespace {

// Cell codes written straight into the text screen for the frame; kCited replaces the left border
// of the name row when a second name is set.
constexpr uint8_t kBoxH = 196, kBoxV = 179, kTopLeft = 218, kTopRight = 191, kBottomLeft = 192,
                  kBottomRight = 217, kTeeLeft = 195, kTeeRight = 180, kCited = 198;

// Message numbers passed to s.msg; the letters compared as sex codes are the first characters of
// the kMale and kFemale texts.
constexpr int kTitleMessage = 22, kNameCaption = 23, kBornCaption = 27, kDiedCaption = 28, kSexCaption = 126;
constexpr int kMale = 32, kFemale = 33, kYes = 70;
constexpr int kNotFound = 90, kNoSuchNumber = 91;
constexpr int kAskPerson = 212, kAskAgain = 213, kMoreMatches = 216, kLastMatch = 959;
constexpr int kManyMarriages = 227, kNoMarriage = 228, kOneMarriage = 229, kChildKeys = 230, kOtherKey = 231;
constexpr int kNoParent = 232, kNoChildrenHint = 233, kChildrenHint = 234, kCommandLetters = 235;
constexpr int kSecondParentsHint = 960, kFieldsHelp = 146, kSecondNameHelp = 980, kDeletePerson = 976;

// Where a field's editor starts on the screen (row, column) and how many cells it takes.
struct PersonField {
  int row, col, width;
};
// The person's fields in the order the keys visit them.
constexpr PersonField kPersonFields[] = {
    {2, 12, 40}, {2, 75, 1},  {3, 12, 15}, {3, 31, 40}, {4, 12, 15}, {4, 31, 40}, {5, 12, 15},
    {5, 31, 40}, {6, 12, 15}, {6, 31, 40}, {7, 12, 15}, {7, 31, 40}, {8, 12, 15}, {8, 40, 25},
};
// Must match the 14 table entries: field n is kPersonFields[n - 1], 1 the name, 2 the sex, 3 to 12
// date and place pairs for the five event rows, 13 the 15-cell id number, 14 the 25-cell text.
constexpr int kPersonFieldCount = 14;

// Only A to Z change; every other byte, including codes above 127, is kept as it is.
std::string lowerAscii(std::string t) {
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// A positive person number as the name field may hold it: leading blanks,
// a sign, digits, trailing blanks.  0 when the text is anything else.
uint32_t typedNumber(const std::string& text) {
  std::string t = common::trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  // At most nine digits, so stoul cannot exceed a uint32_t; a '-' or an inner blank gives 0.
  // Example: " +42 " trims to "+42", loses the '+' and gives 42.
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return static_cast<uint32_t>(std::stoul(t));
}

}  // namespace

// ---------------------------------------------------------------- state

std::vector<uint32_t> FamilyState::childList() const {
  // Zero slots are dropped and order is kept, so index k here is the child picked by the k-th
  // child key in commandPrompt.
  std::vector<uint32_t> out;
  for (uint32_t c : children)
    if (c != 0) out.push_back(c);
  return out;
}

// rules is worked out once here and then used by showAge and lastChangedText.
FamilyScreen::FamilyScreen(session::Session& session, PlaceMemory& memory)
    : s(session), st(session.data.store()), places(memory), rules(dateRules(session)) {}

// ---------------------------------------------------------------- drawing

// The screen is written cell by cell straight into the text screen: going
// through the console's character output costs a cursor update per
// character, and a load draws some 2000 cells.
void FamilyScreen::put(int row, int col, std::string_view text, bool form) {
  // Captions are drawn in the form foreground and data in the data foreground, both on the form
  // background.
  if (form)
    s.con.color(s.options.formF, s.options.formB);
  else
    s.con.color(s.options.dataF, s.options.formB);
  writeCells(row, col, text);
}

// Goes on at the cursor, which writeCells leaves just after the last cell it wrote.
void FamilyScreen::putMore(std::string_view text) {
  const machine::TextScreen& scr = s.machine.screen();
  s.con.color(s.options.dataF, s.options.formB);
  writeCells(scr.cursorRow(), scr.cursorCol(), text);
}

void FamilyScreen::writeCells(int row, int col, std::string_view text) {
  // A start outside 25 by 80 is dropped silently; text is cut at column 80, so col 75 with ten
  // characters writes six cells, 75 to 80, and the cursor stops at 80 rather than 81.
  if (row < 1 || row > 25 || col < 1 || col > 80) return;
  machine::TextScreen& scr = s.machine.screen();
  const uint8_t a = s.con.attribute();
  const size_t n = std::min(text.size(), static_cast<size_t>(81 - col));
  for (size_t i = 0; i < n; ++i) scr.put(row, col + static_cast<int>(i), static_cast<uint8_t>(text[i]), a);
  s.con.locate(row, std::min(80, col + static_cast<int>(n)));
}

// Drawn in reversed form colours; the text is cut to 80 - col characters, so from column 1 at most
// 79 show.
void FamilyScreen::prompt(const std::string& text, int col) {
  clearRow(kPromptRow);
  s.con.color(s.options.formB, s.options.formF);
  writeCells(kPromptRow, col, std::string_view(text).substr(0, static_cast<size_t>(std::max(0, 80 - col))));
}

// Blanks in form colours, written cell by cell like writeCells.
void FamilyScreen::clearRow(int row, int from, int to) {
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  for (int c = from; c <= to; ++c) s.machine.screen().put(row, c, ' ', a);
}

// The option's number-sign character, the number, then `trailing` blanks, so a shorter number put
// over a longer one leaves none of its digits: 12 with 5 gives the sign, "12" and five blanks.
std::string FamilyScreen::numberField(uint32_t n, int trailing) const {
  return std::string(1, static_cast<char>(s.options.numbr)) + std::to_string(n) +
         std::string(static_cast<size_t>(trailing), ' ');
}

// Blocks for `seconds` after the message; the caller has to clear or redraw what it covered.
void FamilyScreen::refuse(int message, int row, int col, int seconds) {
  s.machine.beep();
  put(row, col, s.msg(message), false);
  s.con.waitSeconds(seconds);
}

// Clears all 25 rows, then draws the outer box over rows 1 to 24 with dividers at row 9 and
// kFamilyDivider, and the fixed captions.
void FamilyScreen::drawFrame() {
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  machine::TextScreen& scr = s.machine.screen();
  for (int r = 1; r <= 25; ++r) clearRow(r);
  for (int c = 2; c <= 79; ++c) {
    scr.put(1, c, kBoxH, a);
    scr.put(24, c, kBoxH, a);
    scr.put(9, c, kBoxH, a);
    scr.put(kFamilyDivider, c, kBoxH, a);
  }
  for (int r = 2; r <= 23; ++r) {
    scr.put(r, 1, kBoxV, a);
    scr.put(r, 80, kBoxV, a);
  }
  scr.put(1, 1, kTopLeft, a);
  scr.put(1, 80, kTopRight, a);
  scr.put(24, 1, kBottomLeft, a);
  scr.put(24, 80, kBottomRight, a);
  for (int r : {9, kFamilyDivider}) {
    scr.put(r, 1, kTeeLeft, a);
    scr.put(r, 80, kTeeRight, a);
  }
  put(1, 36, s.msg(kTitleMessage), true);
  // A caption set in the options wins; a blank one falls back to the message, and either is cut to
  // `width`.
  auto caption = [&](int option, int message, size_t width) {
    const std::string& c = s.options.captions[static_cast<size_t>(option)];
    return fitText(isBlank(c) ? s.msg(message) : c, width);
  };
  put(2, 2, s.msg(kNameCaption), true);
  put(2, 70, s.msg(kSexCaption), true);
  const std::string leftCaptions[5] = {s.msg(kBornCaption), caption(0, 773, 9), s.msg(kDiedCaption),
                                       caption(1, 774, 9), caption(2, 775, 9)};
  // Captions printed at column 28 of rows 3 to 7, one for each event row.
  const int inMessages[5] = {515, 516, 519, 520, 521};
  for (int i = 0; i < 5; ++i) {
    put(3 + i, 2, leftCaptions[i], true);
    put(3 + i, 28, s.msg(inMessages[i]), true);
  }
  put(8, 2, caption(3, 776, 9), true);
  put(8, 28, caption(4, 777, 11), true);
  put(kFatherRow, 2, s.msg(522), true);
  put(kMotherRow, 2, s.msg(523), true);
  put(kSpouseRow, 2, s.msg(34), true);
  put(kMarriageRow1, 2, s.msg(26), true);
  put(kMarriageRow1, 28, s.msg(517), true);
  put(kMarriageRow2, 2, caption(5, 778, 9), true);
  put(kMarriageRow2, 28, s.msg(518), true);
  put(kStatusRow, 2, s.msg(937), true);
  put(kStatusRow, 28, s.msg(938), true);
  put(kStatusRow, 63, s.msg(939), true);
}

// Blanks p and f to the fixed widths the editors and put expect; the default sex is the first
// letter of the male message, or a blank when that message is empty. Screen place slots 1 to 12
// are forgotten as well.
void FamilyScreen::clearAll() {
  p = ScreenPerson{};
  p.name = p.secondName = std::string(40, ' ');
  p.sex = s.msg(kMale).substr(0, 1);
  if (p.sex.empty()) p.sex = " ";
  p.idNumber = std::string(15, ' ');
  p.text25 = std::string(25, ' ');
  p.dates.fill(std::string(kDateWidth, ' '));
  p.places.fill(std::string(kPlaceWidth, ' '));
  p.notes.fill(std::string(kNoteWidth, ' '));
  f = FamilyState{};
  f.dates.fill(std::string(kDateWidth, ' '));
  f.places.fill(std::string(kPlaceWidth, ' '));
  places.blankScreenSlots(1, 12);
}

// Overlays the frame: 'M' at row 1 column 3 when notes exist, 'A' at column 5 when a mail address
// number is set, kCited beside the name when a second name is set, then one citation marker per
// event row.
void FamilyScreen::showMarkers() {
  machine::TextScreen& scr = s.machine.screen();
  const uint8_t a = machine::textAttribute(s.options.formF, s.options.formB);
  scr.put(1, 3, p.notesBlank() ? kBoxH : 'M', a);
  scr.put(1, 5, p.mail == 0 ? kBoxH : 'A', a);
  scr.put(2, 1, isBlank(p.secondName) ? kBoxV : kCited, a);
  for (int i = 0; i < kPersonCitationCount; ++i)
    showCitationMarker(s, kFirstEventRow + i, p.cites[static_cast<size_t>(i)], kBoxV);
}

// Columns 67 to 79 of the id row are cleared first; with date format 0 they stay blank. The age
// comes from the first and third event dates, the rows captioned born and died, and today's date.
void FamilyScreen::showAge() {
  clearRow(kIdRow, 67, 79);
  if (s.options.dateFormat == 0) return;
  const std::string age = ageText(s.msg, ageInYears(rules, p.dates[0], p.dates[2], s.machine.today()));
  if (!age.empty()) put(kIdRow, 67, age, false);
}

// Stored codes "1", "2" and "0" become the male letter, the female letter or "?"; anything else is
// kept and cut to one character. p.sex is written back so later comparisons with the male letter
// work.
void FamilyScreen::showPersonRows() {
  std::string sex = p.sex;
  if (sex == "1") sex = s.msg(kMale).substr(0, 1);
  if (sex == "2") sex = s.msg(kFemale).substr(0, 1);
  if (sex == "0") sex = "?";
  p.sex = fitText(sex, 1);
  put(kNameRow, 12, p.name, false);
  put(kNameRow, 53, numberField(p.number, 5), false);
  put(kNameRow, 75, p.sex, false);
  for (int i = 0; i < 5; ++i) {
    put(kFirstEventRow + i, 12, p.dates[static_cast<size_t>(i)], false);
    put(kFirstEventRow + i, 31, p.places[static_cast<size_t>(i)], false);
  }
  put(kIdRow, 12, p.idNumber, false);
  put(kIdRow, 40, p.text25, false);
  // The last-changed stamp goes in the title row only when dateM is 1 and the stamp is not blank.
  if (s.options.dateM == 1 && !isBlank(p.lastChanged)) put(1, 58, lastChangedText(rules, p.lastChanged), true);
  showAge();
  showMarkers();
}

// ---------------------------------------------------------------- loading

bool FamilyScreen::load(uint32_t n) {
  // A zero number or a failed read returns false and leaves p and f as they were.
  if (n == 0 || store::getPersonByNumber(st, n) != 0) return false;
  // st.person is overwritten by the next read, so the record is copied first.
  const PersonRecord rec = st.person;
  p = screenPersonOf(st, rec);
  p.modified = false;
  // Kept as the record as read; fillPersonRecord gets it when the person is saved.
  loaded = rec;
  f = FamilyState{};
  f.dates.fill(std::string(kDateWidth, ' '));
  f.places.fill(std::string(kPlaceWidth, ' '));
  places.blankScreenSlots(1, 12);
  // Each event row's place is remembered in its slot so the place editor can offer it again.
  for (int i = 0; i < 5; ++i)
    places.remember(placeSlots(PlaceKind::kPerson, kFirstEventRow + i), p.places[static_cast<size_t>(i)]);
  showPersonRows();
  buildFamily();
  return true;
}

// ---------------------------------------------------------------- choosing

Flow FamilyScreen::choosePerson(bool refused) {
  // Loops until a person is loaded (kPrompt), the name is left blank (kEnd) or Esc is pressed on a
  // match (kRestart); after the first try the prompt switches to the ask-again message.
  lookup::PersonSearch search;
  const lookup::SearchOptions options = lookup::SearchOptions::from(s.options);
  while (true) {
    prompt(s.msg(refused ? kAskAgain : kAskPerson));
    fieldedit::Field name = s.editor.edit(kNameRow, 12, std::string(40, ' '));
    if (isBlank(name.text)) return Flow::kEnd;
    clearRow(kPromptRow);
    refused = true;
    // Text starting with a digit or '+' is tried as a number; if typedNumber rejects it, as with
    // "12a" or "0", it goes on to the name search.
    if (const std::string t = common::trim(name.text); !t.empty() && (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '+')) {
      const uint32_t n = typedNumber(name.text);
      if (n != 0) {
        // Numbers at or above nextPerson are refused without reading the store.
        if (n >= s.data.nextPerson() || !load(n)) {
          refuse(kNoSuchNumber, kNameRow, 17, 3);
          put(kNameRow, 12, std::string(40, ' '), false);
          continue;
        }
        return Flow::kPrompt;
      }
    }
    // The editor's exit code is passed along with the typed name.
    lookup::FoundFlag found = lookup::personSearch(st, search, name.text, lookup::SearchMode::kFirst, name.exitCode, options);
    bool first = true;
    while (true) {
      if (found == lookup::FoundFlag::kNone || !load(search.foundNumber)) {
        put(kNameRow, 12, fitText(s.msg(kNotFound), 40), false);
        s.con.waitSeconds(3);
        put(kNameRow, 12, std::string(40, ' '), false);
        break;
      }
      // When the first search already reports the last match, the single person is taken without a
      // question.
      if (first && found == lookup::FoundFlag::kLast) return Flow::kPrompt;
      first = false;
      bool next = false;
      while (true) {
        clearRow(kChildrenTop, 2, 79);
        put(kChildrenTop, 2, s.msg(found == lookup::FoundFlag::kMore ? kMoreMatches : kLastMatch), false);
        // Only the exit key of this one-cell answer is read: F10 takes the person shown, Esc
        // starts over, Up or Down fetches the next match, and any other key asks again.
        fieldedit::Field answer = s.editor.edit(kChildrenTop, 78, " ");
        clearRow(kChildrenTop, 2, 79);
        if (answer.exitCode == fieldedit::kExitF10) return Flow::kPrompt;
        if (answer.exitCode == fieldedit::kExitEsc) return Flow::kRestart;
        if (answer.exitCode == fieldedit::kExitUp || answer.exitCode == fieldedit::kExitDown) {
          if (found == lookup::FoundFlag::kMore) {
            next = true;
            break;
          }
        }
      }
      // The screen is blanked before the next match is loaded; kNext with empty text goes on from
      // the search state.
      if (next) {
        drawFrame();
        clearAll();
        found = lookup::personSearch(st, search, "", lookup::SearchMode::kNext, name.exitCode, options);
      }
    }
  }
}

// ---------------------------------------------------------------- saving

bool FamilyScreen::savePerson() {
  // Nothing is written when the person is unchanged or number 0 after a delete.
  if (!p.modified || p.number == 0) return true;
  StoreTransaction t(st);
  if (!t.began()) return false;
  PersonRecord stored;
  writePerson(t, stored);
  if (!t.commit()) return false;
  // Only after a good commit, so the audit and the loaded record follow what is really on file.
  personSaved(stored);
  return true;
}

// Marriage and person go in one transaction, so both are written or neither; with no change and no
// marriage nothing starts.
bool FamilyScreen::savePersonAndMarriage() {
  const bool person = p.modified && p.number != 0;
  if (!person && f.marriage == 0) return true;
  StoreTransaction t(st);
  if (!t.began()) return false;
  writeMarriage(t);
  PersonRecord stored;
  // The person is skipped once writing the marriage has failed the transaction.
  if (person && !t.failed()) writePerson(t, stored);
  if (!t.commit()) return false;
  if (person) personSaved(stored);
  return true;
}

// The stored record is read again so the update starts from what is on file; stored is also the
// before image for the audit.
void FamilyScreen::writePerson(StoreTransaction& t, PersonRecord& stored) {
  if (store::getPersonByNumber(st, p.number) != 0) {
    t.fail();
    return;
  }
  stored = st.person;
  PersonRecord rec = stored;
  fillPersonRecord(s, t, p, loaded, rec);
  if (!t.failed()) {
    // The sharing routines read other files only; the person file still
    // stands on this person.
    st.person = rec;
    if (store::updatePerson(st) != 0) t.fail();
    written = st.person;
  }
}

// Audits stored (before) against written (after), turned on by audit option 1; written then
// becomes the new base and supplies the last-changed stamp.
void FamilyScreen::personSaved(const PersonRecord& stored) {
  store::auditPersonSave(st, stored, written, s.options.audit == 1, store::PersonSave::kExisting);
  loaded = written;
  p.modified = false;
  p.lastChanged = written.get(PersonRecord::lastChanged);
}

// Saves first, and a failed save keeps the current person. An unknown or unreadable n is refused
// and the previous person reloaded; if even that fails, the run starts over.
Flow FamilyScreen::moveTo(uint32_t n) {
  if (!savePerson()) return Flow::kPrompt;
  const uint32_t was = p.number;
  if (n != 0 && n < s.data.nextPerson()) {
    drawFrame();
    if (load(n)) {
      drawChildren();
      repaintIfOverwritten();
      return Flow::kPrompt;
    }
  }
  refuse(kNoSuchNumber, kNameRow, 17, 3);
  drawFrame();
  if (load(was)) {
    drawChildren();
    repaintIfOverwritten();
    return Flow::kPrompt;
  }
  return Flow::kRestart;
}

// ---------------------------------------------------------------- deleting

Flow FamilyScreen::deletePerson() {
  // Only a two-character answer whose first character is the yes letter in any case and whose
  // second is a blank deletes: "Y " goes on, "YE" or "N " cancels.
  prompt(s.msg(kDeletePerson) + "     ");
  fieldedit::Field answer = s.editor.edit(kPromptRow, 78, "  ");
  const std::string yes = common::upperAscii(s.msg(kYes)).substr(0, 1);
  if (answer.text.size() < 2 || common::upperAscii(answer.text.substr(0, 1)) != yes || answer.text[1] != ' ')
    return Flow::kPrompt;
  StoreTransaction t(st);
  if (!t.began()) return Flow::kPrompt;
  if (store::getPersonByNumber(st, p.number) != 0) return Flow::kPrompt;
  const PersonRecord person = st.person;
  // Male when the stored sex is the male letter or the code "1".
  const bool male = person.get(PersonRecord::sex) == s.msg(kMale).substr(0, 1) || person.get(PersonRecord::sex) == "1";
  // Each of up to eight marriages is cleared on this person's side; the loop stops once the
  // transaction has failed, and an unreadable marriage is passed over.
  for (int i = 1; i <= 8 && !t.failed(); ++i) {
    const uint32_t m = person.get(PersonRecord::marriage(i));
    if (m == 0 || store::getMarriageByNumber(st, m) != 0) continue;
    // Only this person's own side is cleared: a marriage that names
    // someone else there is not this person's to change.
    const store::NumberField side = male ? store::MarriageRecord::husband : store::MarriageRecord::wife;
    const store::NumberField other = male ? store::MarriageRecord::wife : store::MarriageRecord::husband;
    // The expected side is checked first, then the other, so a record placed on the wrong side is
    // still cleared; a marriage naming neither is not written.
    if (st.marriage.get(side) == p.number)
      st.marriage.set(side, 0);
    else if (st.marriage.get(other) == p.number)
      st.marriage.set(other, 0);
    else
      continue;
    if (store::updateMarriage(st) != 0) t.fail();
  }
  // Then this person is taken out of the child list of each parents' marriage; an unreadable one
  // fails the whole delete.
  for (store::NumberField parents : {PersonRecord::parentsMarriage, PersonRecord::secondParentsMarriage}) {
    const uint32_t m = person.get(parents);
    if (m == 0 || t.failed()) continue;
    if (store::getMarriageByNumber(st, m) != 0) {
      t.fail();
      break;
    }
    // The 24 child slots are shifted left over the removed child and the last is zeroed, so order
    // is kept with no gap: 5, 9, 7, 0 without 9 becomes 5, 7, 0, 0.
    std::array<uint32_t, 24> kids{};
    for (int i = 1; i <= 24; ++i) kids[static_cast<size_t>(i - 1)] = st.marriage.get(store::MarriageRecord::child(i));
    auto at = std::find(kids.begin(), kids.end(), p.number);
    if (at == kids.end()) {
      // The parents do not list this person: a link that is already
      // one-sided.  Nothing is deleted, so the person can still be found.
      t.fail();
      t.commit();
      // A beep and a one-second pause are the only sign; the person stays on the screen.
      s.machine.beep();
      s.con.waitSeconds(1);
      return Flow::kPrompt;
    }
    std::rotate(at, at + 1, kids.end());
    kids[23] = 0;
    for (int i = 1; i <= 24; ++i) st.marriage.set(store::MarriageRecord::child(i), kids[static_cast<size_t>(i - 1)]);
    if (store::updateMarriage(st) != 0) t.fail();
  }
  if (!t.failed()) {
    // Read again just before deleting so the store stands on this person; a nonzero status is
    // printed to the report before the transaction fails.
    if (store::getPersonByNumber(st, p.number) != 0 || store::deletePerson(st) != 0) {
      if (st.status != 0) {
        st.report.beep();
        st.report.print("ERROR - PERSON DELETE STAT=");
        st.report.printNumber(st.status);
        st.report.pause(3);
      }
      t.fail();
    }
  }
  if (!t.commit()) return Flow::kPrompt;
  // Number 0 turns savePerson into a no-op, and kRestart sends run back to choosing a person.
  p.modified = false;
  p.number = 0;
  return Flow::kRestart;
}

// ---------------------------------------------------------------- fields

void FamilyScreen::editSecondName() {
  // The caption cells get another attribute while the second name is edited in the name field;
  // after a one-second pause the caption and the first name are put back.
  machine::TextScreen& scr = s.machine.screen();
  for (int c = 2; c <= 10; ++c) scr.put(kNameRow, c, scr.cell(kNameRow, c).ch, 0x8F);
  fieldedit::Field second = s.editor.edit(kNameRow, 12, fitText(p.secondName, 40));
  p.secondName = fitText(second.text, 40);
  s.con.waitSeconds(1);
  put(kNameRow, 2, fitText(s.msg(kNameCaption), 9), true);
  put(kNameRow, 12, p.name, false);
  showMarkers();
}

// Marks the person changed on entry even if nothing is edited; n walks the fields from `first`,
// driven by each field's exit key.
Flow FamilyScreen::editPersonFields(int first) {
  p.modified = true;
  int n = first;
  const bool married = p.marriageCount() > 0;
  while (true) {
    if (n == 2 && married) {
      n = first > n ? 1 : 3;  // the sex of a married person cannot change
      continue;
    }
    std::string help = s.msg(kFieldsHelp);
    prompt(help);
    if (n == 1) {
      // The second-name hint is put at column 38 only when the help is shorter than 52 characters
      // or blank over the ten characters from index 42, and the hint is under 16 characters.
      const std::string second = trimRight(s.msg(kSecondNameHelp));
      if ((help.size() < 52 || isBlank(help.substr(42, 10))) && second.size() < 16)
        put(kPromptRow, 38, lowerAscii(s.msg(kSecondNameHelp)), false);
    }
    const PersonField& pf = kPersonFields[n - 1];
    int exit = fieldedit::kExitEnter;
    if (n == 1) {
      const std::string old = p.name;
      fieldedit::Field fld = s.editor.edit(pf.row, pf.col, p.name);
      exit = fld.exitCode;
      // The name cannot be cleared: a blank entry beeps, the old name is redrawn and the field is
      // edited again.
      if (isBlank(fld.text)) {
        s.machine.beep();
        put(pf.row, pf.col, old, false);
        continue;
      }
      p.name = fitText(fld.text, 40);
      // F6 on the name edits the second name instead of a citation, then returns to the name.
      if (exit == fieldedit::kExitF6) {
        editSecondName();
        continue;
      }
    } else if (n == 2) {
      fieldedit::Field fld = s.editor.edit(pf.row, pf.col, p.sex);
      exit = fld.exitCode;
      const std::string sex = common::upperAscii(fld.text);
      // Upper-casing first lets a lower-case letter through; only the male letter, the female
      // letter or "?" is kept, anything else beeps and is edited again.
      if (sex != s.msg(kMale).substr(0, 1) && sex != s.msg(kFemale).substr(0, 1) && sex != "?") {
        s.machine.beep();
        put(pf.row, pf.col, p.sex, false);
        continue;
      }
      p.sex = sex;
      put(pf.row, pf.col, p.sex, false);
      // F4 and F6 on the sex field just move on, with no address window or citation.
      if (exit == fieldedit::kExitF4 || exit == fieldedit::kExitF6) exit = fieldedit::kExitEnter;
    } else if (n >= 3 && n <= 12 && n % 2 == 1) {
      // Odd fields 3 to 11 are dates, index (n - 3) / 2: 3 gives 0, 11 gives 4.
      std::string& date = p.dates[static_cast<size_t>((n - 3) / 2)];
      exit = editDate(s, pf.row, pf.col, date);
      // Fields 3 and 7 hold dates[0] and dates[2], the two dates showAge reads.
      if (n == 3 || n == 7) showAge();
    } else if (n >= 4 && n <= 12) {
      // Even fields 4 to 12 are places, index (n - 4) / 2: 4 gives 0, 12 gives 4.
      exit = editPlace(s, places, PlaceKind::kPerson, pf.row, p.places[static_cast<size_t>((n - 4) / 2)]);
    } else if (n == 13) {
      fieldedit::Field fld = s.editor.edit(pf.row, pf.col, p.idNumber);
      exit = fld.exitCode;
      p.idNumber = fitText(fld.text, 15);
      // With rjust 1 the id is right-aligned in 15 cells: "AB12" gets eleven leading blanks.
      if (s.options.rjust == 1) {
        const std::string t = trimRight(p.idNumber);
        p.idNumber = std::string(15 - t.size(), ' ') + t;
        put(pf.row, pf.col, p.idNumber, false);
      }
    } else {
      fieldedit::Field fld = s.editor.edit(pf.row, pf.col, p.text25);
      exit = fld.exitCode;
      p.text25 = fitText(fld.text, 25);
      // Ctrl-A on the last field runs changeRelationship and then edits the field again.
      if (exit == fieldedit::kExitCtrlA) {
        changeRelationship();
        continue;
      }
    }

    switch (exit) {
      case fieldedit::kExitUp:
        if (n == 1) return Flow::kPrompt;
        --n;
        break;
      case fieldedit::kExitF10:
        return savePerson() ? Flow::kRestart : Flow::kPrompt;
      case fieldedit::kExitPgDn:
        return Flow::kPrompt;
      case fieldedit::kExitF5:
        notesEditor(s, p.notes, lookup::kFamilyGroupMode);
        drawChildren();
        showMarkers();
        break;
      case fieldedit::kExitF4:
        clearRow(kPromptRow);  // the window's help is shorter than the field help
        lookup::addressWindow(s, p.mail, lookup::kFamilyGroupMode);
        showMarkers();
        break;
      case fieldedit::kExitF6:
        // Citations exist for rows kFirstEventRow to kIdRow only, indexed from the first event
        // row.
        if (pf.row >= kFirstEventRow && pf.row <= kIdRow) {
          Citation& c = p.cites[static_cast<size_t>(pf.row - kFirstEventRow)];
          citationWindow(s, c, pf.row, CitationHint::kClearRow24);
          showCitationMarker(s, pf.row, c, kBoxV);
        }
        break;
      default:
        if (n == kPersonFieldCount) {
          // Past the last field the marriage fields follow only when the person is married and a
          // marriage is shown.
          if (p.marriageCount() > 0 && f.marriage != 0) return editMarriageFields();
          return Flow::kPrompt;
        }
        ++n;
        break;
    }
  }
}

// ---------------------------------------------------------------- prompt

Flow FamilyScreen::commandPrompt() {
  while (true) {
    // A save or a command that failed has left the store's message over
    // the screen.
    repaintIfOverwritten();
    // The hint row is drawn only when there are fewer than 7 children; the second-parents hint
    // wins over the children hints.
    const int children = f.childCount();
    if (children < 7) {
      clearRow(kHintRow, 2, 79);
      int hint = p.parents2 != 0 ? kSecondParentsHint : children == 0 ? kNoChildrenHint : kChildrenHint;
      put(kHintRow, 2, s.msg(hint), true);
    }
    const int count = p.marriageCount();
    prompt(s.msg(count > 1 ? kManyMarriages : count == 0 ? kNoMarriage : kOneMarriage));
    fieldedit::Field key = s.editor.edit(kPromptRow, 79, " ");
    const int exit = key.exitCode;
    const char c = key.text.empty() ? ' ' : common::upperAscii(key.text.substr(0, 1))[0];
    const std::string letters = common::upperAscii(s.msg(kCommandLetters));
    // True when Enter closes the field on the k-th letter of the translated command list; a list
    // shorter than k turns that command off.
    auto letter = [&](int k) {
      return exit == fieldedit::kExitEnter && c != ' ' && letters.size() >= static_cast<size_t>(k) &&
             letters[static_cast<size_t>(k - 1)] == c;
    };
    const bool typed = exit == fieldedit::kExitEnter && c != ' ';
    if (letter(8)) {
      removeChild();
    } else if (letter(6)) {
      reorderChildren();
    } else if (letter(7)) {
      reorderMarriages();
    } else if (letter(9)) {
      deleteMarriage();
    } else if (letter(1) || letter(2)) {
      const uint32_t parent = letter(1) ? f.father : f.mother;
      if (parent == 0) {
        // With no such parent only a message appears and the prompt comes back.
        put(kFatherRow, 30, s.msg(kNoParent), false);
      } else if (Flow fl = moveTo(parent); fl != Flow::kPrompt) {
        return fl;
      }
    } else if (letter(3)) {
      if (f.spouse != 0)
        if (Flow fl = moveTo(f.spouse); fl != Flow::kPrompt) return fl;
    } else if (letter(4) || letter(5)) {
      const uint32_t sib = letter(4) ? f.previousSibling : f.nextSibling;
      if (sib != 0)
        if (Flow fl = moveTo(sib); fl != Flow::kPrompt) return fl;
    } else if (typed && (c == 'N' || c == '+')) {
      // getPersonAtOrAfter skips unused numbers, so from 10 with 11 deleted it goes to 12; a
      // failed read gives 0, which moveTo refuses and answers by reloading the current person.
      if (p.number + 1 < s.data.nextPerson()) {
        if (!savePerson()) continue;
        const uint32_t n = store::getPersonAtOrAfter(st, p.number + 1) == 0 ? st.person.get(PersonRecord::number) : 0;
        if (Flow fl = moveTo(n); fl != Flow::kPrompt) return fl;
      }
    } else if (typed && (c == 'P' || c == '-')) {
      if (p.number > 1) {
        if (!savePerson()) continue;
        const uint32_t n = store::getPersonAtOrBefore(st, p.number - 1) == 0 ? st.person.get(PersonRecord::number) : 0;
        if (Flow fl = moveTo(n); fl != Flow::kPrompt) return fl;
      }
    } else if (typed && c == '/') {
      if (Flow fl = deletePerson(); fl != Flow::kPrompt) return fl;
    } else if (typed && ((c == ':' && p.parents2 != 0) ||
                         (c == '<' && p.parents != 0 && f.father == 0 && f.mother == 0))) {
      // '<' first saves and drops the first parents; if that fails, the prompt comes back.
      if (c == '<' && (!savePerson() || !dropParents())) continue;
      // With a second set present, it becomes the first, the relationship codes swap with it, and
      // the change is saved at once.
      if (p.parents2 != 0) {
        std::swap(p.parents, p.parents2);
        std::swap(p.rel1, p.rel2);
        p.modified = true;
        savePerson();
        clearRow(kFatherRow, 12, 79);
        clearRow(kMotherRow, 12, 79);
        f.parentsShown = 1;
        showParents(p.parents);
        // A relationship code outside '0' to '8' is shown as 0.
        f.relationShown = p.rel1 >= '0' && p.rel1 <= '8' ? p.rel1 - '0' : 0;
        showRelationship();
      } else if (c == '<') {
        clearRow(kFatherRow, 12, 79);
        clearRow(kMotherRow, 12, 79);
        f.parentsShown = 1;
        showParents(p.parents);
        f.relationShown = p.rel1 >= '0' && p.rel1 <= '8' ? p.rel1 - '0' : 0;
        showRelationship();
      }
    } else if (typed && s.msg(kChildKeys).find(key.text[0]) != std::string::npos &&
               static_cast<int>(s.msg(kChildKeys).find(key.text[0])) < children) {
      // The typed character's place in the child-key message picks the child, and it must be below
      // the child count: the third key picks childList()[2].
      const size_t k = s.msg(kChildKeys).find(key.text[0]);
      if (Flow fl = moveTo(f.childList()[k]); fl != Flow::kPrompt) return fl;
    } else if (exit == fieldedit::kExitF6) {
      // Family entry is offered only for a married person, after a good save.
      if (count > 0) {
        if (!savePerson()) continue;
        return Flow::kFamilyEntry;
      }
    } else {
      // Any key not handled above shows the other-key hint, except F10.
      if (exit != fieldedit::kExitF10 && children < 7) put(kHintRow, 2, s.msg(kOtherKey), true);
      switch (exit) {
        case fieldedit::kExitF4:
          p.modified = true;
          clearRow(kPromptRow);  // the window's help is shorter than the field help
        lookup::addressWindow(s, p.mail, lookup::kFamilyGroupMode);
          showMarkers();
          break;
        case fieldedit::kExitUp:
          if (Flow fl = editPersonFields(kPersonFieldCount); fl != Flow::kPrompt) return fl;
          break;
        case fieldedit::kExitDown:
          if (Flow fl = editPersonFields(1); fl != Flow::kPrompt) return fl;
          break;
        case fieldedit::kExitF10:
          if (savePerson()) return Flow::kRestart;
          break;
        case fieldedit::kExitF5:
          p.modified = true;
          notesEditor(s, p.notes, lookup::kFamilyGroupMode);
          drawChildren();
          showMarkers();
          break;
        case fieldedit::kExitF9:
          // F9 steps to another marriage only when there are at least two.
          if (count >= 2) nextMarriage();
          break;
        case fieldedit::kExitF8:
          otherParents();
          break;
        default:
          break;
      }
    }
  }
}

// ---------------------------------------------------------------- the run

FamilyGroupResult FamilyScreen::run(FamilyGroupCall call) {
  // current remembers the last person shown, so the menu and family entry get a number even after
  // a delete.
  bool show = call.start == FamilyGroupStart::kShow;
  uint32_t current = call.person;
  bool refused = false;
  while (true) {
    drawFrame();
    clearAll();
    Flow flow = Flow::kPrompt;
    // Show mode holds for the first start only: after F10 the screen asks
    // for a person, so that a blank name can still lead back to the menu.
    if (show && load(current)) {
      show = false;
    } else {
      // A person that cannot be shown in show mode is refused and choosePerson starts with the
      // ask-again prompt.
      if (show) refuse(kNoSuchNumber, kNameRow, 17, 3), refused = true;
      show = false;
      flow = choosePerson(refused);
    }
    refused = false;
    if (flow == Flow::kEnd) return {FamilyGroupNext::kMenu, current};
    if (flow == Flow::kRestart) continue;
    current = p.number;
    drawChildren();
    repaintIfOverwritten();
    flow = commandPrompt();
    // After a delete p.number is 0, so current keeps the last person shown.
    if (p.number != 0) current = p.number;
    if (flow == Flow::kFamilyEntry) {
      // A man or a woman is taken there with the spouse as the first person.
      if (p.sex != s.msg(kMale).substr(0, 1) && f.spouse != 0) current = f.spouse;
      // The marriage shown goes along, so family entry can continue it.
      return {FamilyGroupNext::kFamilyEntry, current, f.marriage};
    }
    if (flow == Flow::kEnd) return {FamilyGroupNext::kMenu, current};
  }
}

// A fresh FamilyScreen per call: its state lasts only for this one visit to the screen.
FamilyGroupResult familyGroupScreen(session::Session& s, PlaceMemory& places, FamilyGroupCall call) {
  FamilyScreen screen(s, places);
  return screen.run(call);
}

}  // namespace rw::entry
