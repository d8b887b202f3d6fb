// The commands of the family-group screen that change families: removing a
// child, putting the children or the marriages in a new order, deleting a
// marriage.  Every link they undo is undone on both sides, and every
// command that writes more than one record writes them in one transaction.
#include <algorithm>

#include "common/text.h"
#include "entry/family_screen.h"

namespace rw::entry {

using common::fitText;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

constexpr int kYes = 70, kUnknown = 89, kMale = 32;
constexpr int kRemoveChild = 218, kChildNumber = 219, kNotAChild = 220;
constexpr int kReorderChildren = 221, kOrderHelp = 222, kNumberHeading = 223, kOrderHeading = 224;
constexpr int kChildNotListed = 225, kChildRepeated = 226;
constexpr int kReorderMarriages = 237, kMarriageCaption = 238, kMarriageOrderHelp = 239;
constexpr int kMarriageNotListed = 242, kMarriageRepeated = 243, kDeleteMarriage = 244, kMarriagesHeading = 245;
constexpr int kMarriageToDelete = 247, kNotAMarriage = 248, kSpouseDidNotList = 249;
constexpr uint8_t kBoxH = 196;

// Anything empty, longer than nine digits or not all digits gives 0, which callers treat as no
// number; nine digits always fit in 32 bits. Example: " 42 " gives 42, "4a" gives 0.
uint32_t typedNumber(const std::string& text) {
  const std::string t = common::trim(text);
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return static_cast<uint32_t>(std::stoul(t));
}

std::array<uint32_t, 24> childrenOf(const MarriageRecord& m) {
  std::array<uint32_t, 24> kids{};
  for (int i = 1; i <= 24; ++i) kids[static_cast<size_t>(i - 1)] = m.get(MarriageRecord::child(i));
  return kids;
}

void setChildren(MarriageRecord& m, const std::array<uint32_t, 24>& kids) {
  for (int i = 1; i <= 24; ++i) m.set(MarriageRecord::child(i), kids[static_cast<size_t>(i - 1)]);
}

// Removes `n` from a list whose later entries move up; false when absent.
template <size_t N>
bool removeEntry(std::array<uint32_t, N>& list, uint32_t n) {
  auto at = std::find(list.begin(), list.end(), n);
  // 0 is never removed, since it marks an empty slot.
  if (at == list.end() || n == 0) return false;
  // Example: {5, 9, 7, 0} without 9 becomes {5, 7, 0, 0}.
  std::rotate(at, at + 1, list.end());
  list[N - 1] = 0;
  return true;
}

}  // namespace

// Only the record in memory is changed. When the first parents match, the second pair and its code
// move up and the second is cleared to 0 and "0". The result is false when neither pair names the
// marriage.
bool FamilyScreen::unlinkChild(PersonRecord& child, uint32_t marriage) {
  if (child.get(PersonRecord::parentsMarriage) == marriage) {
    child.set(PersonRecord::parentsMarriage, child.get(PersonRecord::secondParentsMarriage));
    child.set(PersonRecord::secondParentsMarriage, 0);
    child.set(PersonRecord::relationship1, child.get(PersonRecord::relationship2));
    child.set(PersonRecord::relationship2, "0");
    return true;
  }
  if (child.get(PersonRecord::secondParentsMarriage) == marriage) {
    child.set(PersonRecord::secondParentsMarriage, 0);
    child.set(PersonRecord::relationship2, "0");
    return true;
  }
  return false;
}

bool FamilyScreen::confirm(int message) {
  prompt(s.msg(message));
  // The answer is yes when its first character, folded to upper case, equals the first letter of
  // the yes message.
  fieldedit::Field answer = s.editor.edit(kPromptRow, 78, " ");
  return common::upperAscii(fitText(answer.text, 1)) == common::upperAscii(s.msg(kYes)).substr(0, 1);
}

