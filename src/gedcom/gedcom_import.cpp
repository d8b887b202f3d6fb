// Import: a GEDCOM file added to the data files.  The whole file is read and
// its links worked out in memory first (both sides of every link, within
// the limits of the records), then every record is written in one
// record-manager transaction: either all of it arrives, or nothing does.
// Whatever does not fit a field is written to the log beside the file, one
// line per thing, so that nothing is lost silently.
#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/text.h"
#include "common/whole_file.h"
#include "entry/dates.h"
#include "entry/person_save.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_mapping.h"
#include "gedcom/gedcom_transfer.h"
#include "gedcom/gedcom_transfer_internal.h"
#include "machine/cp437.h"
#include "store/records.h"
#include "store/sharing.h"

namespace rw::gedcom {

namespace {

using store::DataFile;
using store::MarriageRecord;
using store::PersonRecord;

// Limits of the record layouts: seven note lines of 78 characters, eight own marriages, 24
// children per marriage and two parents' marriages per person. Links past these limits are logged
// and dropped.
constexpr size_t kNoteLines = 7, kNoteWidth = 78, kMaxMarriages = 8, kMaxChildren = 24, kMaxParents = 2;
// Stands for "no person" or "no family" in the index links; it can never be a real index into the
// vectors.
constexpr size_t kNone = std::numeric_limits<size_t>::max();

// Why the transaction stopped.
struct Refused {
  // Thrown anywhere inside the import and caught in importGedcom, which restores the record
  // numbers and reports this outcome and detail.
  Outcome outcome;
  std::string detail;
};

// A source number, 0 for none, with the cited detail already in code page 437 and at most 20
// characters, as citation() fits it.
struct Citation {
  uint32_t source = 0;
  std::string detail;  // cp437, 20
};

// A partner index stays kNone when absent. After links() the children hold no duplicates, at most
// 24, and never a partner of the same family.
struct Family {
  size_t husband = kNone, wife = kNone;  // indexes into the persons
  std::vector<size_t> children;
};

// famsOrder and famcOrder are taken raw from the INDI record; marriages, parents and relation are
// what links() makes of them.
struct Person {
  std::vector<size_t> famsOrder;                  // FAMS as the record lists them
  std::vector<std::pair<size_t, char>> famcOrder;  // FAMC with their relationship codes
  std::vector<size_t> marriages;                  // own marriages, final
  // Up to two family indexes, kNone when absent; relation holds the matching relationship codes, '
  // ' when none is given.
  std::array<size_t, 2> parents{kNone, kNone};
  std::array<char, 2> relation{' ', ' '};
};

// The length of a GEDCOM name as its words stand, without the slashes.
size_t namedLength(std::string_view name) {
  // Counts every character that is not a blank or a slash, plus one per gap between words, as if
  // the words were joined by single spaces: "John  /Smith/" gives 4 + 1 + 5 = 10.
  size_t n = 0;
  bool gap = true;
  for (char c : name) {
    const bool blank = c == ' ' || c == '/';
    if (!blank) n += (gap && n > 0 ? 2 : 1);
    gap = blank;
  }
  return n;
}

// A pointer needs at least one character between the two @s, so "@@" is not one.
bool isPointer(std::string_view v) { return v.size() >= 3 && v.front() == '@' && v.back() == '@'; }
std::string pointerName(std::string_view v) { return std::string(v.substr(1, v.size() - 2)); }

// The number in our own xref form ("I12" with prefix 'I'), or 0.
uint32_t ownNumber(const std::string& xref, char prefix) {
  // Only the prefix followed by 1 to 10 digits without a leading zero passes: "I12" gives 12,
  // while "I012", "I" and "I1a" give 0. Ten digits cannot overflow the 64-bit sum.
  if (xref.size() < 2 || xref.size() > 11 || xref[0] != prefix || xref[1] == '0') return 0;
  uint64_t n = 0;
  for (size_t i = 1; i < xref.size(); ++i) {
    if (xref[i] < '0' || xref[i] > '9') return 0;
    n = n * 10 + static_cast<uint64_t>(xref[i] - '0');
  }
  // Numbers at or above the largest record number give 0 as well.
  return n < store::kLargestRecordNumber ? static_cast<uint32_t>(n) : 0;
}

// Holds the whole import state. importGedcom calls index, links and number, then sources, person
// and family inside the transaction, and unusedNotes last. Each step reads the vectors that the
// earlier steps filled.
struct Importer {
  session::Session& s;
  store::RecordStore& st;
  entry::DateRules rules;
  Captions captions;
  // The event and attribute tags that the user's captions map to; slotOf and the identification
  // and text fields compare children against them.
  std::array<TagChoice, 5> personTags;
  std::array<TagChoice, 2> marriageTags;
  TagChoice idTag, textTag;
  // One line per thing not taken, written out by importGedcom whatever the outcome.
  std::vector<std::string> log;
  TransferResult result;

  // Pointers into the read Document's records, which must outlive the importer; Person and Family
  // hold indexes into these vectors.
  std::vector<const Node*> indis, fams, sours;
  // Maps an xref to its index; when xrefs repeat, only the first record is mapped.
  std::unordered_map<std::string, size_t> indiAt, famAt, sourAt;
  std::unordered_map<std::string, const Node*> noteAt;
  std::vector<const Node*> noteRecords;            // in file order
  std::unordered_set<std::string> notesUsed;       // taken into a person's note lines
  std::vector<Person> persons;
  std::vector<Family> families;
  // Record numbers parallel to indis and fams, filled by number() before any record is written, so
  // person() and family() can link to records not yet inserted.
  std::vector<uint32_t> personNumber, familyNumber;
  std::vector<uint32_t> sourceNumber;
  // Upper-cased place names to their location numbers, so the place file is asked once per
  // spelling.
  std::unordered_map<std::string, uint32_t> placeCache;

