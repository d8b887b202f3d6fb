// Export: the five data files as one GEDCOM 5.5.1 file in UTF-8.  The
// records are read whole first and written in number order, each field
// under a fixed tag in a fixed order, so the same data always gives the
// same bytes (the header's date aside).
#include <array>
#include <map>
#include <set>

#include "common/text.h"
#include "common/whole_file.h"
#include "machine/cp437.h"
#include "entry/dates.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/gedcom_mapping.h"
#include "gedcom/gedcom_transfer.h"
#include "gedcom/gedcom_transfer_internal.h"
#include "store/records.h"

namespace rw::gedcom {

namespace {

using detail::utf8Of;
using store::DataFile;
using store::MarriageRecord;
using store::PersonRecord;

// Written as the VERS under the header's SOUR.
constexpr const char* kProgramVersion = "5.1";

// Pointer forms of record numbers: person 12 gives "@I12@". person() and family() set the xrefs
// "I12" and "F12" to match.
std::string personRef(uint32_t n) { return "@I" + std::to_string(n) + "@"; }
std::string familyRef(uint32_t n) { return "@F" + std::to_string(n) + "@"; }
std::string sourceRef(uint32_t n) { return "@S" + std::to_string(n) + "@"; }

bool blank(std::string_view t) { return t.find_first_not_of(' ') == std::string_view::npos; }

// The number sets and maps must be filled from all five files before person() or family() runs. A
// pointer, place or address is written only when its number is found there, so links to absent
// records are dropped.
struct Exporter {
  session::Session& s;
  entry::DateRules rules;
  Captions captions;
  std::map<uint32_t, std::string> places;  // location number -> name (UTF-8)
  std::set<uint32_t> sources, families, persons;
  std::map<uint32_t, std::vector<uint8_t>> mail;

  // Adds the choice's tag, plus a TYPE child when the choice names one, and hands back the new
  // node through out so the caller can add below it.
  void tagged(Node& parent, const TagChoice& choice, std::string value, Node*& out) {
    out = &parent.add(choice.tag, std::move(value));
    if (!choice.type.empty()) out->add("TYPE", utf8Of(choice.type));
  }

  // A citation: the source record and the detail as PAGE.  A detail
  // without a source goes out as a citation without a pointer.
  void citation(Node& parent, uint32_t source, std::string_view detail) {
    // A source number of 0, or one not among the source records, gives no pointer. Source 7
    // missing with detail "p. 12" writes a SOUR with an empty value and PAGE "p. 12".
    const bool cited = source != 0 && sources.count(source) != 0;
    if (!cited && blank(detail)) return;
    Node& c = parent.add("SOUR", cited ? sourceRef(source) : "");
    if (!blank(detail)) c.add("PAGE", utf8Of(detail));
  }

  void event(Node& parent, const TagChoice& choice, std::string_view date, uint32_t place, uint32_t source,
             std::string_view detail) {
    const bool hasPlace = place != 0 && places.count(place) != 0;
    const bool hasSource = source != 0 && sources.count(source) != 0;
    // A place number not among the location records counts as no place, so an event with nothing
    // else known is left out entirely.
    if (blank(date) && !hasPlace && !hasSource && blank(detail)) return;
    Node* e = nullptr;
    tagged(parent, choice, "", e);
    if (!blank(date)) e->add("DATE", machine::cp437ToUtf8(gedcomDate(rules, date)));
    if (hasPlace) e->add("PLAC", places[place]);
    citation(*e, source, detail);
  }