// The screen after a command: the person as the files now hold it (the
// edits of the screen person stay), the marriage shown again.
namespace {
void reloadLinks(FamilyScreen& fs) {
  // A person that cannot be read leaves the screen person unchanged.
  if (store::getPersonByNumber(fs.st, fs.p.number) != 0) return;
  const PersonRecord& rec = fs.st.person;
  fs.p.parents = rec.get(PersonRecord::parentsMarriage);
  fs.p.parents2 = rec.get(PersonRecord::secondParentsMarriage);
  fs.p.rel1 = rec.get(PersonRecord::relationship1)[0];
  fs.p.rel2 = rec.get(PersonRecord::relationship2)[0];
  for (int i = 1; i <= 8; ++i) fs.p.marriages[static_cast<size_t>(i - 1)] = rec.get(PersonRecord::marriage(i));
  // The links now on the screen are the stored ones: a later save keeps them.
  for (auto fld : {PersonRecord::parentsMarriage, PersonRecord::secondParentsMarriage})
    fs.loaded.set(fld, rec.get(fld));
  fs.loaded.set(PersonRecord::relationship1, rec.get(PersonRecord::relationship1));
  fs.loaded.set(PersonRecord::relationship2, rec.get(PersonRecord::relationship2));
  for (int i = 1; i <= 8; ++i) fs.loaded.set(PersonRecord::marriage(i), rec.get(PersonRecord::marriage(i)));
}
}  // namespace

// ---------------------------------------------------------------- remove a child

void FamilyScreen::removeChild() {
  if (f.marriage == 0 || f.childCount() == 0) return;
  // The loop repeats only after a number that is not a child; each turn asks for confirmation
  // again.
  while (true) {
    if (!confirm(kRemoveChild)) return;
    prompt(s.msg(kChildNumber));
    fieldedit::Field typed = s.editor.edit(kPromptRow, 68, std::string(8, ' '));
    if (isBlank(typed.text)) return;
    const uint32_t child = typedNumber(typed.text);
    // 0 from typedNumber, or a number past the last person, ends the command with a beep.
    if (child < 1 || child > s.data.nextPerson()) {
      s.machine.beep();
      return;
    }
    // The number is checked first against the screen's copy; the file's list is edited below.
    std::array<uint32_t, 24> kids = f.children;
    if (!removeEntry(kids, child)) {
      s.machine.beep();
      prompt(s.msg(kNotAChild));
      s.con.waitSeconds(3);
      continue;
    }
    StoreTransaction t(st);
    if (!t.began()) return;
    if (store::getMarriageByNumber(st, f.marriage) != 0) {
      t.fail();
    } else {
      // The list as the file holds it, without the child.
      std::array<uint32_t, 24> stored = childrenOf(st.marriage);
      // A child already gone from the file's list leaves it unchanged; the screen then takes the
      // file's list.
      removeEntry(stored, child);
      setChildren(st.marriage, stored);
      kids = stored;
      if (store::updateMarriage(st) != 0) t.fail();
    }
    // The child's side is written only after the marriage write succeeded, in the same
    // transaction.
    if (!t.failed() && store::getPersonByNumber(st, child) == 0) {
      // A child that does not name this marriage beeps, but its record is still written.
      if (!unlinkChild(st.person, f.marriage)) s.machine.beep();
      if (store::updatePerson(st) != 0) t.fail();
    }
    // A failed commit leaves the screen as it was.
    if (!t.commit()) return;
    f.children = kids;
    // When the removed child is the screen person, that person's own parent links changed and are
    // reloaded.
    if (child == p.number) reloadLinks(*this);
    drawChildren();
    return;
  }
}

// ---------------------------------------------------------------- drop the parents

// A parents' marriage with neither partner still lists the person among
// its children: dropping only the person's side would leave the marriage
// pointing at someone who no longer names it.
bool FamilyScreen::dropParents() {
  const uint32_t m = p.parents;
  if (m == 0) return false;
  StoreTransaction t(st);
  if (!t.began()) return false;
  // An unreadable marriage is tolerated: only the person's side is undone.
  if (store::getMarriageByNumber(st, m) == 0) {
    std::array<uint32_t, 24> kids = childrenOf(st.marriage);
    if (removeEntry(kids, p.number)) {
      setChildren(st.marriage, kids);
      if (store::updateMarriage(st) != 0) t.fail();
    }
  }
  if (!t.failed() && store::getPersonByNumber(st, p.number) != 0) t.fail();
  // A person who no longer names the marriage needs no write, and the command still succeeds.
  if (!t.failed() && unlinkChild(st.person, m) && store::updatePerson(st) != 0) t.fail();
  if (!t.commit()) return false;
  reloadLinks(*this);
  return true;
}