  Importer(session::Session& ses)
      : s(ses), st(ses.data.store()), rules(entry::dateRules(ses)), captions(captionsOf(ses)) {
    for (int i = 0; i < 5; ++i) personTags[i] = personEventTag(captions.personEvents[i]);
    for (int i = 0; i < 2; ++i) marriageTags[i] = marriageEventTag(captions.marriageEvents[i]);
    idTag = attributeTag(captions.idNumber);
    textTag = attributeTag(captions.text25);
  }

  // ------------------------------------------------------------ the log

  void note(const Node* record, const Node& at, const std::string& what) {
    std::string line;
    if (record != nullptr && !record->xref.empty()) line = "@" + record->xref + "@ ";
    else if (record != nullptr) line = record->tag + " ";
    line += "line " + std::to_string(at.line) + ": " + what;
    log.push_back(line);
  }

  // UTF-8 text as code page 437; a character with no form there is said.
  std::string cp437(const Node* record, const Node& at, std::string_view utf8) {
    bool lossy = false;
    // The lossy flag reports characters without a code page 437 form, which the conversion turns
    // into "?".
    std::string out = machine::utf8ToCp437(utf8, &lossy);
    if (lossy) note(record, at, at.tag + ": a character with no code page 437 form became \"?\"");
    return out;
  }

  // A text for a field of `width`; a longer one is cut and said.
  std::string fitted(const Node* record, const Node& at, std::string_view utf8, size_t width, const char* what) {
    // The width counts code page 437 bytes, one per character, so the cut comes after the
    // conversion. Line breaks become blanks because a field holds one line.
    std::string t = common::trim(cp437(record, at, utf8));
    for (char& c : t)
      if (c == '\n' || c == '\r') c = ' ';
    if (t.size() > width) {
      note(record, at, std::string(what) + " longer than " + std::to_string(width) + " characters, cut: \"" +
                           std::string(utf8) + "\"");
      t.resize(width);
    }
    return t;
  }

  void notTaken(const Node* record, const Node& at, const std::string& context = {}) {
    // The context names the parent, as in "SOUR.QUAY 3 not taken". An inline NOTE shows the start
    // of its whole joined text; other values show at most 60 bytes.
    std::string what = context.empty() ? at.tag : context + "." + at.tag;
    if (at.tag == "NOTE" && !isPointer(at.value)) what += " " + excerpt(machine::utf8ToCp437(at.text()));
    else if (!at.value.empty()) what += " " + (at.value.size() > 60 ? at.value.substr(0, 60) + "..." : at.value);
    note(record, at, what + " not taken");
  }

  // ------------------------------------------------------------ indexing

  void index(const Document& doc) {
    // Reader problems go into the log first, in the order the reader found them.
    for (const ReadProblem& p : doc.problems) log.push_back("line " + std::to_string(p.line) + ": " + p.what);
    for (const Node& r : doc.records) {
      // Every INDI, FAM and SOUR record is kept, even one with no xref or a repeated xref, so it
      // is still imported. Only the map decides what a pointer can reach.
      auto keep = [&](std::vector<const Node*>& list, std::unordered_map<std::string, size_t>& at) {
        if (r.xref.empty()) {
          note(&r, r, r.tag + " record without a cross-reference (taken, but nothing can point at it)");
        } else if (!at.emplace(r.xref, list.size()).second) {
          note(&r, r, "a second record @" + r.xref + "@: taken, but the pointers lead to the first");
        }
        list.push_back(&r);
      };
      if (r.tag == "INDI") keep(indis, indiAt);
      else if (r.tag == "FAM") keep(fams, famAt);
      else if (r.tag == "SOUR") keep(sours, sourAt);
      else if (r.tag == "NOTE") {
        // NOTE records are never imported themselves: persons' NOTE pointers look them up, and
        // unusedNotes reports the ones left unused.
        if (!r.xref.empty()) noteAt.emplace(r.xref, &r);
        noteRecords.push_back(&r);
      }
      else if (r.tag == "HEAD" || r.tag == "SUBM" || r.tag == "SUBN" || r.tag == "TRLR") {}
      else note(&r, r, r.tag + " record not taken");
    }
  }

  size_t personOf(const Node* record, const Node& at) {
    // A value not of the form "@X@", or an xref with no INDI, is logged here and returns kNone,
    // which every caller skips.
    if (isPointer(at.value)) {
      auto it = indiAt.find(pointerName(at.value));
      if (it != indiAt.end()) return it->second;
    }
    note(record, at, at.tag + " " + at.value + " points to no person");
    return kNone;
  }
  size_t familyOf(const Node* record, const Node& at) {
    if (isPointer(at.value)) {
      auto it = famAt.find(pointerName(at.value));
      if (it != famAt.end()) return it->second;
    }
    note(record, at, at.tag + " " + at.value + " points to no family");
    return kNone;
  }

  // ------------------------------------------------------------ links

