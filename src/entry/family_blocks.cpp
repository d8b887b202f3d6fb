// The family half of the family-group screen: the parents, the marriage
// shown with its spouse and fields, and the children of that marriage.
#include <algorithm>

#include "common/text.h"
#include "entry/family_screen.h"
#include "store/sharing.h"

namespace rw::entry {

using common::fitText;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

// Message numbers in the language file; the sex messages are compared only by their first letter.
constexpr int kUnknown = 89, kMale = 32, kFemale = 33, kSexCaption = 126;
constexpr int kChildCaption = 29, kMarriageNumber = 251, kOfCount = 252, kWives = 129, kHusbands = 130;
constexpr int kEmptySlot = 958, kMarriageHelp = 253;
// The character drawn along the divider and hint rows and into the rule row of the children list.
constexpr uint8_t kBoxH = 196;

// Folds only the letters A to Z; every other byte stays as it is.
std::string lowerAscii(std::string t) {
  for (char& c : t)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return t;
}

// A relationship code '0' to '8' becomes 0 to 8; any other character counts as 0.
int codeOf(char c) { return c >= '0' && c <= '8' ? c - '0' : 0; }

}  // namespace

// Keeps the name up to and including the first blank at index 3 or later, then cuts it to `limit`.
// A blank before index 3 is passed over, so a short first word stays with the next one: "Al Smith
// Jones" gives "Al Smith ".
std::string shortName(const std::string& name, size_t limit) {
  std::string out = name;
  const size_t blank = name.find(' ', 3);
  if (blank != std::string::npos) out = name.substr(0, blank + 1);
  return out.substr(0, std::min(limit, out.size()));
}

std::string FamilyScreen::spouseNameOf(const MarriageRecord& m, uint32_t& spouse) {
  // The wife is the spouse for a male person and the husband for anyone else, unknown sex
  // included. On success the spouse's record is left in st.person. A zero slot or an unreadable
  // record gives spouse 0 and an empty name.
  spouse = p.sex == s.msg(kMale).substr(0, 1) ? m.get(MarriageRecord::wife) : m.get(MarriageRecord::husband);
  if (spouse != 0 && store::getPersonByNumber(st, spouse) == 0) return st.person.get(PersonRecord::name);
  spouse = 0;
  return "";
}

// ---------------------------------------------------------------- building

void FamilyScreen::showRelationship() {
  // Code 0 draws nothing unless there is a second pair of parents.
  if (!(f.relationShown > 0 || p.parents2 != 0)) return;
  const int* pair = kRelationMessages[std::clamp(f.relationShown, 0, 8)];
  // Each message is fitted to 11 characters, so `both` is 22 long: the first half goes on the
  // father's row and the second half on the mother's.
  const std::string both = fitText(s.msg(pair[0]), 11) + fitText(s.msg(pair[1]), 11);
  put(kFatherRow, 69, both.substr(0, 11), false);
  put(kMotherRow, 69, both.substr(both.size() - 11), false);
}

void FamilyScreen::drawParentRows() {
  const std::string unknown = lowerAscii(s.msg(kUnknown));
  // The number is taken by reference, so a parent whose record cannot be read becomes 0 in `f`,
  // and later commands treat that parent as absent.
  auto row = [&](int r, uint32_t& n) {
    if (n != 0 && store::getPersonByNumber(st, n) == 0) {
      put(r, 12, st.person.get(PersonRecord::name), false);
      put(r, 53, fitText(numberField(n, 4), 15), false);
    } else {
      n = 0;
      // The padded word for unknown covers any longer name drawn there before.
      put(r, 12, fitText(unknown + std::string(25, ' '), 40), false);
      put(r, 53, std::string(15, ' '), false);
    }
  };
  row(kFatherRow, f.father);
  row(kMotherRow, f.mother);
}