  Node person(const PersonRecord& p) {
    Node n;
    n.tag = "INDI";
    n.xref = "I" + std::to_string(p.get(PersonRecord::number));
    n.add("NAME", machine::cp437ToUtf8(gedcomName(s, p.get(PersonRecord::name))));
    if (!blank(p.get(PersonRecord::secondName))) {
      Node& second = n.add("NAME", utf8Of(p.get(PersonRecord::secondName)));
      second.add("TYPE", kSecondNameType);
    }
    // Every person gets a SEX line: a blank field is as unknown as "?".
    const std::string sex = common::trim(p.get(PersonRecord::sex));
    // Message 32 or "1" means male; message 33 or "2" means female, tested only when not male.
    // Anything else, "?" or blank included, gives U.
    const bool male = !sex.empty() && (sex == common::trim(s.msg(32)) || sex == "1");
    const bool female = !sex.empty() && !male && (sex == common::trim(s.msg(33)) || sex == "2");
    n.add("SEX", male ? "M" : female ? "F" : "U");
    for (int e = 1; e <= 5; ++e)
      event(n, personEventTag(captions.personEvents[e - 1]), p.get(PersonRecord::eventDate(e)),
            p.get(PersonRecord::eventLocation(e)), p.get(PersonRecord::source(e)), p.get(PersonRecord::sourceDetail(e)));
    Node* attr = nullptr;
    if (!blank(p.get(PersonRecord::idNumber)))
      tagged(n, attributeTag(captions.idNumber), utf8Of(common::trimLeft(p.get(PersonRecord::idNumber))), attr);
    if (!blank(p.get(PersonRecord::text25))) tagged(n, attributeTag(captions.text25), utf8Of(p.get(PersonRecord::text25)), attr);
    // Citation 6 stands on the INDI itself rather than under an event.
    citation(n, p.get(PersonRecord::source(6)), p.get(PersonRecord::sourceDetail(6)));

    // The note lines as they stand, blank lines between them kept, blank
    // lines at the end dropped.
    std::vector<std::string> lines;
    // The kept lines are joined with line breaks, which the writer turns into CONT lines.
    for (int i = 1; i <= 7; ++i) lines.push_back(utf8Of(p.get(PersonRecord::noteLine(i))));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (!lines.empty()) {
      std::string text;
      for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
      n.add("NOTE", text);
    }

    const uint32_t mailNumber = p.get(PersonRecord::mailAddress);
    // A mail number of 0, or one with no mail record, writes no RESI. The address lines are
    // trimmed and joined the same way as the note lines.
    if (auto m = mail.find(mailNumber); mailNumber != 0 && m != mail.end()) {
      std::vector<std::string> lines6;
      for (int i = 1; i <= 6; ++i) lines6.push_back(utf8Of(store::MailRecord::addressLine(i).get(m->second.data())));
      while (!lines6.empty() && lines6.back().empty()) lines6.pop_back();
      if (!lines6.empty()) {
        std::string text;
        for (size_t i = 0; i < lines6.size(); ++i) text += (i ? "\n" : "") + lines6[i];
        n.add("RESI").add("ADDR", text);
      }
    }

    // The first character of each relationship field goes with its parents' marriage.
    const std::array<std::pair<uint32_t, char>, 2> parents{
        std::pair{p.get(PersonRecord::parentsMarriage), p.get(PersonRecord::relationship1)[0]},
        std::pair{p.get(PersonRecord::secondParentsMarriage), p.get(PersonRecord::relationship2)[0]}};
    for (const auto& [m, code] : parents) {
      if (m == 0 || families.count(m) == 0) continue;
      Node& famc = n.add("FAMC", familyRef(m));
      // A blank code writes a plain FAMC. A code pediOf knows becomes PEDI, and any other is kept
      // as its own character under kRelationTag.
      if (code == ' ') continue;
      const std::string pedi = pediOf(code);
      if (!pedi.empty())
        famc.add("PEDI", pedi);
      else
        famc.add(kRelationTag, std::string(1, code));
    }
    // Each of the eight marriage slots that names an existing family gives one FAMS, in slot
    // order.
    for (int i = 1; i <= 8; ++i) {
      const uint32_t m = p.get(PersonRecord::marriage(i));
      if (m != 0 && families.count(m) != 0) n.add("FAMS", familyRef(m));
    }
    // A stamp that is no date (stampDate gives "") writes no CHAN.
    const std::string changed = stampDate(p.get(PersonRecord::lastChanged));
    if (!changed.empty()) n.add("CHAN").add("DATE", changed);
    return n;
  }