  void links() {
    persons.assign(indis.size(), {});
    families.assign(fams.size(), {});
    // First pass: the families' own HUSB, WIFE and CHIL lines.
    for (size_t f = 0; f < fams.size(); ++f) {
      Family& fam = families[f];
      for (const Node& c : fams[f]->children) {
        if (c.tag != "HUSB" && c.tag != "WIFE" && c.tag != "CHIL") continue;
        const size_t p = personOf(fams[f], c);
        if (p == kNone) continue;
        // For CHIL this reference is bound but never used.
        size_t& partner = c.tag == "HUSB" ? fam.husband : fam.wife;
        if (c.tag == "CHIL") {
          if (std::find(fam.children.begin(), fam.children.end(), p) == fam.children.end()) fam.children.push_back(p);
        } else if ((c.tag == "HUSB" ? fam.wife : fam.husband) == p) {
          note(fams[f], c, c.tag + " " + c.value + " not taken: the same person as the other partner");
        } else if (partner == kNone) {
          partner = p;
        } else if (partner != p) {
          notTaken(fams[f], c, "a second partner");
        }
      }
    }
    // The persons' side: a link the family does not name is added to it.
    for (size_t i = 0; i < indis.size(); ++i) {
      const Node* rec = indis[i];
      const Node* sex = rec->child("SEX");
      // SEX F sends the person to the wife slot first; any other sex, or none, tries the husband
      // slot first.
      const bool female = sex != nullptr && common::upperAscii(common::trim(sex->value)) == "F";
      for (const Node& c : rec->children) {
        if (c.tag == "FAMS") {
          const size_t f = familyOf(rec, c);
          if (f == kNone) continue;
          Family& fam = families[f];
          // A person who is already a partner of the family is only recorded in famsOrder.
          // Otherwise the preferred free slot is taken, else the other one: a woman joining a
          // family that has only a WIFE becomes its HUSB.
          if (fam.husband != i && fam.wife != i) {
            size_t& first = female ? fam.wife : fam.husband;
            size_t& other = female ? fam.husband : fam.wife;
            if (first == kNone) first = i;
            else if (other == kNone) other = i;
            else { note(rec, c, "FAMS " + c.value + " not taken: that family has two partners already"); continue; }
          }
          // famsOrder may name a family more than once; the duplicates are dropped when the
          // marriages are ordered.
          persons[i].famsOrder.push_back(f);
        } else if (c.tag == "FAMC") {
          const size_t f = familyOf(rec, c);
          if (f == kNone) continue;
          Family& fam = families[f];
          // A FAMC line that the family does not list adds the child at the end of the family's
          // children.
          if (std::find(fam.children.begin(), fam.children.end(), i) == fam.children.end()) fam.children.push_back(i);
          char code = ' ';
          // The relationship code comes from the kRelationTag child when that is one digit from 0
          // to 8, else from PEDI through codeOfPedi; otherwise it stays blank.
          if (const Node* rel = c.child(kRelationTag); rel != nullptr && rel->value.size() == 1 &&
                                                        rel->value[0] >= '0' && rel->value[0] <= '8')
            code = rel->value[0];
          else if (const Node* pedi = c.child("PEDI"))
            code = codeOfPedi(pedi->value);
          persons[i].famcOrder.emplace_back(f, code);
        }
      }
    }
    // Nobody is his own parent; no family has more children than it holds.
    for (size_t f = 0; f < families.size(); ++f) {
      Family& fam = families[f];
      // Children are filtered in their order, so the first 24 stay and no partner is ever a child
      // of the same family.
      std::vector<size_t> kept;
      for (size_t c : fam.children) {
        if (c == fam.husband || c == fam.wife) {
          note(fams[f], *fams[f], "@" + indis[c]->xref + "@ is a partner and a child of this family: not taken as the child");
        } else if (kept.size() == kMaxChildren) {
          note(fams[f], *fams[f], "child @" + indis[c]->xref + "@ not taken: a family holds 24 children");
        } else {
          kept.push_back(c);
        }
      }
      fam.children = std::move(kept);
    }
    // Own marriages: in the order the person lists them, then those that
    // only the families name.  A ninth is unlinked on both sides.
    std::vector<std::vector<size_t>> asPartner(indis.size()), asChild(indis.size());
    // asPartner and asChild list families in family file order, after every earlier change to the
    // links.
    for (size_t f = 0; f < families.size(); ++f) {
      if (families[f].husband != kNone) asPartner[families[f].husband].push_back(f);
      if (families[f].wife != kNone && families[f].wife != families[f].husband) asPartner[families[f].wife].push_back(f);
      for (size_t c : families[f].children) asChild[c].push_back(f);
    }
    for (size_t i = 0; i < persons.size(); ++i) {
      Person& p = persons[i];
      std::vector<size_t> order;
      // Families the person lists with FAMS come first, provided the person is still a partner of
      // them. Families that name the person only from their own side follow.
      for (size_t f : p.famsOrder)
        if (std::find(asPartner[i].begin(), asPartner[i].end(), f) != asPartner[i].end() &&
            std::find(order.begin(), order.end(), f) == order.end())
          order.push_back(f);
      for (size_t f : asPartner[i])
        if (std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
      for (size_t k = 0; k < order.size(); ++k) {
        // From the ninth marriage on, the family loses this partner, so neither side points at the
        // other.
        if (k < kMaxMarriages) { p.marriages.push_back(order[k]); continue; }
        Family& fam = families[order[k]];
        note(indis[i], *indis[i], "marriage @" + fams[order[k]]->xref + "@ not taken: a person holds 8 marriages");
        if (fam.husband == i) fam.husband = kNone;
        if (fam.wife == i) fam.wife = kNone;
      }
      std::vector<std::pair<size_t, char>> parents;
      auto listed = [&](size_t f) {
        return std::any_of(parents.begin(), parents.end(), [&](const auto& e) { return e.first == f; });
      };
      // Parents' marriages follow the same order: FAMC lines first, with their codes, then
      // families that list the person only as CHIL, with a blank code.
      for (const auto& [f, code] : p.famcOrder)
        if (std::find(asChild[i].begin(), asChild[i].end(), f) != asChild[i].end() && !listed(f))
          parents.emplace_back(f, code);
      for (size_t f : asChild[i])
        if (!listed(f)) parents.emplace_back(f, ' ');
      for (size_t k = 0; k < parents.size(); ++k) {
        if (k < kMaxParents) {
          p.parents[k] = parents[k].first;
          p.relation[k] = parents[k].second;
          continue;
        }
        Family& fam = families[parents[k].first];
        note(indis[i], *indis[i], "parents @" + fams[parents[k].first]->xref + "@ not taken: a person holds 2 parents' marriages");
        // A third parents' marriage drops the person from that family's children, so both sides
        // stay consistent.
        fam.children.erase(std::remove(fam.children.begin(), fam.children.end(), i), fam.children.end());
      }
    }
  }

  // ------------------------------------------------------------ numbers

  // Keeps the file's own numbers when the file of that kind is empty and
  // every record of the kind carries one of our xrefs; otherwise numbers
  // after the last ones, in file order.  False when the numbers run out.
  static bool ownNumbers(const std::vector<const Node*>& records, char prefix, std::vector<uint32_t>& out) {
    // out holds partial numbers when this returns false; number() clears it.
    out.clear();
    std::unordered_map<uint32_t, bool> seen;
    for (const Node* r : records) {
      const uint32_t n = ownNumber(r->xref, prefix);
      // One record without a valid own xref, or two records with the same number, gives up keeping
      // numbers for the whole kind.
      if (n == 0 || !seen.emplace(n, true).second) return false;
      out.push_back(n);
    }
    // An empty kind keeps nothing, so number() takes over and has nothing to number.
    return !out.empty();
  }

  // True when the file of `f` is empty and every record of the kind carries
  // one of our own xrefs: the records keep those numbers.
  bool keepsNumbers(const std::vector<const Node*>& records, char prefix, DataFile f, std::vector<uint32_t>& out) {
    // A next number of 1 is taken to mean the file holds no record yet.
    uint32_t& next = st.nextNumber[store::index(f)];
    if (next != 1 || !ownNumbers(records, prefix, out)) return false;
    // For example, I3, I7 and I5 keep 3, 7 and 5, and the next number becomes 8.
    next = *std::max_element(out.begin(), out.end()) + 1;  // below the largest number, so no wrap
    return true;
  }

  // The numbers of the records: their own (see keepsNumbers), or the next
  // ones after the last, in file order.  False when the numbers run out.
  bool number(const std::vector<const Node*>& records, char prefix, DataFile f, std::vector<uint32_t>& out) {
    if (keepsNumbers(records, prefix, f, out)) return true;
    out.clear();
    const uint32_t next = st.nextNumber[store::index(f)];
    // How many numbers are free from next up to the largest, inclusive; a next of 0 means none
    // are. A next of largest - 1 leaves 2.
    const uint64_t left = next == 0 ? 0 : uint64_t{store::kLargestRecordNumber} - next + 1;
    // The count is checked before any number is taken, so a kind that does not fit takes no
    // numbers at all.
    if (records.size() > left) return false;
    // takeNextNumber advances the store's next number; importGedcom restores it when the import is
    // refused.
    for (size_t i = 0; i < records.size(); ++i) out.push_back(store::takeNextNumber(st, f));
    return true;
  }

  // ------------------------------------------------------------ fields

  uint32_t place(const Node* record, const Node& at) {
    // A place line is first joined with its CONT and CONC children, then flattened into one field
    // line.
    const std::string name = fitted(record, at, at.text(), store::LocationRecord::name.width, "place");
    if (name.empty()) return 0;
    // The cache key ignores case, so "Paris" and "PARIS" share one number under the first spelling
    // met.
    const std::string key = common::upperAscii(name);
    if (auto it = placeCache.find(key); it != placeCache.end()) return it->second;
    const uint32_t n = store::shareLocation(st, name);
    if (n == 0) throw Refused{Outcome::kFailed, "The place file refused \"" + at.value + "\" (status " + std::to_string(st.status) + ")."};
    placeCache.emplace(key, n);
    // Counts place names new to this import, whether shareLocation found the location or made it.
    ++result.places;
    return n;
  }

  uint32_t sharedSource(const Node* record, const Node& at, const std::string& utf8) {
    const std::string text = fitted(record, at, utf8, store::SourceRecord::text.width, "source text");
    // A blank text returns 0 without calling the source file, which leaves the citation without a
    // source.
    if (text.empty()) return 0;
    const uint32_t n = store::shareSource(st, text);
    if (n == 0) throw Refused{Outcome::kFailed, "The source file refused a source (status " + std::to_string(st.status) + ")."};
    return n;
  }

  Citation citation(const Node* record, const Node& at) {
    Citation c;
    // A pointer gets its number from sourceNumber, so sources() must already have run. An inline
    // SOUR becomes a shared source of its own text.
    if (isPointer(at.value)) {
      auto it = sourAt.find(pointerName(at.value));
      if (it == sourAt.end()) note(record, at, "SOUR " + at.value + " points to no source");
      else c.source = sourceNumber[it->second];
    } else {
      c.source = sharedSource(record, at, at.text());
    }
    for (const Node& k : at.children) {
      // PAGE becomes the detail, and a later PAGE overwrites an earlier one. CONT, CONC and TEXT
      // pass silently; the first two are already in text().
      if (k.tag == "PAGE") c.detail = fitted(record, k, k.text(), 20, "citation detail");
      else if (k.tag != "CONT" && k.tag != "CONC" && k.tag != "TEXT") notTaken(record, k, "SOUR");
    }
    return c;
  }

  // An event's date, place and citation into the slot's fields.
  void event(const Node* record, const Node& e, std::string& date, uint32_t& placeNo, Citation& cite) {
    // Only the first SOUR of an event is taken; a later one falls into the not-taken branch. TYPE
    // passes silently because slotOf has already used it.
    bool cited = false;
    for (const Node& k : e.children) {
      if (k.tag == "DATE") {
        // When storedDate cannot hold the GEDCOM date, the date keeps its earlier value and the
        // DATE is logged.
        if (auto d = storedDate(rules, cp437(record, k, k.value))) date = *d;
        else note(record, k, e.tag + ".DATE \"" + k.value + "\" does not fit 15 characters: not taken");
      } else if (k.tag == "PLAC") {
        placeNo = place(record, k);
      } else if (k.tag == "SOUR" && !cited) {
        cite = citation(record, k);
        cited = true;
      } else if (k.tag != "TYPE") {
        notTaken(record, k, e.tag);
      }
    }
  }

  static bool sameType(const Node& e, const TagChoice& choice) {
    // A caption without a type accepts any TYPE. Otherwise the TYPE must match, ignoring case and
    // surrounding blanks.
    if (choice.type.empty()) return true;
    const Node* type = e.child("TYPE");
    return type != nullptr && common::upperAscii(common::trim(machine::utf8ToCp437(type->value))) ==
                                  common::upperAscii(choice.type);
  }

  // The slot an event goes to: the first free slot whose caption gives its
  // tag (and TYPE), else the first taken one (the event is then a second of
  // its kind); a christening and a baptism stand for each other when no
  // slot takes the one given.  -1 when no slot is for it.
  template <size_t N>
  static int slotOf(const Node& e, const std::array<TagChoice, N>& tags, const std::array<bool, N>& filled) {
    // find returns the first free slot for the tag, else the first filled one, else -1.
    auto find = [&](const std::string& tag) {
      int taken = -1;
      for (size_t i = 0; i < N; ++i) {
        if (tags[i].tag != tag || !sameType(e, tags[i])) continue;
        if (!filled[i]) return static_cast<int>(i);
        if (taken < 0) taken = static_cast<int>(i);
      }
      return taken;
    };
    const int slot = find(e.tag);
    // The fallback is tried only when no slot has the event's own tag. With slots BIRT and BAPM, a
    // CHR goes to the BAPM slot.
    if (slot >= 0 || (e.tag != "CHR" && e.tag != "BAPM")) return slot;
    return find(e.tag == "CHR" ? "BAPM" : "CHR");
  }

  // Note text into the seven lines: each line of the text on a line of its
  // own, a line longer than 78 broken at a blank where there is one.
  void addNote(const Node* record, const Node& at, const std::string& utf8, std::vector<std::string>& lines) {
    // Each paragraph is the text up to a "\n". A trailing "\r" is dropped, and an empty paragraph
    // still fills a line.
    const std::string text = cp437(record, at, utf8);
    size_t pos = 0;
    // pos may equal the size, so an empty text, or one ending in "\n", adds one empty line at the
    // end.
    while (pos <= text.size() && lines.size() < kNoteLines) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string_view para(text.data() + pos, end - pos);
      if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
      do {
        if (lines.size() == kNoteLines) break;
        if (para.size() <= kNoteWidth) {
          lines.emplace_back(para);
          para = {};
          break;
        }
        // The break falls at the last blank at or before column 78. A 100-character paragraph with
        // a blank at 70 gives a 70-character line and a 29-character rest. With no usable blank
        // the cut is hard at 78.
        size_t cut = para.rfind(' ', kNoteWidth);
        if (cut == std::string_view::npos || cut == 0) cut = kNoteWidth;
        lines.emplace_back(common::trimRight(para.substr(0, cut)));
        para.remove_prefix(cut);
        if (!para.empty() && para.front() == ' ') para.remove_prefix(1);
      } while (!para.empty());
      // Text is lost when a paragraph is cut short, or when the seventh line is filled and more
      // text follows it.
      if (!para.empty() || (lines.size() == kNoteLines && end < text.size())) {
        // from is where the untaken text starts: the unused rest of this paragraph, or the next
        // paragraph when this one ended exactly on the seventh line.
        const size_t from = para.empty() ? end + 1 : end - para.size();
        note(record, at, "NOTE: " + std::to_string(text.size() - from) +
                             " characters after the seventh note line not taken: " + excerpt(text.substr(from)));
        return;
      }
      pos = end + 1;
    }
  }