void FamilyScreen::showParents(uint32_t marriage) {
  // Siblings are reset with the parents, so an unreadable marriage leaves no links from the person
  // shown before.
  f.father = f.mother = f.previousSibling = f.nextSibling = 0;
  if (marriage != 0 && store::getMarriageByNumber(st, marriage) == 0) {
    const MarriageRecord m = st.marriage;
    f.father = m.get(MarriageRecord::husband);
    f.mother = m.get(MarriageRecord::wife);
    // The neighbours are the slots around the first match; a 0 there means there is no sibling on
    // that side.
    for (int i = 1; i <= 24; ++i) {
      if (m.get(MarriageRecord::child(i)) != p.number) continue;
      if (i < 24) f.nextSibling = m.get(MarriageRecord::child(i + 1));
      if (i > 1) f.previousSibling = m.get(MarriageRecord::child(i - 1));
      break;
    }
  }
  drawParentRows();
}

void FamilyScreen::buildFamily() {
  // marriageIndex is 0 because showMarriage raises it before use, so the first marriage shown is
  // slot 1.
  f.parentsShown = 1;
  f.relationShown = codeOf(p.rel1);
  showRelationship();
  showParents(p.parents);
  f.marriageIndex = 0;
  f.marriage = 0;
  if (p.marriageCount() > 0) showMarriage();
}

// A marriage the person lists whose partner on the person's side is
// someone else is that person's marriage, not this one's: showing it here
// would put another family's spouse, fields and children under this person
// and let the fields be edited.  The link is one-sided; the delete-marriage
// command takes it off this person's list.
bool FamilyScreen::namesSomeoneElse(const MarriageRecord& m) const {
  const uint32_t husband = m.get(MarriageRecord::husband), wife = m.get(MarriageRecord::wife);
  if (husband == p.number || wife == p.number) return false;
  const bool male = p.sex == s.msg(kMale).substr(0, 1), female = p.sex == s.msg(kFemale).substr(0, 1);
  // Example: a male person 12 listing husband 40 and wife 7 gets true; with husband 0 he gets
  // false and the marriage is shown as his.
  return (male && husband != 0) || (female && wife != 0) || (!male && !female && (husband != 0 || wife != 0));
}

void FamilyScreen::showMarriageCount() {
  // Clearing first leaves columns 61 to 79 blank for a person with one marriage.
  clearRow(kSpouseRow, 61, 79);
  if (p.marriageCount() <= 1) return;
  // The text is cut to 19 characters so that it ends at column 79.
  const std::string text = s.msg(kMarriageNumber) + " " + std::to_string(f.marriageIndex) + " " + s.msg(kOfCount) +
                           " " + std::to_string(p.marriageCount()) + " " +
                           s.msg(p.sex == s.msg(kMale).substr(0, 1) ? kWives : kHusbands);
  put(kSpouseRow, 61, text.substr(0, 19), true);
}