  Node family(const MarriageRecord& m) {
    Node n;
    n.tag = "FAM";
    n.xref = "F" + std::to_string(m.get(MarriageRecord::number));
    const uint32_t husband = m.get(MarriageRecord::husband), wife = m.get(MarriageRecord::wife);
    if (husband != 0 && persons.count(husband)) n.add("HUSB", personRef(husband));
    if (wife != 0 && persons.count(wife)) n.add("WIFE", personRef(wife));
    // Child slots holding 0 or a missing person are skipped; the rest keep their slot order.
    for (int c = 1; c <= 24; ++c) {
      const uint32_t child = m.get(MarriageRecord::child(c));
      if (child != 0 && persons.count(child)) n.add("CHIL", personRef(child));
    }
    for (int e = 1; e <= 2; ++e)
      event(n, marriageEventTag(captions.marriageEvents[e - 1]), m.get(MarriageRecord::eventDate(e)),
            m.get(MarriageRecord::eventLocation(e)), m.get(MarriageRecord::source(e)),
            m.get(MarriageRecord::sourceDetail(e)));
    const std::string s1 = m.get(MarriageRecord::status1), s2 = m.get(MarriageRecord::status2),
                      text = m.get(MarriageRecord::statusText);
    // The status node is written only when one of its three parts holds text.
    if (!blank(s1) || !blank(s2) || !blank(text)) {
      Node& st = n.add(kStatusTag);
      if (!blank(s1)) st.add(kStatus1Tag, utf8Of(s1));
      if (!blank(s2)) st.add(kStatus2Tag, utf8Of(s2));
      if (!blank(text)) st.add(kStatusTextTag, utf8Of(text));
    }
    citation(n, m.get(MarriageRecord::source(3)), m.get(MarriageRecord::sourceDetail(3)));
    const std::string added = stampDate(m.get(MarriageRecord::dateAdded));
    if (!added.empty()) n.add("_CREA").add("DATE", added);
    return n;
  }
};

// SUBM points to the U1 record that exportGedcom adds right after the header. CHAR says UTF-8
// because values are converted to UTF-8 before writing.
Node header(const session::Session& s) {
  Node h;
  h.tag = "HEAD";
  Node& sour = h.add("SOUR", "ROOTWISE");
  sour.add("VERS", kProgramVersion);
  sour.add("NAME", "Rootwise");
  const machine::Date today = s.machine.today();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", today.year, today.month, today.day);
  // Today's date goes through the same stamp form as the records' dates, so a date that stampDate
  // rejects leaves DATE empty.
  h.add("DATE", stampDate(stamp));
  h.add("SUBM", "@U1@");
  Node& gedc = h.add("GEDC");
  gedc.add("VERS", "5.5.1");
  gedc.add("FORM", "LINEAGE-LINKED");
  h.add("CHAR", "UTF-8");
  return h;
}

}  // namespace

TransferResult exportGedcom(session::Session& s, const std::string& dosPath, const Progress& progress) {
  TransferResult result;
  store::RecordStore& st = s.data.store();
  Exporter x{s, entry::dateRules(s), captionsOf(s), {}, {}, {}, {}, {}};

  // Every location, source, mail, marriage and person is indexed before any node is built.
  for (const auto& r : detail::allRecords(st, DataFile::Location))
    x.places[store::kRecordNumber.get(r.data())] = utf8Of(store::LocationRecord::name.get(r.data()));
  const auto sourceRecords = detail::allRecords(st, DataFile::Source);
  for (const auto& r : sourceRecords) x.sources.insert(store::kRecordNumber.get(r.data()));
  for (const auto& r : detail::allRecords(st, DataFile::Mail)) x.mail[store::kRecordNumber.get(r.data())] = r;
  const auto marriageRecords = detail::allRecords(st, DataFile::Marriage);
  for (const auto& r : marriageRecords) x.families.insert(store::kRecordNumber.get(r.data()));
  const auto personRecords = detail::allRecords(st, DataFile::Person);
  for (const auto& r : personRecords) x.persons.insert(store::kRecordNumber.get(r.data()));

  std::vector<Node> records;
  records.reserve(personRecords.size() + marriageRecords.size() + sourceRecords.size() + 3);
  records.push_back(header(s));
  Node subm;
  subm.tag = "SUBM";
  subm.xref = "U1";
  subm.add("NAME", "Rootwise");
  records.push_back(std::move(subm));

  uint32_t done = 0;
  PersonRecord p;
  for (const auto& r : personRecords) {
    // Each record's bytes are copied into one reused record object, so a record read must be no
    // longer than its bytes array.
    std::copy(r.begin(), r.end(), p.bytes.begin());
    records.push_back(x.person(p));
    ++result.persons;
    // done counts persons and families together: 2500 persons and 600 families call progress at
    // 1000, 2000 and 3000.
    if (progress && ++done % 1000 == 0) progress(done);
  }
  MarriageRecord m;
  for (const auto& r : marriageRecords) {
    std::copy(r.begin(), r.end(), m.bytes.begin());
    records.push_back(x.family(m));
    ++result.families;
    if (progress && ++done % 1000 == 0) progress(done);
  }
  for (const auto& r : sourceRecords) {
    Node n;
    n.tag = "SOUR";
    n.xref = "S" + std::to_string(store::kRecordNumber.get(r.data()));
    n.add("TITL", utf8Of(store::SourceRecord::text.get(r.data())));
    records.push_back(std::move(n));
    ++result.sources;
  }
  result.places = static_cast<uint32_t>(x.places.size());

  // writeGedcom appends the 0 TRLR line, since no record built here is a trailer.
  const std::string bytes = writeGedcom(records);
  // The counts stay set when the write fails; only outcome and detail mark the failure.
  if (!common::writeWholeFile(s.dos(), dosPath, bytes).ok()) {
    result.outcome = Outcome::kCannotWrite;
    result.detail = "The file " + dosPath + " could not be written.";
  }
  return result;
}

}  // namespace rw::gedcom
