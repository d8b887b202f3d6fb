/*
 * Prints the descendants chart. setStart reads the start person and fills generation 1 of report_
 * with his children; findRelationPerson, when used, walks a copy (target_) until it meets the
 * second person; print then walks report_ depth first, writing each person through printPerson and
 * printNotes, with pageBreak starting pages. The current slots of report_ always give the line of
 * descent to the person being printed, and each printed person's children are loaded one level
 * down just before he is printed, so setStart must come before print. Store reads replace the
 * shared person and marriage buffers, so records are copied before the next read.
 */
#include "descend/descendants_report.h"

#include <algorithm>

#include "common/text.h"
#include "common/text_file.h"
#include "machine/machine.h"

namespace rw::descend {

using common::trimRight;
using store::MarriageRecord;
using store::PersonRecord;

namespace {

constexpr const char* kDigitRuler = "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0";
constexpr int kScreenWidth = 80;
constexpr int kPersonsPerKeyCheck = 32;
// The deepest level whose children the relation search still loads; below it sits kLastLevel, 31.
constexpr int kDeepestLevel = 30;
constexpr const char* kTooDeep = "problem xlevel too big";

std::string dateOf(const PersonRecord& r, size_t event) { return common::trim(r.get(PersonRecord::eventDate(event))); }

int len(const std::string& s) { return static_cast<int>(s.size()); }

}  // namespace

// Widths under 85 get no indent, 85..111 get lineWidth-83 blanks (100 gives 17), and 112 or more a
// fixed 30.
std::string noteIndentFor(int lineWidth) {
  if (lineWidth < 85) return {};
  if (lineWidth < 112) return common::blanks(static_cast<size_t>(lineWidth - 83));
  return common::blanks(30);
}

DescendantsReport::DescendantsReport(ReportContext& ctx, const ReportSettings& settings, common::ReportOutput& out)
    : ctx_(ctx), out_(out), msg_(ctx.msg), screen_(out.onScreen()) {
  configure(settings);
}

void DescendantsReport::configure(const ReportSettings& settings) {
  set_ = settings;
  // print stops descending when the level reaches this count, so 2 prints the start person and his
  // children only.
  set_.generations = std::clamp(set_.generations, 2, 31);
  // The screen forces 80 columns with no margins and no date; on paper or in a file a width under
  // 50 falls back to 132.
  if (screen_) {
    set_.lineWidth = kScreenWidth;
    set_.leftMargin = 0;
    set_.topMargin = 0;
    set_.headerDate = false;
  } else if (set_.lineWidth < 50) {
    set_.lineWidth = 132;
  }
  // A left margin outside 1..49 becomes 0.
  set_.leftMargin = set_.leftMargin >= 1 && set_.leftMargin <= 49 ? set_.leftMargin : 0;
  set_.topMargin = std::max(set_.topMargin, 0);
  if (set_.notes == NotesMode::kNone) set_.spouseNotes = false;
  // Past 23 generations the two-character unit is used so deep levels fit: 31 levels take 62
  // columns instead of 93.
  if (set_.generations > 23) {
    unit_ = ". ";
    contUnit_ = "  ";
    ruler_ = kDigitRuler;
  } else {
    unit_ = ".  ";
    contUnit_ = "   ";
    ruler_ = msg_(msgno::kRuler);
  }
  noteIndent_ = screen_ ? std::string() : noteIndentFor(set_.lineWidth);
  // Note lines beginning with this character are never printed; a blank noMes option gives '#'.
  hiddenMarker_ = common::trim(ctx_.options.noMes).empty() ? "#" : ctx_.options.noMes.substr(0, 1);
  // A page length over 5 wins; otherwise paper and files without the generation ruler use 57, and
  // the rest the device's own.
  if (set_.linesPerPage > 5) out_.setLinesPerPage(set_.linesPerPage);
  else if (!screen_ && ctx_.options.showGenerations == 0) out_.setLinesPerPage(57);
  else out_.setLinesPerPage(out_.device().linesPerPage);
}

std::string DescendantsReport::fitted(const PersonRecord& r) const {
  return ctx_.names.fit(r.get(PersonRecord::name), 40);
}

// A nonzero return from getPersonByNumber counts as not read. target_ is copied from report_ so a
// later relation search starts from the same level-1 list.
bool DescendantsReport::setStart(uint32_t person) {
  start_ = person;
  startReadable_ = person != 0 && store::getPersonByNumber(ctx_.store, person) == 0;
  if (!startReadable_) return false;
  startName_ = fitted(ctx_.store.person);
  startMarriages_ = ownMarriages(ctx_.store.person);
  // An empty first slot means ownMarriages found no marriage at all.
  if (startMarriages_[0] == 0) return false;
  report_.setStart(person);
  loadChildren(ctx_.store, startMarriages_, report_, 1);
  target_ = report_;
  return true;
}

// Walks target_ depth first, loading the children of each visited entry one level down, until some
// level holds the person. On success target_.current is left on his line of descent and relation_
// keeps his level and parents, which classify later compares against.
Found DescendantsReport::findRelationPerson(uint32_t person, const std::function<void(int, int)>& progress,
                                             const std::function<void(const std::string&)>& notice) {
  store::RecordStore& s = ctx_.store;
  if (person == 0 || store::getPersonByNumber(s, person) != 0) return Found::kUnreadable;
  relationName_ = fitted(s.person);
  Relative r;
  r.key = person;
  r.parents = s.person.get(PersonRecord::parentsMarriage);
  // Parents are taken only when the parents' marriage can be read; otherwise father and mother
  // stay 0 and no half-sibling can match.
  if (r.parents != 0 && store::getMarriageByNumber(s, r.parents) == 0) {
    r.father = s.marriage.get(MarriageRecord::husband);
    r.mother = s.marriage.get(MarriageRecord::wife);
  }
  target_ = report_;
  int level = 0;
  bool found = false;
  auto check = [&](int l) {
    for (int slot = 1; slot <= kSlotsPerLevel; ++slot)
      if (target_.entries[l][slot] == person) {
        target_.current[l] = slot;
        return true;
      }
    return false;
  };
  // The start person himself is level 0. current[0] is then reset so the first increment lands on
  // slot 1 again.
  found = check(0);
  if (!found) target_.current[0] = 0;
  // Each pass advances the slot of the current level; past the end of the list the walk goes back
  // up a level, and running off level 0 means not found.
  while (!found) {
    int& slot = target_.current[level];
    ++slot;
    if (slot > kSlotsPerLevel || target_.entries[level][slot] == 0) {
      if (level == 0) break;
      --level;
      continue;
    }
    if (progress) progress(level, slot);
    const uint32_t entry = target_.entries[level][slot];
    if (entry == person) {
      found = true;
      break;
    }
    // Children of this level are never loaded; the notice is given once per entry met here, and
    // the walk goes on with the next slot.
    if (level >= kDeepestLevel) {
      // Nobody below the 31st generation can be printed, so the walk stays.
      if (notice) notice(kTooDeep);
      continue;
    }
    // An unreadable person is passed over without loading children.
    if (store::getPersonByNumber(s, entry) != 0) continue;
    loadChildren(s, ownMarriages(s.person), target_, level + 1);
    ++level;
    if (check(level)) {
      found = true;
      break;
    }
    // The new level starts at slot 1 on the next increment.
    target_.current[level] = 0;
  }
  if (!found) return Found::kNotFound;
  r.level = level;
  relation_ = r;
  relationSet_ = true;
  return Found::kFound;
}

// Writes level+1 units and then blanks up to column upTo. Example: level 1 with ".  " and upTo 20
// gives 6 characters of units and 14 blanks. Even family numbers use the blank unit when a
// relation is set or families are spaced.
std::string DescendantsReport::unitsAndBlanks(int level, int family, int upTo) const {
  const bool blankUnits = (relationSet_ || set_.blankAfterFamily) && family % 2 == 0;
  const std::string& u = blankUnits ? contUnit_ : unit_;
  std::string out;
  for (int i = 0; i <= level; ++i) out += u;
  const int rest = upTo - (level + 1) * len(unit_);
  if (rest > 0) out += common::blanks(static_cast<size_t>(rest));
  return out;
}

bool DescendantsReport::pageBreak() {
  // On paper with the generation ruler, the ruler closes the previous page before the new one
  // begins.
  if (!screen_ && out_.pageNumber() > 0 && ctx_.options.showGenerations == 1) {
    out_.lineEnd();
    out_.write(ruler_);
  }
  // Anything but kGoOn (Esc at a page pause, or a device failure) ends the report.
  if (out_.beginPage() != common::PageFlow::kGoOn) return false;
  const std::string& term = out_.terminator();
  // Counts the lines written here so the output channel knows how full the new page already is.
  int lines = 1;
  for (int i = 0; i < set_.topMargin; ++i) {
    out_.write(" " + term);
    ++lines;
  }
  out_.write(out_.margin());
  out_.write(trimRight(msg_(msgno::kHeading)) + " ");
  std::string name = trimRight(startName_).size() > 36 ? startName_ : common::fitText(startName_, 36);
  out_.write(name + " ");
  if (relationSet_) {
    // Widths under 120 put the related-to text on a second heading line.
    if (set_.lineWidth < 120) {
      out_.lineEnd();
      ++lines;
    }
    out_.write(trimRight(msg_(msgno::kRelatedTo)) + " " + common::fitText(relationName_, 35));
  }
  if (!screen_ && set_.headerDate) out_.write(ctx_.headerDate);
  else if (relationSet_) out_.write(" ");
  out_.write(msg_(msgno::kPage) + " " + std::to_string(out_.pageNumber()) + " \r\n");
  out_.lineEnd();
  if (!screen_) {
    out_.lineEnd();
    if (ctx_.options.showGenerations == 1) {
      out_.write(ruler_);
      out_.lineEnd();
      out_.lineEnd();
      lines += 2;
    }
  }
  out_.setLineCount(lines);
  return out_.ok();
}

// The number is prefixed by the numbr option character, '#' when it is 0. Example: number 123
// writes "#123 " and moves col_ by 5; an ID "AB" writes "[AB] " and moves it by 5.
void DescendantsReport::writeNumberAndId(const PersonRecord& r) {
  if (set_.numbers) {
    const int c = ctx_.options.numbr == 0 ? '#' : ctx_.options.numbr;
    const std::string n = std::to_string(r.get(PersonRecord::number));
    out_.write(std::string(1, static_cast<char>(c)) + n + " ");
    col_ += len(n) + 2;
  }
  const std::string id = common::trim(r.get(PersonRecord::idNumber));
  if (set_.idNumbers && !id.empty()) {
    out_.write("[" + id + "] ");
    col_ += len(id) + 3;
  }
}

// Builds a Relative for the printed person and compares it, through classify, with report_ (his
// own line of descent) and relation_ with target_.
RelationText DescendantsReport::relationOf(int level, const Person& p) {
  Relative me;
  me.level = level;
  me.key = p.key;
  me.parents = p.record.get(PersonRecord::parentsMarriage);
  // Brothers and sisters follow one another in the chart: their parents'
  // family is read once for all of them.
  if (me.parents != 0 && me.parents != parents_.key) {
    parents_ = {me.parents, false, 0, 0};
    if (store::getMarriageByNumber(ctx_.store, me.parents) == 0)
      parents_ = {me.parents, true, ctx_.store.marriage.get(MarriageRecord::husband),
                  ctx_.store.marriage.get(MarriageRecord::wife)};
  }
  if (me.parents != 0 && parents_.read) {
    me.father = parents_.father;
    me.mother = parents_.mother;
  }
  const Relationship r = classify(me, report_, relation_, target_);
  return relationText(r, Sex::of(p.record.get(PersonRecord::sex), msg_), ctx_.words, msg_, ctx_.relationFile);
}

// Starts the line of the next spouse. For the second family with a relation set, the relation text
// is written first and, on paper with CR or backspace options, the carriage goes back so the
// indentation prints over it; otherwise the text keeps its own line.
void DescendantsReport::beginContinuation(int level, int family, const std::string& relation, int relationLength) {
  // The columns between the end of the indentation and cont_. Example: cont_ 40, level 1, unit of
  // 3: 40-6 = 34; a relation width of 37 then adds 37-34+2 = 5 blanks after.
  const int blanksAfter = screen_ ? cont_ : cont_ - (level + 1) * len(unit_);
  bool overprinted = relationSet_ && family == 2;
  if (overprinted) {
    std::string indent;
    if (screen_) indent = common::blanks(static_cast<size_t>((level + 1) * 2));
    else {
      for (int i = 0; i < level; ++i) indent += contUnit_;
      indent += "  ";
    }
    out_.write(indent + relation);
    // The carriage goes back over the text only on paper (and in the file
    // kept for paper): in a plain text file a lone carriage return or
    // backspaces would garble the line for every reader.
    const bool paper = out_.device().printerCodes;
    if (paper && ctx_.options.crWithoutLf == 1) out_.write("\r" + out_.margin());
    else if (paper && ctx_.options.backspace != 0) out_.write(std::string(50, '\b') + out_.margin());
    else {
      out_.lineEnd();
      overprinted = false;
    }
  }
  out_.write(screen_ ? common::blanks(static_cast<size_t>(std::max(cont_, 0))) : unitsAndBlanks(level, family, cont_));
  if (overprinted && blanksAfter - 2 < relationLength)
    out_.write(common::blanks(static_cast<size_t>(relationLength - blanksAfter + 2)));
}

// Writes one chart line: indentation, "* ", the bold name, number and ID, dates, then one segment
// per readable marriage with its spouse. col_ follows the current column for wrapping; cont_ is
// the column where continuation lines start. False when a page could not begin or the output
// failed.
bool DescendantsReport::printPerson(int level, const Person& p) {
  if (out_.pageFull() && !pageBreak()) return false;
  store::RecordStore& s = ctx_.store;
  const PersonRecord& r = p.record;
  const int unitWidth = screen_ ? 2 : len(unit_);

  std::string indent;
  if (screen_) indent = common::blanks(static_cast<size_t>(level * 2));
  else
    for (int i = 0; i < level; ++i) indent += unit_;
  out_.write(indent + "* ");
  // The indentation plus "* ". Example: level 2 on paper with a 3-character unit gives 9.
  col_ = 3 + level * unitWidth;

  const std::string name = trimRight(fitted(r));
  out_.bold(name);
  out_.write(" ");
  col_ += std::max(len(name), 1);
  writeNumberAndId(r);

  const std::string born = dateOf(r, 1), died = dateOf(r, 3);
  if (!born.empty() || !died.empty()) {
    out_.write(born.empty() ? msg_(msgno::kNoBirthDate) : "(" + born + ") - ");
    out_.write(died.empty() ? std::string(5, ' ') : "(" + died + ") ");
    // 8 covers the brackets and separators around both dates; 6 and 2 are added when the birth or
    // death date is missing.
    col_ += len(born) + len(died) + 8 + (born.empty() ? 6 : 0) + (died.empty() ? 2 : 0);
  }

  RelationText relation;
  if (relationSet_) relation = relationOf(level, p);

  // Later marriage lines start at the column where the first marriage began.
  cont_ = col_;
  spouses_.fill(0);
  const Sex sex = Sex::of(r.get(PersonRecord::sex), msg_);
  const auto marriages = ownMarriages(r);
  int families = 0;
  // Families counts the own marriages up to the first empty one.
  for (size_t k = 0; k < marriages.size() && marriages[k] != 0; ++k) families = static_cast<int>(k) + 1;

  for (int k = 1; k <= families; ++k) {
    const size_t at = static_cast<size_t>(k - 1);
    // The copy printOne kept is used when its number matches; otherwise the marriage is read now,
    // and an unreadable one is skipped.
    const bool loaded = read_.numbers[at] == marriages[at];
    if (!loaded && store::getMarriageByNumber(s, marriages[at]) != 0) continue;
    const MarriageRecord m = loaded ? read_.records[at] : s.marriage;
    // A male's spouse is the wife; anyone else, unknown sex included, gets the husband.
    const uint32_t spouse = m.get(sex.male ? MarriageRecord::wife : MarriageRecord::husband);
    if (spouse == 0 || store::getPersonByNumber(s, spouse) != 0) continue;
    const PersonRecord sp = s.person;
    spouses_[static_cast<size_t>(k - 1)] = spouse;

    // On screen a marriage past column 60 moves to a new line at column 30.
    if (screen_ && col_ > 60) {
      out_.lineEnd();
      out_.write(common::blanks(30));
      col_ = cont_ = 30;
    }
    const std::string date = common::trim(m.get(MarriageRecord::eventDate(1)));
    const std::string spouseName = trimRight(fitted(sp));
    const int sl = len(spouseName);
    const int idRoom = set_.idNumbers ? 11 : 0;
    // When date, name, ID room and 6 do not fit, a new line starts at lineWidth-date-ID-name-37,
    // at least 5. Example: 132 wide, 11-character date, no IDs, 30-character name: 132-11-30-37 =
    // 54.
    if (len(date) + col_ + sl + idRoom + 6 > set_.lineWidth) {
      out_.lineEnd();
      cont_ = std::max(set_.lineWidth - len(date) - idRoom - sl - 37, 5);
      out_.write(common::blanks(static_cast<size_t>(cont_)));
      col_ = cont_;
    }
    if (!date.empty()) {
      out_.write(msg_(msgno::kMarried) + " (" + date + ") ");
      col_ += len(date) + 6;
    }
    const std::string placeholder = common::trimRight(msg_(msgno::kPlaceholderName));
    // A spouse whose uppercased first 10 name characters equal the placeholder message gets only
    // the marriage date.
    const bool isPlaceholder =
        !placeholder.empty() && trimRight(common::upperAscii(common::fitText(sp.get(PersonRecord::name), 10))) == placeholder;
    if (!isPlaceholder) {
      const std::string status = m.get(MarriageRecord::status1);
      // With no date, the married word is still written unless the first status is "U" or the
      // first letter of the no message.
      if (date.empty() && status != "U" && status != common::fitText(msg_(msgno::kNo), 1)) {
        out_.write(msg_(msgno::kMarried) + " ");
        col_ += 3;
      }
      // On screen the name wraps when it would reach column 73; on paper when it passes the line
      // width, then 3 past cont_.
      if (screen_ && (sl + cont_ >= 73 || sl + col_ >= 73)) {
        out_.lineEnd();
        out_.write(common::blanks(30));
        col_ = cont_ = 30;
      } else if (col_ + sl + 1 > set_.lineWidth) {
        out_.lineEnd();
        out_.write(common::blanks(static_cast<size_t>(cont_ + 3)));
        col_ = cont_ + 3;
      }
      out_.write(spouseName + " ");
      col_ += sl + 1;
      writeNumberAndId(sp);
      const std::string sb = dateOf(sp, 1), sd = dateOf(sp, 3);
      if (!sb.empty() || !sd.empty()) {
        if (col_ + len(sb) + len(sd) + 6 > set_.lineWidth) {
          out_.lineEnd();
          out_.write(common::blanks(static_cast<size_t>(cont_ + 3)));
          col_ = cont_ + 3;
        }
        std::string dates = sb.empty() ? std::string("(      ) - ") : "(" + sb + ") - ";
        if (!sd.empty()) dates += "(" + sd + ")";
        out_.write(dates);
        col_ += len(dates);
      }
    }
    // Every family but the last ends its line and opens the next one; the last is ended after the
    // loop.
    if (k < families) {
      out_.lineEnd();
      col_ = cont_;
      beginContinuation(level, k + 1, relation.text, relation.length);
    }
  }
  out_.lineEnd();
  // With two or more families the relation went with the second family's line; otherwise it gets a
  // line of its own here.
  if (relationSet_ && families <= 1) {
    std::string lineIndent;
    if (screen_) lineIndent = common::blanks(static_cast<size_t>((level + 1) * 2));
    else {
      for (int i = 0; i < level; ++i) lineIndent += contUnit_;
      lineIndent += "  ";
    }
    out_.write(lineIndent + relation.text);
    out_.lineEnd();
  }
  return out_.ok();
}

// A note line that fills the page starts the next one through pageCheck.
bool DescendantsReport::printNoteLine(const std::string& line) {
  out_.write(noteIndent_ + line);
  out_.lineEnd();
  return pageCheck();
}

bool DescendantsReport::printIncludedFile(const std::string& name) {
  auto& dos = ctx_.con.machine().dos();
  auto opened = dos.open(name, machine::OpenMode::kInput);
  if (!opened.ok()) {
    auto& con = ctx_.con;
    ctx_.con.machine().beep();
    con.locate(25, 1);
    con.print(common::fitText(trimRight(msg_(msgno::kNoteFileMissing)) + " " + name, 79));
    con.machine().waitSeconds(3);
    con.locate(25, 1);
    con.print(common::blanks(79));
    return true;
  }
  common::TextLineReader lines(opened.value, 255);
  while (auto line = lines.next()) {
    if (line->text.rfind(hiddenMarker_, 0) == 0) continue;
    if (!printNoteLine(line->text)) return false;
  }
  return true;
}

// Goes through the 7 note lines, skipping blank and hidden ones. A spouse heading is written once,
// before the first printed line; an empty heading means none. In starred mode only lines starting
// with '*' are printed, without it; otherwise a line beginning with the two-character include
// prefix names a file (up to 40 characters) whose lines are printed, .PCX names excepted.
bool DescendantsReport::printNotes(const PersonRecord& r, const std::string& spouseHeading) {
  bool headed = spouseHeading.empty();
  const std::string prefix = common::fitText(msg_(msgno::kIncludePrefix), 2);
  for (size_t i = 1; i <= 7; ++i) {
    const std::string line = r.get(PersonRecord::noteLine(i));
    if (common::trim(line).empty() || line.rfind(hiddenMarker_, 0) == 0) continue;
    if (!headed) {
      out_.write(noteIndent_ + spouseHeading + ": ");
      out_.lineEnd();
      if (!pageCheck()) return false;
      headed = true;
    }
    if (set_.notes == NotesMode::kStarred) {
      if (line[0] == '*' && !printNoteLine(trimRight(line.substr(1)))) return false;
      continue;
    }
    if (line.rfind(prefix, 0) == 0) {
      const std::string file = common::trim(line.substr(2, 40));
      if (common::upperAscii(file).find(".PCX") == std::string::npos && !printIncludedFile(file)) return false;
      continue;
    }
    if (!printNoteLine(trimRight(line[0] == '*' ? line.substr(1) : line))) return false;
  }
  return true;
}

Outcome DescendantsReport::stoppedByEscape() {
  if (out_.destination() == common::Destination::kPrinter) {
    out_.lineEnd();
    out_.write(msg_(msgno::kCancelled));
    out_.write(out_.terminator());
    out_.formFeed();
  } else {
    auto& con = ctx_.con;
    con.machine().beep();
    con.locate(25, 1);
    con.print(msg_(msgno::kCancelled));
    con.machine().waitSeconds(2);
  }
  return Outcome::kStopped;
}

Outcome DescendantsReport::print() {
  // No start person or no family: nothing to print.
  if (start_ == 0 || startMarriages_[0] == 0) return Outcome::kDone;
  out_.setMargin(common::blanks(static_cast<size_t>(set_.leftMargin)));
  if (!pageBreak()) return out_.ok() ? Outcome::kStopped : Outcome::kFailed;
  store::RecordStore& s = ctx_.store;

  // 1 printed, 0 stop the report, -1 unreadable and skipped.
  auto printOne = [&](int level, uint32_t key) -> int {  // 1 printed, 0 stop, -1 unreadable
    if (store::getPersonByNumber(s, key) != 0) return -1;
    Person p{key, s.person};
    // Cleared so printPerson never reuses the previous person's marriages. Level 0's children came
    // from setStart; for the others the next level is loaded here, keeping marriage copies.
    read_.numbers.fill(0);
    if (level > 0) loadChildren(s, ownMarriages(p.record), report_, level + 1, &read_);
    if (!printPerson(level, p)) return 0;
    if (set_.notes != NotesMode::kNone) {
      if (!printNotes(p.record, {})) return 0;
      if (set_.spouseNotes)
        for (uint32_t spouse : spouses_) {
          if (spouse == 0 || store::getPersonByNumber(s, spouse) != 0) continue;
          const PersonRecord sp = s.person;
          const std::string name = fitted(sp);
          const size_t blank = name.find(' ');
          // The spouse heading is the first word of the name, or its first 7 characters when there
          // is no blank or the name begins with one.
          const std::string first = blank == 0 || blank == std::string::npos ? name.substr(0, 7) : name.substr(0, blank);
          if (!printNotes(sp, first)) return 0;
        }
    }
    if (set_.blankAfterFamily) {
      out_.lineEnd();
      if (!pageCheck()) return 0;
    }
    return 1;
  };

  if (printOne(0, start_) == 0) return out_.ok() ? Outcome::kStopped : Outcome::kFailed;
  int level = 0;
  bool descend = true;
  // Each descent steps one level down, starting it at slot 1; at the generation limit the level
  // stays and the next sibling follows. An end of list climbs one level, and leaving level 1 ends
  // the chart. Example: generations 2 prints the start person and each child, never a grandchild.
  while (true) {
    if (descend) {
      ++level;
      if (level >= set_.generations) {
        // With 31 generations the limit text is written each time a descent is refused.
        if (set_.generations == 31) {
          out_.write(common::blanks(30) + msg_(msgno::kGenerationLimit));
          out_.lineEnd();
        }
        --level;
      } else {
        report_.current[level] = 0;
      }
    }
    descend = false;
    int& slot = report_.current[level];
    ++slot;
    if (slot <= kSlotsPerLevel && report_.entries[level][slot] != 0) {
      const int done = printOne(level, report_.entries[level][slot]);
      if (done == 0) return out_.ok() ? Outcome::kStopped : Outcome::kFailed;
      // An unreadable entry is passed over without descending.
      if (done < 0) continue;
      // Looking at the keyboard costs a screen refresh: on paper and in the
      // files, where nothing else waits for the user, it is done after
      // every 32nd person, which still stops a long report at once.
      if ((screen_ || ++sinceKeyCheck_ >= kPersonsPerKeyCheck) && out_.escapeTyped()) return stoppedByEscape();
      if (sinceKeyCheck_ >= kPersonsPerKeyCheck) sinceKeyCheck_ = 0;
      if (!out_.ok()) return Outcome::kFailed;
      descend = true;
      continue;
    }
    // After the last person of level 1 the whole chart is out.
    if (--level <= 0) break;
  }

  // The screen waits for a key, clearing with a form feed when pauseForKey allows; paper and files
  // end with a form feed.
  if (screen_) {
    if (out_.pauseForKey()) out_.formFeed();
  } else {
    out_.formFeed();
    out_.lineEnd();
  }
  return out_.ok() ? Outcome::kDone : Outcome::kFailed;
}

}  // namespace rw::descend