void FamilyScreen::showMarriage() {
  // Callers set the index to the slot before the one they want.
  ++f.marriageIndex;
  places.blankScreenSlots(11, 12);
  // Every field is reset before reading, so each early return below draws an empty marriage rather
  // than the previous one.
  f.marriage = 0;
  f.spouse = 0;
  f.children.fill(0);
  f.dates.fill(std::string(kDateWidth, ' '));
  f.places.fill(std::string(kPlaceWidth, ' '));
  f.status1 = f.status2 = " ";
  f.statusText = "    ";
  f.cites = MarriageCitations{};
  const uint32_t m = f.marriageIndex >= 1 && f.marriageIndex <= 8 ? p.marriages[static_cast<size_t>(f.marriageIndex - 1)] : 0;
  // An empty or unreadable slot leaves f.marriage at 0, which shows the empty-slot message and
  // makes editMarriageFields refuse.
  if (m == 0 || store::getMarriageByNumber(st, m) != 0) {
    drawMarriageRows();
    return;
  }
  const MarriageRecord rec = st.marriage;
  if (namesSomeoneElse(rec)) {
    drawMarriageRows();
    return;
  }
  f.marriage = m;
  const std::string male = s.msg(kMale).substr(0, 1), female = s.msg(kFemale).substr(0, 1);
  // With neither sex letter, the marriage is still shown and editable, but it has no spouse.
  if (p.sex != male && p.sex != female) {
    s.machine.beep();
    prompt(s.msg(kSexCaption) + "  " + s.msg(kUnknown));
  } else {
    f.spouse = p.sex == male ? rec.get(MarriageRecord::wife) : rec.get(MarriageRecord::husband);
  }
  for (int i = 1; i <= 2; ++i) {
    f.dates[static_cast<size_t>(i - 1)] = rec.get(MarriageRecord::eventDate(i));
    f.places[static_cast<size_t>(i - 1)] = fitText(loadPlace(st, rec.get(MarriageRecord::eventLocation(i))), kPlaceWidth);
  }
  f.status1 = rec.get(MarriageRecord::status1);
  f.status2 = rec.get(MarriageRecord::status2);
  f.statusText = rec.get(MarriageRecord::statusText);
  for (int i = 1; i <= 24; ++i) f.children[static_cast<size_t>(i - 1)] = rec.get(MarriageRecord::child(i));
  // The two shown places are handed to `places` for the marriage rows, whose slots were blanked at
  // the start.
  for (int i = 0; i < 2; ++i)
    places.remember(placeSlots(PlaceKind::kMarriage, kMarriageRow1 + i), f.places[static_cast<size_t>(i)]);
  f.cites = loadMarriageCitations(st, rec);
  drawMarriageRows();
}

void FamilyScreen::drawMarriageRows() {
  clearRow(kSpouseRow, 12, 79);
  // There are three cases: no marriage; a spouse whose record reads; or a spouse that is 0 or
  // unreadable, which is zeroed and shown as unknown.
  if (f.marriage == 0) {
    put(kSpouseRow, 12, s.msg(kEmptySlot), false);
  } else if (f.spouse != 0 && store::getPersonByNumber(st, f.spouse) == 0) {
    put(kSpouseRow, 12, fitText(st.person.get(PersonRecord::name), 40), false);
    put(kSpouseRow, 53, numberField(f.spouse, 4), false);
  } else {
    f.spouse = 0;
    put(kSpouseRow, 12, fitText(lowerAscii(s.msg(kUnknown)), 40), false);
  }
  if (f.marriage != 0) showMarriageCount();
  // Drawn also for an empty slot, so that nothing of the marriage shown
  // before stays on the rows.
  for (int i = 0; i < 2; ++i) {
    put(kMarriageRow1 + i, 12, f.dates[static_cast<size_t>(i)], false);
    put(kMarriageRow1 + i, 31, f.places[static_cast<size_t>(i)], false);
  }
  put(kStatusRow, 23, f.status1, false);
  put(kStatusRow, 57, f.status2, false);
  put(kStatusRow, 73, f.statusText, false);
  for (int i = 0; i < kMarriageCitationCount; ++i)
    showCitationMarker(s, kMarriageRow1 + i, f.cites[static_cast<size_t>(i)], kFrameLine);
}

// Every diagnostic of the store ends on a new line at column 1, so one
// printed over the screen always breaks the frame's left edge.
void FamilyScreen::repaintIfOverwritten() {
  // Column 1 must hold frame characters; rows 2 to 23 may also hold the citation marker.
  const machine::TextScreen& scr = s.machine.screen();
  bool intact = scr.cell(1, 1).ch == 218 && scr.cell(24, 1).ch == 192;
  for (int r = 2; r <= 23 && intact; ++r) {
    const uint8_t c = scr.cell(r, 1).ch;
    intact = c == 179 || c == 195 || c == 198 || c == kCitedMarker;
  }
  if (intact) return;
  // Every part is redrawn from what is held in memory.
  drawFrame();
  showPersonRows();
  showRelationship();
  drawParentRows();
  if (p.marriageCount() > 0) drawMarriageRows();
  drawChildren();
}