  // The start of a text not taken, on one line, for the log (cp437 in, UTF-8 out).
  static std::string excerpt(std::string_view text) {
    constexpr size_t kShown = 300;
    std::string out;
    // At most 300 bytes are shown, and line breaks become " / " so the excerpt stays on one log
    // line.
    for (char c : text.substr(0, kShown)) {
      if (c == '\r') continue;
      if (c == '\n') out += " / ";
      else out += c;
    }
    return machine::cp437ToUtf8(out) + (text.size() > kShown ? " ..." : "");
  }

  std::string noteText(const Node* record, const Node& at) {
    // An inline NOTE gives its own text. A pointer gives the NOTE record's text and marks that
    // record used, so unusedNotes does not report it.
    if (!isPointer(at.value)) return at.text();
    auto it = noteAt.find(pointerName(at.value));
    if (it == noteAt.end()) {
      note(record, at, "NOTE " + at.value + " points to no note");
      return "";
    }
    notesUsed.insert(it->first);
    return it->second->text();
  }

  uint32_t address(const Node* record, const Node& addr) {
    std::vector<std::string> lines;
    std::string text = addr.text();
    // When the ADDR has no text of its own, its structured parts are joined one per line, in the
    // fixed order ADR1 to CTRY.
    if (common::trim(text).empty()) {
      for (const char* part : {"ADR1", "ADR2", "ADR3", "CITY", "STAE", "POST", "CTRY"})
        if (const Node* k = addr.child(part)) text += (text.empty() ? "" : "\n") + k->value;
    }
    size_t pos = 0;
    // Splitting at "\n" keeps empty lines inside the address; only trailing blank lines are
    // dropped.
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(pos, end - pos));
      pos = end + 1;
    }
    while (!lines.empty() && common::trim(lines.back()).empty()) lines.pop_back();
    if (lines.empty()) return 0;
    // The mail record holds six lines of 40 characters; extra lines are logged, joined by " / ".
    if (lines.size() > 6) {
      std::string rest;
      for (size_t i = 6; i < lines.size(); ++i) rest += (i > 6 ? " / " : "") + lines[i];
      note(record, addr, "ADDR lines after the sixth not taken: " + rest);
      lines.resize(6);
    }
    store::MailRecord& m = st.mail;
    // All six lines are set, so lines left over from the mail record's last use are blanked.
    for (int i = 1; i <= 6; ++i)
      m.set(store::MailRecord::addressLine(i),
            i <= static_cast<int>(lines.size()) ? fitted(record, addr, lines[i - 1], 40, "address line") : "");
    // The number is taken before the insert. A refused insert throws, and importGedcom restores
    // the next numbers.
    const uint32_t n = store::takeNextNumber(st, DataFile::Mail);
    if (n == 0) throw Refused{Outcome::kFull, "No mail record number is left."};
    if (store::insertMail(st, n) != 0) throw Refused{Outcome::kFailed, "The mail file refused an address (status " + std::to_string(st.status) + ")."};
    return n;
  }