// ---------------------------------------------------------------- order fields

std::vector<uint32_t> FamilyScreen::orderFields(const std::vector<uint32_t>& now,
                                                const std::vector<std::pair<int, int>>& where, int width,
                                                int notListed, int repeated) {
  const size_t n = now.size();
  std::vector<std::string> fields(n);
  for (size_t i = 0; i < n; ++i) {
    fields[i] = fitText(std::to_string(now[i]), static_cast<size_t>(width));
    put(where[i].first, where[i].second, fields[i], false);
  }
  // A field is accepted only when it holds one of the current numbers.
  auto listed = [&](const std::string& t) {
    const uint32_t v = typedNumber(t);
    return v != 0 && std::find(now.begin(), now.end(), v) != now.end();
  };
  size_t i = 0;
  while (true) {
    fieldedit::Field fld = s.editor.edit(where[i].first, where[i].second, fields[i]);
    // Esc returns an empty list, which callers take as no change.
    if (fld.exitCode == fieldedit::kExitEsc) return {};
    // The cursor stays on this field after the beep and message.
    if (!listed(fld.text)) {
      s.machine.beep();
      prompt(s.msg(notListed));
      continue;
    }
    fields[i] = fitText(std::to_string(typedNumber(fld.text)), static_cast<size_t>(width));
    put(where[i].first, where[i].second, fields[i], false);
    // Up goes back one field, wrapping from the first to the last; other keys go forward, wrapping
    // from the last to the first.
    if (fld.exitCode == fieldedit::kExitUp) {
      i = i == 0 ? n - 1 : i - 1;
    } else if (fld.exitCode == fieldedit::kExitF10) {
      // Only F10 ends the ordering. At the first number already seen, the cursor goes to its
      // earlier field: for 5, 9, 5 it goes to field 0. Without repeats, each distinct current
      // number appears once.
      std::vector<uint32_t> out;
      size_t twice = n;
      for (size_t k = 0; k < n && twice == n; ++k) {
        const uint32_t v = typedNumber(fields[k]);
        if (std::find(out.begin(), out.end(), v) != out.end())
          twice = static_cast<size_t>(std::find(out.begin(), out.end(), v) - out.begin());
        out.push_back(v);
      }
      if (twice == n) return out;
      s.machine.beep();
      prompt(s.msg(repeated));
      i = twice;
    } else {
      i = i + 1 == n ? 0 : i + 1;
    }
  }
}

// ---------------------------------------------------------------- reorder children