void FamilyScreen::clearFamilyRows() {
  // The rows inside the frame are blanked, then the divider and hint rows get their rule again.
  for (int r = kChildrenTop; r <= 23; ++r) clearRow(r, 2, 79);
  for (int c = 2; c <= 79; ++c) {
    s.machine.screen().put(kFamilyDivider, c, kBoxH, machine::textAttribute(s.options.formF, s.options.formB));
    s.machine.screen().put(kHintRow, c, kBoxH, machine::textAttribute(s.options.formF, s.options.formB));
  }
}

void FamilyScreen::nextMarriage() {
  if (p.marriageCount() < 2) return;
  // After the last marriage the index returns to 0, so showMarriage's increment wraps to the
  // first.
  if (f.marriageIndex >= p.marriageCount()) f.marriageIndex = 0;
  clearFamilyRows();
  showMarriage();
  drawChildren();
  // Store messages printed while reading may have broken the frame.
  repaintIfOverwritten();
}

void FamilyScreen::otherParents() {
  // The switch happens only when the other pair exists. The code shown follows the pair: rel1 for
  // the first, rel2 for the second.
  const uint32_t other = f.parentsShown == 1 ? p.parents2 : p.parents;
  if (other == 0) return;
  f.parentsShown = f.parentsShown == 1 ? 2 : 1;
  showParents(other);
  f.relationShown = codeOf(f.parentsShown == 1 ? p.rel1 : p.rel2);
  showRelationship();
}

void FamilyScreen::changeRelationship() {
  // The code cycles 0 to 8 and back to 0; the digit goes into the rel field of the pair shown.
  f.relationShown = f.relationShown >= 8 ? 0 : f.relationShown + 1;
  (f.parentsShown == 1 ? p.rel1 : p.rel2) = static_cast<char>('0' + f.relationShown);
  p.modified = true;
  const int was = f.relationShown;
  // Shown even for code 0 once the user has changed it.
  if (was == 0 && p.parents2 == 0) {
    // With code 0 and no second parents, showRelationship draws nothing, so the old caption is
    // cleared here.
    clearRow(kFatherRow, 69, 79);
    clearRow(kMotherRow, 69, 79);
  }
  showRelationship();
}

// ---------------------------------------------------------------- children