  // ------------------------------------------------------------ records

  void insertWithStamp(DataFile f, uint32_t number, const std::string& stamp) {
    // The store stamps each inserted record with st.dateStamp. For this insert only, it is
    // replaced by the record's own stamp, fitted to the same length.
    const std::string today = st.dateStamp;
    if (!stamp.empty()) st.dateStamp = common::fitText(stamp, today.size());
    const int status = f == DataFile::Person ? store::insertPerson(st, number) : store::insertMarriage(st, number);
    // Restored before any throw, so a failed insert never leaves the record's stamp in place.
    st.dateStamp = today;
    if (status == 0) return;
    const std::string what = f == DataFile::Person ? "person" : "marriage";
    if (status == store::status::kDiskFull)
      throw Refused{Outcome::kFailed, "The disk is full: the " + what + " file refused record " + std::to_string(number) + "."};
    throw Refused{Outcome::kFailed, "The " + what + " file refused record " + std::to_string(number) + " (status " +
                                        std::to_string(status) + ")."};
  }

  void person(size_t i) {
    const Node* rec = indis[i];
    PersonRecord r = entry::emptyPersonRecord();
    // A person without SEX is of unknown sex: the screens take "?", not a blank.
    r.set(PersonRecord::sex, "?");
    int names = 0;
    bool cited = false;
    std::array<bool, 5> filled{};
    bool idTaken = false, textTaken = false;
    std::vector<std::string> noteLines;
    std::string stamp;
    uint32_t mailNo = 0;
    // Each child of the INDI is handled once: event slots are tried first, then the named fields,
    // and anything else is logged.
    for (const Node& c : rec->children) {
      const int slot = slotOf(c, personTags, filled);
      // A free slot takes the event. A slot already filled means a second event of that kind,
      // which is logged with its date.
      if (slot >= 0 && !filled[slot]) {
        filled[slot] = true;
        // The date starts from the empty record's value and keeps it when the DATE cannot be
        // stored.
        std::string date = r.get(PersonRecord::eventDate(slot + 1));
        uint32_t placeNo = 0;
        Citation cite;
        event(rec, c, date, placeNo, cite);
        r.set(PersonRecord::eventDate(slot + 1), date);
        r.set(PersonRecord::eventLocation(slot + 1), placeNo);
        r.set(PersonRecord::source(slot + 1), cite.source);
        r.set(PersonRecord::sourceDetail(slot + 1), cite.detail);
        continue;
      }
      if (slot >= 0) {
        note(rec, c, "a second " + c.tag + " not taken" + (c.child("DATE") ? ": DATE " + c.child("DATE")->value : ""));
        continue;
      }
      if (c.tag == "NAME") {
        if (names == 0) {
          const std::string written = cp437(rec, c, c.value);
          // The length is checked both on the stored form and on the words as written, so a cut in
          // either is logged.
          const std::string full = storedName(s, written);
          // Cut is cut, whether the surname or a given name went.
          if (full.size() > 40 || namedLength(written) > 40)
            note(rec, c, "name longer than 40 characters, cut: \"" + c.value + "\"");
          r.set(PersonRecord::name, full);
          // The name pieces pass silently because the NAME value itself already carries the name.
          for (const Node& k : c.children)
            if (k.tag != "GIVN" && k.tag != "SURN" && k.tag != "NSFX" && k.tag != "NPFX" && k.tag != "SPFX" && k.tag != "TYPE")
              notTaken(rec, k, "NAME");
        } else if (names == 1) {
          r.set(PersonRecord::secondName, fitted(rec, c, storedName(s, c.value), 40, "second name line"));
        } else {
          notTaken(rec, c);
        }
        ++names;
      } else if (c.tag == "SEX") {
        const std::string v = common::upperAscii(common::trim(c.value));
        // Message 32 or 33 gives the session's letter for male or female; when that message is
        // blank, "1" or "2" is used instead. Any other SEX value leaves "?".
        r.set(PersonRecord::sex, v == "M" ? common::trim(s.msg(32)) : v == "F" ? common::trim(s.msg(33)) : "?");
        if (common::trim(r.get(PersonRecord::sex)).empty()) r.set(PersonRecord::sex, v == "M" ? "1" : "2");
      } else if (!idTaken && c.tag == idTag.tag && sameType(c, idTag)) {
        idTaken = true;
        std::string id = fitted(rec, c, c.value, 15, "identification number");
        // With right-justification set, the number is padded on the left to 15 characters: "123"
        // gets 12 leading blanks.
        if (s.options.rjust == 1) id = std::string(15 - id.size(), ' ') + id;
        r.set(PersonRecord::idNumber, id);
      } else if (!textTaken && c.tag == textTag.tag && sameType(c, textTag)) {
        textTaken = true;
        r.set(PersonRecord::text25, fitted(rec, c, c.value, 25, c.tag.c_str()));
      } else if (c.tag == "SOUR" && !cited) {
        cited = true;
        const Citation cite = citation(rec, c);
        r.set(PersonRecord::source(6), cite.source);
        r.set(PersonRecord::sourceDetail(6), cite.detail);
      } else if (c.tag == "SOUR") {
        note(rec, c, "a further citation " + c.value + " not taken");
      } else if (c.tag == "NOTE") {
        // Once the seven lines are full, each further NOTE is logged. noteText still marks a NOTE
        // record used, so unusedNotes does not log it a second time.
        if (noteLines.size() == kNoteLines)
          note(rec, c, "NOTE after the seventh note line not taken: " + excerpt(machine::utf8ToCp437(noteText(rec, c))));
        else addNote(rec, c, noteText(rec, c), noteLines);
      } else if ((c.tag == "ADDR" || (c.tag == "RESI" && c.child("ADDR"))) && mailNo == 0) {
        const Node& addr = c.tag == "ADDR" ? c : *c.child("ADDR");
        mailNo = address(rec, addr);
        if (c.tag == "RESI")
          for (const Node& k : c.children)
            if (&k != &addr) notTaken(rec, k, "RESI");
      } else if (c.tag == "CHAN") {
        // The CHAN date becomes the record's stamp, which insertWithStamp applies.
        if (const Node* d = c.child("DATE")) stamp = dateStamp(d->value);
      } else if (c.tag == "FAMC" || c.tag == "FAMS") {
        // worked out with the links
      } else {
        notTaken(rec, c);
      }
    }
    if (names == 0) note(rec, *rec, "person without a NAME");
    // Note lines beyond those filled keep the empty record's values.
    for (size_t k = 0; k < noteLines.size(); ++k) r.set(PersonRecord::noteLine(k + 1), noteLines[k]);
    r.set(PersonRecord::mailAddress, mailNo);
    const Person& p = persons[i];
    // Links use the numbers from number(), so they are right even for records inserted later in
    // this transaction.
    for (size_t k = 0; k < p.marriages.size(); ++k) r.set(PersonRecord::marriage(k + 1), familyNumber[p.marriages[k]]);
    if (p.parents[0] != kNone) r.set(PersonRecord::parentsMarriage, familyNumber[p.parents[0]]);
    if (p.parents[1] != kNone) r.set(PersonRecord::secondParentsMarriage, familyNumber[p.parents[1]]);
    // Relationship codes are written for both parents' slots, blank when none was given.
    r.set(PersonRecord::relationship1, std::string(1, p.relation[0]));
    r.set(PersonRecord::relationship2, std::string(1, p.relation[1]));
    st.person = r;
    insertWithStamp(DataFile::Person, personNumber[i], stamp);
    ++result.persons;
  }