void FamilyScreen::reorderChildren() {
  const std::vector<uint32_t> kids = f.childList();
  if (f.marriage == 0 || kids.size() < 2) return;
  if (!confirm(kReorderChildren)) return;
  // The screen is restored afterwards, whether the user finished or cancelled.
  const machine::ScreenImage saved = s.machine.screen().save();
  for (int r = 13; r <= 24; ++r) clearRow(r);
  const size_t n = kids.size();
  std::vector<std::pair<int, int>> where;
  for (size_t i = 1; i <= n; ++i) {
    const uint32_t c = kids[i - 1];
    const std::string name = store::getPersonByNumber(st, c) == 0 ? st.person.get(PersonRecord::name) : "";
    const bool first = i <= 12;
    // Children 1 to 12 fill rows 13 to 24 on the left; child i above 12 sits on row i on the
    // right.
    const int row = first ? 12 + static_cast<int>(i) : static_cast<int>(i);
    const std::string label = (first ? (i < 10 ? " " : "") : " ") + std::to_string(i) + ": ";
    put(row, first ? 2 : 40, label, true);
    putMore(shortName(name, 13));
    put(row, first ? 18 : 57, std::to_string(c), false);
    where.push_back({row, first ? 30 : 69});
  }
  // Row 12 becomes a rule with headings; the right column's headings appear only when that column
  // is used.
  put(12, 2, std::string(78, static_cast<char>(kBoxH)), true);
  put(12, 19, s.msg(kNumberHeading), true);
  put(12, 30, s.msg(kOrderHeading), true);
  if (n > 12) {
    put(12, 58, s.msg(kNumberHeading), true);
    put(12, 69, s.msg(kOrderHeading), true);
  }
  prompt(s.msg(kOrderHelp));
  const std::vector<uint32_t> order = orderFields(kids, where, 7, kChildNotListed, kChildRepeated);
  s.machine.screen().restore(saved);
  if (order.empty()) return;
  if (store::getMarriageByNumber(st, f.marriage) != 0) return;
  std::array<uint32_t, 24> stored = childrenOf(st.marriage);
  // The file's list must still be the one the user put in order.
  if (std::vector<uint32_t>(stored.begin(), stored.begin() + static_cast<long>(n)) != kids) {
    // If the list changed since it was shown, there is a beep and nothing is written.
    s.machine.beep();
    return;
  }
  // The new order fills the first n slots; the slots after them keep their stored values.
  std::copy(order.begin(), order.end(), stored.begin());
  setChildren(st.marriage, stored);
  // A failed write keeps the old list on the screen.
  if (store::updateMarriage(st) != 0) return;
  f.children = stored;
  drawChildren();
}

// ---------------------------------------------------------------- marriages listed

namespace {
// The person's nonzero marriage slots, in slot order.
std::vector<uint32_t> ownMarriages(const ScreenPerson& p) {
  std::vector<uint32_t> out;
  for (uint32_t m : p.marriages)
    if (m != 0) out.push_back(m);
  return out;
}
}  // namespace

void FamilyScreen::reorderMarriages() {
  const std::vector<uint32_t> now = ownMarriages(p);
  if (now.size() < 2) return;
  if (!confirm(kReorderMarriages)) return;
  clearFamilyRows();
  std::vector<std::pair<int, int>> where;
  const std::string unknown = s.msg(kUnknown) + std::string(25, ' ');
  for (size_t i = 1; i <= now.size(); ++i) {
    const int row = 16 + static_cast<int>(i);
    std::string name = unknown;
    // A marriage whose record or spouse cannot be read is listed with the unknown word.
    if (store::getMarriageByNumber(st, now[i - 1]) == 0) {
      uint32_t spouse = 0;
      const std::string n = spouseNameOf(st.marriage, spouse);
      if (spouse != 0) name = n;
    }
    put(row, 2, s.msg(kMarriageCaption) + " " + std::to_string(i) + " ", true);
    putMore(fitText(name, 40) + " " + fitText(std::to_string(now[i - 1]), 6));
    where.push_back({row, 65});
  }
  prompt(s.msg(kMarriageOrderHelp));
  put(kFamilyDivider, 35, s.msg(kMarriagesHeading), true);
  put(kFamilyDivider, 56, s.msg(kNumberHeading), true);
  put(kFamilyDivider, 65, s.msg(kOrderHeading), true);
  const std::vector<uint32_t> order = orderFields(now, where, 6, kMarriageNotListed, kMarriageRepeated);
  clearFamilyRows();
  // Cancelling skips the write, but the marriage is still shown again below.
  if (!order.empty() && store::getPersonByNumber(st, p.number) == 0) {
    std::array<uint32_t, 8> stored{};
    for (int i = 1; i <= 8; ++i) stored[static_cast<size_t>(i - 1)] = st.person.get(PersonRecord::marriage(i));
    std::vector<uint32_t> storedList;
    for (uint32_t m : stored)
      if (m != 0) storedList.push_back(m);
    // The write goes ahead only if the file's nonzero slots still match the list the user ordered.
    if (storedList == now) {
      // Zeros fill the slots after the new order, so gaps in the stored slots are closed.
      for (size_t i = 0; i < 8; ++i) st.person.set(PersonRecord::marriage(static_cast<int>(i) + 1), i < order.size() ? order[i] : 0);
      // Only a successful write reloads the links; after a failed one, p keeps the old order.
      if (store::updatePerson(st) == 0) {
        reloadLinks(*this);
      }
    } else {
      s.machine.beep();
    }
  }
  // The 0-based slot of the shown marriage becomes marriageIndex, which showMarriage raises by
  // one. Example: a marriage now in the third slot gives 2 and is shown as 3.
  const uint32_t shown = f.marriage;
  auto at = std::find(p.marriages.begin(), p.marriages.end(), shown);
  if (at == p.marriages.end() || shown == 0) {
    // If no marriage was shown, or it is no longer listed, there is a beep and the first slot is
    // shown.
    s.machine.beep();
    f.marriageIndex = 0;
  } else {
    f.marriageIndex = static_cast<int>(at - p.marriages.begin());
  }
  showMarriage();
  drawChildren();
}