// Each row of the list is composed first and written once, blanks and all:
// clearing the rows and then writing the children over them put every
// cell on the screen twice.
void FamilyScreen::drawChildren() {
  const std::vector<uint32_t> kids = f.childList();
  const int n = static_cast<int>(kids.size());
  // Without children, the person's notes, if any, take the rows.
  if (n == 0) {
    clearFamilyRows();
    if (!p.notesBlank()) showNotes(s, p.name, p.notes);
    return;
  }
  const uint8_t form = machine::textAttribute(s.options.formF, s.options.formB);
  const uint8_t data = machine::textAttribute(s.options.dataF, s.options.formB);
  machine::TextScreen& scr = s.machine.screen();
  for (int c = 2; c <= 79; ++c) scr.put(kFamilyDivider, c, kBoxH, form);
  struct Line {
    // Cells are indexed by screen column, so index 0 is unused. `set` stops at column 79 and
    // returns the column after the last one written.
    std::string ch = std::string(81, ' ');
    std::string attr = std::string(81, '\0');
    // Text from `col` (1-based) on, cut at column 79.
    int set(int col, std::string_view text, uint8_t a) {
      for (size_t i = 0; i < text.size() && col <= 79; ++i, ++col) {
        ch[static_cast<size_t>(col)] = text[i];
        attr[static_cast<size_t>(col)] = static_cast<char>(a);
      }
      return col;
    }
  };
  // Rows 17 to 24: the eighth is the rule row, which an eighth line of
  // children writes over.
  std::array<Line, 8> lines;
  // Every cell starts blank in form colours, so the single write below also erases the previous
  // list.
  for (Line& l : lines) l.attr.assign(81, static_cast<char>(form));
  // The eighth child of a column replaces the rule only where its text has characters.
  lines[7].ch.assign(81, static_cast<char>(kBoxH));
  const std::string caption = s.msg(kChildCaption);
  for (int k = 1; k <= n; ++k) {
    const uint32_t c = kids[static_cast<size_t>(k - 1)];
    std::string name, born;
    // An unreadable child still gets a line, with blanks in place of its name and date.
    if (store::getPersonByNumber(st, c) == 0) {
      name = st.person.get(PersonRecord::name);
      born = st.person.get(PersonRecord::eventDate(1));
    } else {
      name = std::string(40, ' ');
      born = std::string(kDateWidth, ' ');
    }
    const std::string num = std::to_string(k);
    // Up to 8 children get full names and birth dates; 9 to 16 get two columns with 15-character
    // names; 17 and more get three columns with 9-character names and no dates.
    if (n <= 8) {
      Line& l = lines[static_cast<size_t>(k - 1)];
      const int at = l.set(3, caption + " " + num + ": ", form);
      l.set(at, fitText(name, 40) + " " + numberField(c, 4), data);
      l.set(65, born, data);
    } else if (n <= 16) {
      const bool left = k <= 8;
      const int row = left ? k : k - 8;
      Line& l = lines[static_cast<size_t>(row - 1)];
      // Child 9 gets an extra blank so that its label lines up with 10 to 16 below it.
      const int at = l.set(left ? 3 : 41, caption + (k == 9 ? "  " : " ") + num + ": ", form);
      l.set(at, shortName(name, 15), data);
      l.set(left ? 27 : 67, numberField(c, 4).substr(0, left ? 14 : 13), data);
    } else {
      const int column = (k - 1) / 8;
      const int row = 1 + (k - 1) % 8;
      const int cols[3] = {2, 27, 53}, numCols[3] = {16, 42, 68};
      Line& l = lines[static_cast<size_t>(row - 1)];
      const int at = l.set(cols[column], (k < 10 ? " " : "") + num + ": ", form);
      l.set(at, shortName(name, 9), data);
      // The number is cut to fit up to column 79: from column 68 that is 12 characters.
      l.set(numCols[column], numberField(c, 1).substr(0, 79 - static_cast<size_t>(numCols[column]) + 1), data);
    }
  }
  for (int r = 0; r < 8; ++r)
    for (int c = 2; c <= 79; ++c)
      scr.put(kChildrenTop + r, c, static_cast<uint8_t>(lines[static_cast<size_t>(r)].ch[static_cast<size_t>(c)]),
              static_cast<uint8_t>(lines[static_cast<size_t>(r)].attr[static_cast<size_t>(c)]));
}

// ---------------------------------------------------------------- marriage fields

