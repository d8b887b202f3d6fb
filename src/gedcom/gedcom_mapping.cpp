/*
 * Converts between the program's stored person data and GEDCOM values: caption text to GEDCOM
 * event and attribute tags, relationship codes to and from PEDI words, and stored names to and
 * from the slash-delimited GEDCOM NAME form. The lookup tables are function-local statics built on
 * first use and only read after that. gedcomName and storedName are inverses: one decides from the
 * session's surname markers or extractSurname which words get the slashes, and the other re-adds
 * markers only when extractSurname would not find the same surname unaided.
 */
#include "gedcom/gedcom_mapping.h"

#include <utility>
#include <vector>

#include "common/surname.h"
#include "common/text.h"
#include "store/name_code.h"

namespace rw::gedcom {

namespace {

using WordTags = std::vector<std::pair<const char*, const char*>>;

// Caption words (upper case, as the whole caption or its first word) and
// the tag they mean.
const WordTags& personEventWords() {
  static const WordTags v{{"BORN", "BIRT"},         {"BIRTH", "BIRT"},        {"BAPTIZED", "BAPM"},
                          {"BAPTISED", "BAPM"},     {"BAPTISM", "BAPM"},      {"CHRISTENED", "CHR"},
                          {"CHRISTENING", "CHR"},   {"DIED", "DEAT"},         {"DEATH", "DEAT"},
                          {"BURIED", "BURI"},       {"BURIAL", "BURI"},       {"CREMATED", "CREM"},
                          {"CREMATION", "CREM"},    {"CONFIRMED", "CONF"},    {"CONFIRMATION", "CONF"},
                          {"EMIGRATED", "EMIG"},    {"EMIGRATION", "EMIG"},   {"IMMIGRATED", "IMMI"},
                          {"IMMIGRATION", "IMMI"},  {"NATURALIZED", "NATU"},  {"NATURALIZATION", "NATU"},
                          {"GRADUATED", "GRAD"},    {"GRADUATION", "GRAD"},   {"RETIRED", "RETI"},
                          {"RETIREMENT", "RETI"},   {"CENSUS", "CENS"},       {"PROBATE", "PROB"},
                          {"WILL", "WILL"},         {"ADOPTED", "ADOP"},      {"ADOPTION", "ADOP"}};
  return v;
}
const WordTags& marriageEventWords() {
  static const WordTags v{{"MARRIED", "MARR"},  {"MARRIAGE", "MARR"},   {"DIVORCED", "DIV"},
                          {"DIVORCE", "DIV"},   {"ENGAGED", "ENGA"},    {"ENGAGEMENT", "ENGA"},
                          {"ANNULLED", "ANUL"}, {"ANNULMENT", "ANUL"},  {"BANNS", "MARB"},
                          {"LICENSE", "MARL"},  {"LICENCE", "MARL"},    {"SETTLEMENT", "MARS"}};
  return v;
}
const WordTags& attributeWords() {
  static const WordTags v{{"OCCUPATION", "OCCU"}, {"PROFESSION", "OCCU"}, {"JOB", "OCCU"},
                          {"OCCU", "OCCU"},       {"RELIGION", "RELI"},   {"TITLE", "TITL"},
                          {"EDUCATION", "EDUC"},  {"NATIONALITY", "NATI"}, {"CASTE", "CAST"},
                          {"ID", "REFN"},         {"REF", "REFN"},        {"REFN", "REFN"},
                          {"REFERENCE", "REFN"},  {"ID NUMBER", "REFN"},  {"ID NO", "REFN"},
                          {"ID NO.", "REFN"},     {"REF NUMBER", "REFN"}, {"REF NO", "REFN"},
                          {"REF NO.", "REFN"},    {"REFERENCE NUMBER", "REFN"}};
  return v;
}

// Matching is exact on the whole trimmed, ASCII-upper-cased caption, so " born " finds BIRT but
// "Born in" finds nothing; the first table entry that matches wins.
std::optional<std::string> lookUp(const WordTags& words, std::string_view caption) {
  const std::string up = common::upperAscii(common::trim(caption));
  for (const auto& [word, tag] : words)
    if (up == word) return std::string(tag);
  return std::nullopt;
}

// A caption with no table word becomes a generic EVEN whose type is the trimmed caption, e.g.
// "Voyage" gives {"EVEN","Voyage"}; a blank caption gets the type "Other" so the type is never
// empty.
TagChoice eventTag(const WordTags& words, std::string_view caption) {
  if (auto tag = lookUp(words, caption)) return {*tag, ""};
  const std::string type = common::trim(caption);
  return {"EVEN", type.empty() ? "Other" : type};
}

// Empty parts are skipped, so no doubled or edge spaces appear when a given name or suffix is
// missing, e.g. {"", "/Lee/", "Jr"} gives "/Lee/ Jr".
std::string joinWords(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ' ';
    out += p;
  }
  return out;
}

}  // namespace

// Each caption is trimmed so that later tag lookups and type text carry no padding.
Captions captionsOf(const session::Session& s) {
  const auto& c = s.options.captions;
  Captions out;
  out.personEvents = {common::trim(s.msg(27)), common::trim(c[common::kOthr1]), common::trim(s.msg(28)),
                      common::trim(c[common::kOthr2]), common::trim(c[common::kOthr3])};
  out.marriageEvents = {common::trim(s.msg(26)), common::trim(c[common::kOthrM])};
  out.idNumber = common::trim(c[common::kOthr4]);
  out.text25 = common::trim(c[common::kOthr5]);
  return out;
}