// ---------------------------------------------------------------- delete a marriage

void FamilyScreen::deleteMarriage() {
  const std::vector<uint32_t> now = ownMarriages(p);
  if (now.empty()) return;
  if (!confirm(kDeleteMarriage)) return;
  clearFamilyRows();
  put(kFamilyDivider, 49, s.msg(kMarriagesHeading), false);
  for (size_t i = 1; i <= now.size(); ++i) {
    std::string name = s.msg(kUnknown) + std::string(25, ' ');
    if (store::getMarriageByNumber(st, now[i - 1]) == 0) {
      uint32_t spouse = 0;
      const std::string n = spouseNameOf(st.marriage, spouse);
      if (spouse != 0) name = n;
    }
    put(16 + static_cast<int>(i), 2, s.msg(kMarriageCaption) + " " + std::to_string(i) + " ", true);
    putMore(fitText(name, 40) + "( " + fitText(std::to_string(now[i - 1]), 6) + ")");
  }
  prompt(s.msg(kMarriageToDelete));
  fieldedit::Field typed = s.editor.edit(kPromptRow, 70, std::string(8, ' '));
  // Anything other than a listed number beeps, shows a message for three seconds and redraws the
  // children.
  const uint32_t m = typedNumber(typed.text);
  if (m == 0 || std::find(now.begin(), now.end(), m) == now.end()) {
    s.machine.beep();
    prompt(s.msg(kNotAMarriage));
    s.con.waitSeconds(3);
    clearFamilyRows();
    drawChildren();
    return;
  }
  // The wife's slot is the spouse for a male person, the husband's for anyone else.
  const bool male = p.sex == s.msg(kMale).substr(0, 1);
  bool spouseListed = true;
  {
    // Person, spouse, children and marriage share one transaction; after a failure, the later
    // steps are skipped.
    StoreTransaction t(st);
    if (!t.began()) return;
    // The person.
    if (store::getPersonByNumber(st, p.number) != 0) {
      t.fail();
    } else {
      std::array<uint32_t, 8> own{};
      for (int i = 1; i <= 8; ++i) own[static_cast<size_t>(i - 1)] = st.person.get(PersonRecord::marriage(i));
      // The person's record is written even if the file's list no longer holds the marriage.
      removeEntry(own, m);
      for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), own[static_cast<size_t>(i - 1)]);
      if (store::updatePerson(st) != 0) t.fail();
    }
    // The spouse.
    MarriageRecord rec;
    bool foreign = false;
    if (!t.failed() && store::getMarriageByNumber(st, m) != 0) {
      // A marriage that no longer exists: only the person's dangling link goes.
      if (st.status == store::status::kKeyNotFound)
        foreign = true;
      else
        t.fail();
    } else if (!t.failed() && namesSomeoneElse(st.marriage)) {
      // Someone else's marriage: its partners and children are not touched.
      foreign = true;
    }
    // rec is copied before the spouse is read; the children are taken from it below.
    if (!t.failed() && !foreign) {
      rec = st.marriage;
      const uint32_t spouse = male ? rec.get(MarriageRecord::wife) : rec.get(MarriageRecord::husband);
      // The spouse is skipped when 0, the person themself, or unreadable.
      if (spouse != 0 && spouse != p.number && store::getPersonByNumber(st, spouse) == 0) {
        std::array<uint32_t, 8> own{};
        for (int i = 1; i <= 8; ++i) own[static_cast<size_t>(i - 1)] = st.person.get(PersonRecord::marriage(i));
        // A spouse whose list lacks the marriage is left unwritten; the user is told after the
        // commit.
        if (removeEntry(own, m)) {
          for (int i = 1; i <= 8; ++i) st.person.set(PersonRecord::marriage(i), own[static_cast<size_t>(i - 1)]);
          if (store::updatePerson(st) != 0) t.fail();
        } else {
          spouseListed = false;
        }
      }
    }
    // The children.
    if (!t.failed() && !foreign) {
      // Each readable child is written only if it named this marriage; an unreadable child is
      // passed over.
      for (uint32_t c : childrenOf(rec)) {
        if (c == 0 || store::getPersonByNumber(st, c) != 0) continue;
        if (unlinkChild(st.person, m) && store::updatePerson(st) != 0) {
          t.fail();
          break;
        }
      }
    }
    // The marriage itself stays in its file, empty but for its partners.
    if (foreign) {
    } else if (!t.failed() && store::getMarriageByNumber(st, m) == 0) {
      // The reread record is emptied except for husband and wife; if the read fails, the whole
      // transaction fails.
      for (int i = 1; i <= 2; ++i) {
        st.marriage.set(MarriageRecord::eventDate(i), std::string(kDateWidth, ' '));
        st.marriage.set(MarriageRecord::eventLocation(i), 0);
      }
      for (int i = 1; i <= 3; ++i) {
        st.marriage.set(MarriageRecord::source(i), 0);
        st.marriage.set(MarriageRecord::sourceDetail(i), std::string(kDetailWidth, ' '));
      }
      st.marriage.set(MarriageRecord::status1, " ");
      st.marriage.set(MarriageRecord::status2, " ");
      st.marriage.set(MarriageRecord::statusText, "    ");
      setChildren(st.marriage, {});
      st.marriage.fill(MarriageRecord::reserved128, '\0');
      st.marriage.fill(MarriageRecord::reserved132, '\0');
      if (store::updateMarriage(st) != 0) t.fail();
    } else {
      t.fail();
    }
    // On a failed commit the screen person is left as before, and only the family rows are
    // redrawn.
    if (!t.commit()) {
      clearFamilyRows();
      drawChildren();
      return;
    }
  }
  // The message is shown only after a successful commit, for four seconds.
  if (!spouseListed) {
    s.machine.beep();
    prompt(s.msg(kSpouseDidNotList));
    s.con.waitSeconds(4);
  }
  // The marriage rows are blanked and the state reset, since the deleted marriage may be the one
  // shown.
  reloadLinks(*this);
  clearRow(kSpouseRow, 12, 79);
  for (int r : {kMarriageRow1, kMarriageRow2}) {
    put(r, 12, std::string(kDateWidth, ' '), false);
    put(r, 31, std::string(kPlaceWidth, ' '), false);
  }
  put(kStatusRow, 23, " ", false);
  put(kStatusRow, 57, " ", false);
  put(kStatusRow, 73, "    ", false);
  clearFamilyRows();
  // The reloaded rel1 is applied only while the first parents are shown.
  f.relationShown = f.parentsShown == 1 ? (p.rel1 >= '0' && p.rel1 <= '8' ? p.rel1 - '0' : 0) : f.relationShown;
  showParents(f.parentsShown == 1 ? p.parents : p.parents2);
  // Index 0 makes showMarriage show the first remaining marriage.
  f.marriageIndex = 0;
  f.marriage = 0;
  f.children.fill(0);
  f.spouse = 0;
  if (p.marriageCount() > 0) showMarriage();
  drawChildren();
}

}  // namespace rw::entry