Flow FamilyScreen::editMarriageFields() {
  if (f.marriage == 0) return Flow::kPrompt;
  struct MField {
    int row, col, width;
  };
  // The fields are, in order: first date, first place, second date, second place, two status
  // letters, and the four-character status text.
  static constexpr MField kFields[] = {{13, 12, 15}, {13, 31, 40}, {14, 12, 15}, {14, 31, 40},
                                       {15, 23, 1},  {15, 57, 1},  {15, 73, 4}};
  int n = 1;
  while (true) {
    prompt(s.msg(kMarriageHelp));
    const MField& mf = kFields[n - 1];
    int exit = fieldedit::kExitEnter;
    if (n == 1 || n == 3) {
      // n / 2 maps fields 1 and 3 to dates 0 and 1; n / 2 - 1 maps fields 2 and 4 to places 0 and
      // 1.
      exit = editDate(s, mf.row, mf.col, f.dates[static_cast<size_t>(n / 2)]);
    } else if (n == 2 || n == 4) {
      exit = editPlace(s, places, PlaceKind::kMarriage, mf.row, f.places[static_cast<size_t>(n / 2 - 1)]);
    } else {
      std::string& value = n == 5 ? f.status1 : n == 6 ? f.status2 : f.statusText;
      fieldedit::Field fld = s.editor.edit(mf.row, mf.col, fitText(value, static_cast<size_t>(mf.width)));
      exit = fld.exitCode;
      // Status letters are kept as one upper-case character; the value is redrawn as stored.
      value = n == 7 ? fitText(fld.text, 4) : common::upperAscii(fitText(fld.text, 1));
      put(mf.row, mf.col, value, false);
    }
    switch (exit) {
      case fieldedit::kExitUp:
        // Up from the first field saves the marriage and passes 14 to editPersonFields.
        if (n == 1) {
          saveMarriage();
          return editPersonFields(14);
        }
        --n;
        break;
      // n is unchanged, so the same field is edited again.
      case fieldedit::kExitF5:
        break;
      case fieldedit::kExitF6: {
        // The row picks the citation, so both fields on a row share one.
        const int i = mf.row - kMarriageRow1;
        citationWindow(s, f.cites[static_cast<size_t>(i)], mf.row, CitationHint::kClearRow24);
        showCitationMarker(s, mf.row, f.cites[static_cast<size_t>(i)], kFrameLine);
        break;
      }
      case fieldedit::kExitPgDn:
        saveMarriage();
        return Flow::kPrompt;
      case fieldedit::kExitF10:
        return savePersonAndMarriage() ? Flow::kRestart : Flow::kPrompt;
      // After the status text the marriage is saved and the prompt takes over.
      default:
        if (n == 7) {
          saveMarriage();
          return Flow::kPrompt;
        }
        ++n;
        break;
    }
  }
}

bool FamilyScreen::saveMarriage() {
  // No marriage shown means there is nothing to write, and that counts as success.
  if (f.marriage == 0) return true;
  StoreTransaction t(st);
  if (!t.began()) return false;
  writeMarriage(t);
  return t.commit();
}

void FamilyScreen::writeMarriage(StoreTransaction& t) {
  if (f.marriage == 0) return;
  // The record is read again so that fields the screen does not hold, such as the partners and the
  // children, keep their stored values.
  if (store::getMarriageByNumber(st, f.marriage) != 0) {
    t.fail();
    return;
  }
  MarriageRecord rec = st.marriage;
  for (int i = 1; i <= 2; ++i) {
    rec.set(MarriageRecord::eventDate(i), f.dates[static_cast<size_t>(i - 1)]);
    const std::string& place = f.places[static_cast<size_t>(i - 1)];
    // A nonblank place that gets number 0 could not be stored and fails the transaction; a blank
    // place stores 0.
    const uint32_t n = store::shareLocation(st, place);
    if (n == 0 && !isBlank(place)) t.fail();
    rec.set(MarriageRecord::eventLocation(i), n);
  }
  rec.set(MarriageRecord::status1, f.status1);
  rec.set(MarriageRecord::status2, f.status2);
  rec.set(MarriageRecord::statusText, f.statusText);
  storeMarriageCitations(st, rec, f.cites);
  // A citation with text but no source number after storing also fails the transaction.
  for (int i = 1; i <= kMarriageCitationCount; ++i)
    if (!isBlank(f.cites[static_cast<size_t>(i - 1)].text) && rec.get(MarriageRecord::source(i)) == 0) t.fail();
  rec.fill(MarriageRecord::reserved128, '\0');
  rec.fill(MarriageRecord::reserved132, '\0');
  // The record is copied back because updateMarriage writes st.marriage.
  if (!t.failed()) {
    st.marriage = rec;
    if (store::updateMarriage(st) != 0) t.fail();
  }
}

}  // namespace rw::entry