  void family(size_t f) {
    const Node* rec = fams[f];
    MarriageRecord r = entry::emptyMarriageRecord();
    const Family& fam = families[f];
    // An absent partner is stored as 0.
    r.set(MarriageRecord::husband, fam.husband == kNone ? 0 : personNumber[fam.husband]);
    r.set(MarriageRecord::wife, fam.wife == kNone ? 0 : personNumber[fam.wife]);
    // Children go into slots 1 to at most 24, in the order links() left them.
    for (size_t k = 0; k < fam.children.size(); ++k) r.set(MarriageRecord::child(static_cast<int>(k) + 1), personNumber[fam.children[k]]);
    std::array<bool, 2> filled{};
    bool cited = false;
    std::string stamp;
    for (const Node& c : rec->children) {
      const int slot = slotOf(c, marriageTags, filled);
      if (slot >= 0 && !filled[slot]) {
        filled[slot] = true;
        std::string date = r.get(MarriageRecord::eventDate(slot + 1));
        uint32_t placeNo = 0;
        Citation cite;
        event(rec, c, date, placeNo, cite);
        r.set(MarriageRecord::eventDate(slot + 1), date);
        r.set(MarriageRecord::eventLocation(slot + 1), placeNo);
        r.set(MarriageRecord::source(slot + 1), cite.source);
        r.set(MarriageRecord::sourceDetail(slot + 1), cite.detail);
      } else if (slot >= 0) {
        note(rec, c, "a second " + c.tag + " not taken" + (c.child("DATE") ? ": DATE " + c.child("DATE")->value : ""));
      } else if (c.tag == "HUSB" || c.tag == "WIFE" || c.tag == "CHIL") {
        // worked out with the links
      } else if (c.tag == kStatusTag) {
        // Each child of the status line fills one status field; the two codes are upper-cased, and
        // the text is kept as written.
        for (const Node& k : c.children) {
          const std::string v = common::upperAscii(cp437(rec, k, k.value));
          if (k.tag == kStatus1Tag) r.set(MarriageRecord::status1, v);
          else if (k.tag == kStatus2Tag) r.set(MarriageRecord::status2, v);
          else if (k.tag == kStatusTextTag) r.set(MarriageRecord::statusText, cp437(rec, k, k.value));
          else notTaken(rec, k, c.tag);
        }
      } else if (c.tag == "SOUR" && !cited) {
        cited = true;
        const Citation cite = citation(rec, c);
        // The first family-level SOUR goes into source slot 3, after the two event slots.
        r.set(MarriageRecord::source(3), cite.source);
        r.set(MarriageRecord::sourceDetail(3), cite.detail);
      } else if ((c.tag == "_CREA" || c.tag == "CREA") && c.child("DATE")) {
        // A marriage's stamp is its creation date from _CREA or CREA; CHAN is ignored.
        stamp = dateStamp(c.child("DATE")->value);
      } else if (c.tag == "CHAN") {
        // a marriage keeps the day it was added, not the last change
      } else {
        notTaken(rec, c);
      }
    }
    st.marriage = r;
    insertWithStamp(DataFile::Marriage, familyNumber[f], stamp);
    ++result.families;
  }

