// The person search.
//
//   shapes of the search code    which half is the wildcard "?"
//   look-ahead                   one record further along the index: is it
//                                a further match, and where does it lie
//   firstMatch                   exact name, identification number, name code
//   nextMatch                    back to the saved position, then look ahead
#include "lookup/person_search.h"

#include "common/text.h"
#include "fieldedit/field_editor.h"

namespace rw::lookup {

using recman::Op;
using store::PersonRecord;
using store::RecordStore;

namespace {

constexpr size_t kTextWidth = 40;
constexpr size_t kHalfWidth = 5;  // each half of the 10-character name code
constexpr size_t kIdWidth = 15;
constexpr int kCodeKey = 1, kNameKey = 2, kIdKey = 3;
constexpr std::string_view kWildcard = "?    ";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal when folded to upper case (a to z only), as the indexes compare.
bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string_view surnameHalf(const std::string& code) { return std::string_view(code).substr(0, kHalfWidth); }
std::string_view givenHalf(const std::string& code) { return std::string_view(code).substr(kHalfWidth, kHalfWidth); }
bool wildSurname(const std::string& code) { return surnameHalf(code) == kWildcard; }
bool wildGiven(const std::string& code) { return givenHalf(code) == kWildcard; }

// How many leading characters of a name a given-name search compares: the
// letters typed for the given name, at least one.
size_t givenLength(const std::string& code) {
  const size_t used = common::trimRight(code).size();
  return used > kHalfWidth + 1 ? used - kHalfWidth : 1;
}

std::string_view field(const RecordStore& s, store::TextField f) { return f.view(s.person.data()); }

enum class LookAhead { kExactName, kIdentification, kCode, kSurname, kGivenName, kOpen };

int indexOf(LookAhead kind) {
  switch (kind) {
    case LookAhead::kExactName:
    case LookAhead::kGivenName:
      return kNameKey;
    case LookAhead::kIdentification:
      return kIdKey;
    default:
      return kCodeKey;
  }
}

// Whether the person in the buffer belongs to the search: the test both
// for the record a wildcard search lands on and for the one after a match.
bool matches(const RecordStore& s, const PersonSearch& p, LookAhead kind) {
  switch (kind) {
    case LookAhead::kExactName:
      return sameFolded(field(s, PersonRecord::name), p.lastMatch);
    case LookAhead::kIdentification:
      return sameFolded(field(s, PersonRecord::idNumber), std::string_view(p.lastMatch).substr(0, kIdWidth));
    case LookAhead::kCode:
      return sameFolded(field(s, PersonRecord::nameCode), p.searchCode);
    case LookAhead::kSurname:
      return sameFolded(field(s, PersonRecord::nameCode).substr(0, kHalfWidth), surnameHalf(p.searchCode));
    case LookAhead::kGivenName: {
      const size_t n = givenLength(p.searchCode);
      return sameFolded(field(s, PersonRecord::name).substr(0, n), givenHalf(p.searchCode).substr(0, n));
    }
    case LookAhead::kOpen:
      break;
  }
  return true;
}

// The person in the buffer is the match; one read further along the index
// tells whether another follows.  A further match leaves its physical
// position for the next call.
FoundFlag lookAhead(RecordStore& s, PersonSearch& p, LookAhead kind) {
  p.found = FoundFlag::kLast;
  p.foundNumber = s.person.get(PersonRecord::number);
  if (kind == LookAhead::kExactName) p.lastMatch = std::string(field(s, PersonRecord::name));
  if (kind == LookAhead::kIdentification)
    p.lastMatch = common::fitText(field(s, PersonRecord::idNumber), kTextWidth);

  const int key = indexOf(kind);
  if (store::searchPersons(s, Op::GetNext, key) != 0 || !matches(s, p, kind)) return p.found;
  p.searchKey = key;
  uint32_t position = 0;
  // Without its position the following match cannot be reached again: the
  // failure is on the screen, and the match found stays the last one
  // rather than leading the next call to some other record.
  if (store::getPersonPosition(s, key, position) != 0) return p.found;
  p.savedPosition = position;
  return p.found = FoundFlag::kMore;
}

// The key buffer of the person file holding `value`, padded with blanks.
void setKey(RecordStore& s, std::string_view value) { s.setKey(store::DataFile::Person, value); }

// A wildcard search starts from nothing: a failed read must not leave the
// previous person's number and name in the buffer.
void blankNumberAndName(RecordStore& s) {
  s.person.fill(PersonRecord::number, ' ');
  s.person.fill(PersonRecord::name, ' ');
}

FoundFlag firstMatch(RecordStore& s, PersonSearch& p, std::string_view typed, int exitKey,
                     const SearchOptions& options) {
  const std::string text = common::fitText(typed, kTextWidth);

  if (exitKey != fieldedit::kExitF8 && options.srch != 0) {
    p.searchCode = common::blanks(2 * kHalfWidth);
    setKey(s, text);
    if (store::searchPersons(s, Op::GetEqual, kNameKey) == 0) return lookAhead(s, p, LookAhead::kExactName);
  }

  if (text[0] == '/' || text[0] == '\\') {
    std::string id = text.substr(1, kIdWidth);
    if (options.rjust == 1) {
      id = common::trimRight(id);
      id = common::blanks(kIdWidth - id.size()) + id;
    }
    setKey(s, id);
    if (store::searchPersons(s, Op::GetEqual, kIdKey) == 0) return lookAhead(s, p, LookAhead::kIdentification);
  }

  // The text, read as a name, gives the name code to search by.
  s.person.set(PersonRecord::name, text);
  p.searchCode = store::nameCode(text, s.nameRules);
  if (text.compare(0, 2, "? ") == 0) {
    p.searchCode.replace(kHalfWidth, kHalfWidth, kWildcard);
    // A lone question mark has no second word for the name-code rule to
    // take as the surname (it looks from the second character on), yet it
    // stands for both halves.
    if (common::trimRight(text) == "?") p.searchCode.replace(0, kHalfWidth, kWildcard);
  }
  p.foundNumber = 0;

  const bool anySurname = wildSurname(p.searchCode), anyGiven = wildGiven(p.searchCode);
  if (!anySurname && !anyGiven) {
    setKey(s, p.searchCode);
    if (store::searchPersons(s, Op::GetEqual, kCodeKey) != 0) return p.found;
    return lookAhead(s, p, LookAhead::kCode);
  }
  blankNumberAndName(s);
  if (anySurname && anyGiven) {
    setKey(s, "");
    if (store::searchPersons(s, Op::GetGreaterOrEqual, kCodeKey) != 0) return p.found;
    return lookAhead(s, p, LookAhead::kOpen);
  }
  const LookAhead kind = anyGiven ? LookAhead::kSurname : LookAhead::kGivenName;
  // The first key at or after the typed half followed by blanks is the
  // first that can begin with it.
  if (anyGiven) {
    setKey(s, surnameHalf(p.searchCode));
  } else {
    setKey(s, givenHalf(p.searchCode));
  }
  if (store::searchPersons(s, Op::GetGreaterOrEqual, indexOf(kind)) != 0 || !matches(s, p, kind)) return p.found;
  return lookAhead(s, p, kind);
}

FoundFlag nextMatch(RecordStore& s, PersonSearch& p) {
  p.foundNumber = 0;
  if (store::getPersonDirect(s, p.savedPosition, p.searchKey) != 0) return p.found;
  LookAhead kind = LookAhead::kCode;
  if (p.searchKey == kNameKey && !wildSurname(p.searchCode)) {
    kind = LookAhead::kExactName;
  } else if (p.searchKey == kIdKey) {
    kind = LookAhead::kIdentification;
  } else if (wildSurname(p.searchCode) && wildGiven(p.searchCode)) {
    kind = LookAhead::kOpen;
  } else if (wildSurname(p.searchCode)) {
    kind = LookAhead::kGivenName;
  } else if (wildGiven(p.searchCode)) {
    kind = LookAhead::kSurname;
  }
  return lookAhead(s, p, kind);
}

}  // namespace

FoundFlag personSearch(RecordStore& s, PersonSearch& search, std::string_view text, SearchMode mode, int exitKey,
                       const SearchOptions& options) {
  search.found = FoundFlag::kNone;
  search.foundNumber = 0;
  if (mode == SearchMode::kNext) return nextMatch(s, search);
  return firstMatch(s, search, text, exitKey, options);
}

}  // namespace rw::lookup