TagChoice personEventTag(std::string_view caption) { return eventTag(personEventWords(), caption); }
TagChoice marriageEventTag(std::string_view caption) { return eventTag(marriageEventWords(), caption); }

// Unmatched attribute captions fall back to IDNO with the trimmed caption as type, or "Other" when
// blank, in the same way events fall back to EVEN.
TagChoice attributeTag(std::string_view caption) {
  if (auto tag = lookUp(attributeWords(), caption)) return {*tag, ""};
  const std::string type = common::trim(caption);
  return {"IDNO", type.empty() ? "Other" : type};
}

// The nine codes name these father/mother pairs: birth, adopted,
// adopted/birth, birth/adopted, step/birth, birth/step, step, foster,
// unknown.  Only the pairs that agree have a PEDI word.
std::string pediOf(char code) {
  // Codes other than these three have no PEDI word and give an empty string, so the caller can
  // omit the PEDI line.
  switch (code) {
    case '0': return "birth";
    case '1': return "adopted";
    case '7': return "foster";
    default: return "";
  }
}

// Any other or blank word maps to ' ', so an unknown PEDI value is not read as a birth link.
char codeOfPedi(std::string_view pedi) {
  const std::string up = common::upperAscii(common::trim(pedi));
  if (up == "BIRTH") return '0';
  if (up == "ADOPTED") return '1';
  if (up == "FOSTER") return '7';
  return ' ';
}

std::string gedcomName(const session::Session& s, std::string_view name) {
  // The name is first fitted to the stored field width so that marker positions and surname
  // extraction see the same text that storage holds.
  const std::string full = common::fitText(name, common::kSurnameNameWidth);
  const std::string n = common::trim(full);
  if (n.empty()) return "";
  const store::SurnameMarkers markers{s.options.last1, s.options.last2};
  if (auto m = store::findMarkedSurname(full, markers)) {
    // The substr arithmetic treats open and close as the indices just past each one-character
    // marker, so the markers themselves are dropped from all three pieces.
    const std::string given = common::trim(full.substr(0, m->open - 1));
    const std::string surname = common::trim(full.substr(m->open, m->close - m->open - 1));
    const std::string rest = common::trim(full.substr(m->close));
    return joinWords({given, "/" + surname + "/", rest});
  }
  const std::string surname = common::trim(common::extractSurname(full, s.options.last1, s.options.last2, s.msg));
  // A one-word name that is all surname becomes "/Smith/"; a multi-word name equal to its surname
  // is left without slashes.
  if (surname == n) return n.find(' ') == std::string::npos ? "/" + n + "/" : n;
  // The last occurrence is used, so in "John Smith Jr" with surname "Smith" the result is "John
  // /Smith/ Jr".
  const size_t at = n.rfind(surname);
  if (surname.empty() || at == std::string::npos) return n;
  return joinWords({common::trim(n.substr(0, at)), "/" + surname + "/", common::trim(n.substr(at + surname.size()))});
}

std::string storedName(const session::Session& s, std::string_view gedcom) {
  std::string g(gedcom);
  const size_t a = g.find('/');
  const size_t b = a == std::string::npos ? std::string::npos : g.find('/', a + 1);
  auto squeeze = [](std::string t) {
    std::string out;
    for (char c : t) {
      if (c == '/') c = ' ';
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    return common::trimRight(out);
  };
  // With fewer than two slashes there is no surname field, and the whole text is only cleaned of
  // slashes and extra spaces.
  if (b == std::string::npos) return squeeze(g);
  const std::string given = squeeze(g.substr(0, a));
  const std::string surname = squeeze(g.substr(a + 1, b - a - 1));
  const std::string rest = squeeze(g.substr(b + 1));
  const std::string natural = joinWords({given, surname, rest});
  // With no surname there is nothing to mark, so the natural order is stored.
  if (surname.empty()) return natural;
  const std::string found = common::trim(
      common::extractSurname(common::fitText(natural, common::kSurnameNameWidth), s.options.last1, s.options.last2, s.msg));
  // If surname extraction on the plain name already finds this surname, markers are not needed and
  // the name is stored unmarked.
  if (found == surname) return natural;
  // Marked; when that is too long for the field, given names go (from the
  // last) before the surname is cut.
  const std::string marked = s.options.last1 + surname + s.options.last2;
  std::string first = given;
  // Given names are dropped one word at a time from the end, e.g. "Anna Maria" then "Anna", until
  // the marked name fits the width or no given names are left.
  while (joinWords({first, marked, rest}).size() > common::kSurnameNameWidth && !first.empty()) {
    const size_t blank = first.rfind(' ');
    first = blank == std::string::npos ? "" : first.substr(0, blank);
  }
  // If the given names ran out and the full-given form is still too long, only the marked surname
  // and suffix are kept.
  return joinWords({first.empty() ? given : first, marked, rest}).size() > common::kSurnameNameWidth && first.empty()
             ? joinWords({marked, rest})
             : joinWords({first, marked, rest});
}

}  // namespace rw::gedcom