  // The line whose text becomes the source text: the title, else what
  // comes nearest to it.
  static std::string sourceTextTag(const Node* rec) {
    // The first of TITL, ABBR, TEXT and AUTH that is present decides; sources() then logs the
    // others as not taken.
    for (const char* tag : {"TITL", "ABBR", "TEXT", "AUTH"})
      if (rec->child(tag) != nullptr) return tag;
    return "";
  }
  std::string sourceText(const Node* rec) {
    const std::string tag = sourceTextTag(rec);
    return tag.empty() ? "" : rec->child(tag)->text();
  }

  void sources(bool kept) {
    // Runs first in the transaction because citation() reads sourceNumber.
    sourceNumber.assign(sours.size(), 0);
    for (size_t i = 0; i < sours.size(); ++i) {
      const Node* rec = sours[i];
      const std::string used = sourceTextTag(rec);
      for (const Node& k : rec->children)
        if (k.tag != used) notTaken(rec, k);
      // Without kept numbers, the source is shared by its text. An empty text leaves its number 0,
      // so citations pointing at it keep only their detail.
      if (!kept) {
        sourceNumber[i] = sharedSource(rec, *rec, sourceText(rec));
        if (sourceNumber[i] == 0) note(rec, *rec, "source without text: citations of it keep only their detail");
        continue;
      }
      // With kept numbers, each SOUR is inserted under its own number from keptSource and marked
      // changed with "*".
      st.source.set(store::SourceRecord::text, fitted(rec, *rec, sourceText(rec), store::SourceRecord::text.width, "source text"));
      st.source.set(store::SourceRecord::changedMarker, "*");
      if (store::insertSource(st, keptSource[i]) != 0)
        throw Refused{Outcome::kFailed, "The source file refused record " + std::to_string(keptSource[i]) + " (status " +
                                            std::to_string(st.status) + ")."};
      sourceNumber[i] = keptSource[i];
    }
    // Counts every SOUR record, including those left without a number.
    result.sources = static_cast<uint32_t>(sours.size());
  }

  // Filled by keepsNumbers in importGedcom and read only when the source numbers are kept.
  std::vector<uint32_t> keptSource;

  // Note records no person took (cited by a family or a source, or by
  // nobody): said once each, with their start.
  void unusedNotes() {
    // Only records with an xref can enter notesUsed, so a NOTE record without one is always
    // reported.
    for (const Node* r : noteRecords)
      if (!notesUsed.count(r->xref)) note(r, *r, "NOTE record not taken: " + excerpt(machine::utf8ToCp437(r->text())));
  }
};

}  // namespace

TransferResult importGedcom(session::Session& s, const std::string& dosPath, const Progress& progress) {
  Importer im(s);
  TransferResult& result = im.result;
  result.logPath = detail::logPathOf(dosPath);
  // Writes the log in code page 437 with CRLF line ends. notTaken counts the log's lines,
  // including the closing "import not done" line.
  auto finish = [&](Outcome outcome, std::string detailText) {
    result.outcome = outcome;
    result.detail = std::move(detailText);
    if (outcome != Outcome::kDone) im.log.push_back("import not done: " + result.detail);
    std::string text;
    for (const std::string& line : im.log) text += line + "\r\n";
    result.notTaken = static_cast<uint32_t>(im.log.size());
    // A log that cannot be written turns only a finished import into kCannotWrite; a refused
    // import keeps its own outcome.
    if (!common::writeWholeFile(s.dos(), result.logPath, machine::utf8ToCp437(text)).ok() && outcome == Outcome::kDone) {
      result.outcome = Outcome::kCannotWrite;
      result.detail = "The log " + result.logPath + " could not be written.";
    }
    return result;
  };

  auto file = common::readWholeFile(s.dos(), dosPath);
  // A file that cannot be read returns at once, and no log is written.
  if (!file.ok()) {
    result.outcome = Outcome::kCannotRead;
    result.detail = "The file " + dosPath + " could not be read.";
    return result;
  }
  std::string bytes = std::move(file.value);
  const ReadResult read = readGedcom(bytes);
  // The Document holds its own strings, so the raw bytes are freed before the records are built.
  bytes.clear();
  bytes.shrink_to_fit();
  if (!read.ok) return finish(Outcome::kNotGedcom, read.error);
  im.index(read.document);
  im.links();

  store::RecordStore& st = s.data.store();
  // A copy of every kind's next number, restored when the import is refused so that numbers taken
  // for it are given back.
  const auto savedNumbers = st.nextNumber;
  try {
    // Numbers are given out before the transaction because persons and families link to each other
    // by number.
    if (!im.number(im.indis, 'I', DataFile::Person, im.personNumber))
      throw Refused{Outcome::kFull, "No person number is left for " + std::to_string(im.indis.size()) + " persons."};
    if (!im.number(im.fams, 'F', DataFile::Marriage, im.familyNumber))
      throw Refused{Outcome::kFull, "No marriage number is left for " + std::to_string(im.fams.size()) + " families."};
    // Sources keep their numbers in an empty file; otherwise they are
    // shared by their text as the entry screens share them.
    const bool kept = im.keepsNumbers(im.sours, 'S', DataFile::Source, im.keptSource);

    entry::StoreTransaction t(st);
    if (!t.began()) throw Refused{Outcome::kFailed, "The data files could not begin a transaction (status " + std::to_string(st.status) + ")."};
    try {
      // Sources come first because citations read sourceNumber; persons and families need only the
      // numbers already given out.
      im.sources(kept);
      uint32_t done = 0;
      for (size_t i = 0; i < im.indis.size(); ++i) {
        im.person(i);
        // progress counts persons and families together and is called every 1000 records.
        if (progress && ++done % 1000 == 0) progress(done);
      }
      for (size_t f = 0; f < im.fams.size(); ++f) {
        im.family(f);
        if (progress && ++done % 1000 == 0) progress(done);
      }
    } catch (const Refused&) {
      // The transaction is marked failed before commit closes it, and the Refused goes on to the
      // outer handler.
      t.fail();
      t.commit();
      throw;
    }
    // Unused NOTE records are reported only after every person has marked its own; this step only
    // adds log lines.
    im.unusedNotes();
    if (!t.commit())
      throw Refused{Outcome::kFailed, "The data files could not keep the import (status " + std::to_string(st.status) + ")."};
  } catch (const Refused& r) {
    // The counts are zeroed so that no record of the refused import is reported as taken.
    st.nextNumber = savedNumbers;
    result.persons = result.families = result.sources = result.places = 0;
    return finish(r.outcome, r.detail);
  }
  return finish(Outcome::kDone, "");
}

}  // namespace rw::gedcom
