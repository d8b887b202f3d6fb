// Large GEDCOM files for the transfer's benchmark: the persons, families,
// note lines and places of generated version 4 data sets (the largest one
// the format holds, topped up from a second, smaller tree) written as one
// GEDCOM 5.5.1 file in UTF-8 with our own cross-reference names, so that an
// import into an empty data set keeps the numbers.  Placeholder persons of
// the version 4 sets ("*UNKNOWN") are left out, and so are the links to
// them.  The same spec always gives the same bytes.
//
//   gedgen::File f = gedgen::generate({.seed = 1, .persons = 50000});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../v4gen/v4_generator.h"
#include "common/text.h"
#include "convert/v4_files.h"

namespace rw::gedgen {

// Input of generate: `seed` is passed to the version 4 generator for the first tree, and the
// second tree uses seed + 1; `persons` is both the size asked of the first tree and the exact
// number of INDI records wanted.
struct Spec {
  uint32_t seed = 1;
  uint32_t persons = 50000;
};

// The GEDCOM text and how many INDI and FAM records it holds.
struct File {
  std::string text;
  uint32_t persons = 0, families = 0;
};

namespace detail {

using convert::V4Family;
using convert::V4NoteLine;
using convert::V4Person;
using convert::V4Place;

// Records are numbered from 1, so record n starts at (n - 1) * recordLength; with a length of 100,
// record 3 starts at byte 200. Number 0, or a record that runs past the end of the file, gives an
// empty string, which callers read as an absent field.
inline std::string field(const std::string& file, size_t recordLength, uint32_t n, const store::TextField& f) {
  const size_t at = (n - 1) * recordLength;
  if (n == 0 || at + recordLength > file.size()) return "";
  return common::trim(std::string_view(file).substr(at + f.offset, f.width));
}
// Same addressing as field; number 0 or a record past the end gives 0, which callers read as no
// link.
inline uint32_t pointer(const std::string& file, size_t recordLength, uint32_t n, const convert::PointerField& f) {
  const size_t at = (n - 1) * recordLength;
  if (n == 0 || at + recordLength > file.size()) return 0;
  return f.get(reinterpret_cast<const uint8_t*>(file.data() + at)).value;
}

// Upper-cases the stored date text and changes nothing else.
inline std::string gedcomDateOf(std::string d) {
  for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return d;
}

// One version 4 set's persons and families appended to `out`, person n as
// @I(n + offset)@ and family m as @F(m + familyOffset)@; at most `limit`
// persons (and the families whose partners and children are among them).
inline void append(const v4gen::DataSet& set, uint32_t offset, uint32_t familyOffset, uint32_t limit, File& out) {
  // A partial record at the end of the file is not counted.
  const uint32_t count = static_cast<uint32_t>(set.famlfile.size() / V4Person::kLength);
  const uint32_t familyCount = static_cast<uint32_t>(set.marrfile.size() / V4Family::kLength);
  // Slot 0 is never set, because 0 means no link.
  std::vector<bool> taken(count + 1, false);
  uint32_t kept = 0;
  for (uint32_t p = 1; p <= count && kept < limit; ++p) {
    const std::string name = field(set.famlfile, V4Person::kLength, p, V4Person::name);
    // Blank names and placeholder names starting with '*' are not kept and do not count toward
    // `limit`.
    if (name.empty() || name[0] == '*') continue;
    taken[p] = true;
    ++kept;
  }
  // A person link is kept only if it points at a taken person; family() checks only that m lies
  // within the marriage file.
  auto person = [&](uint32_t p) { return p != 0 && p <= count && taken[p]; };
  auto family = [&](uint32_t m) { return m != 0 && m <= familyCount; };
  std::string& t = out.text;
  for (uint32_t p = 1; p <= count; ++p) {
    if (!taken[p]) continue;
    const std::string& f = set.famlfile;
    const size_t L = V4Person::kLength;
    t += "0 @I" + std::to_string(p + offset) + "@ INDI\n";
    std::string name = field(f, L, p, V4Person::name);
    // A bracketed surname wins: "John [Smith] Jr." gives Smith. Otherwise the last word is used,
    // and "Jr." gives no surname.
    const std::string surname = [&] {
      const size_t a = name.find('['), b = name.find(']');
      if (a != std::string::npos && b != std::string::npos && b > a) return name.substr(a + 1, b - a - 1);
      const size_t last = name.rfind(' ');
      std::string w = last == std::string::npos ? name : name.substr(last + 1);
      return w == "Jr." ? std::string() : w;
    }();
    // GEDCOM marks the surname with slashes. "[Smith]" (length + 2) becomes "/Smith/", and "John
    // Smith" becomes "John /Smith/" through rfind.
    if (!surname.empty()) {
      const size_t at = name.find('[') != std::string::npos ? name.find('[') : name.rfind(surname);
      const size_t len = name.find('[') != std::string::npos ? surname.size() + 2 : surname.size();
      name.replace(at, len, "/" + surname + "/");
    }
    t += "1 NAME " + name + "\n";
    // Any value other than "F", including blank, is written as M.
    t += std::string("1 SEX ") + (field(f, L, p, V4Person::sex) == "F" ? "F" : "M") + "\n";
    static const char* const kEvents[5] = {"BIRT", "BAPM", "DEAT", "BURI", "EVEN"};
    for (size_t e = 1; e <= 5; ++e) {
      const std::string date = field(f, L, p, V4Person::date(e));
      const uint32_t placeNo = pointer(f, L, p, V4Person::place(e));
      const std::string place = field(set.locatefl, V4Place::kLength, placeNo, V4Place::name);
      // An event with neither a date nor a place is left out; place number 0 yields an empty
      // place.
      if (date.empty() && place.empty()) continue;
      t += std::string("1 ") + kEvents[e - 1] + "\n";
      // The fifth event slot has no specific tag, so it becomes EVEN with a TYPE line.
      if (e == 5) t += "2 TYPE Other\n";
      if (!date.empty()) t += "2 DATE " + gedcomDateOf(date) + "\n";
      if (!place.empty()) t += "2 PLAC " + place + "\n";
    }
    if (auto id = field(f, L, p, V4Person::idNumber); !id.empty()) t += "1 REFN " + id + "\n";
    if (auto occ = field(f, L, p, V4Person::text25); !occ.empty()) t += "1 OCCU " + occ + "\n";
    std::string note;
    // Each nonzero pointer names a line in the note file. The first line opens the NOTE, and the
    // rest continue it as CONT lines.
    for (size_t l = 1; l <= V4Person::noteLine.count; ++l) {
      const uint32_t n = pointer(f, L, p, V4Person::noteLine(l));
      if (n == 0) continue;
      note += (note.empty() ? "1 NOTE " : "2 CONT ") + field(set.messfile, V4NoteLine::kLength, n, V4NoteLine::text) + "\n";
    }
    t += note;
    if (const uint32_t m = pointer(f, L, p, V4Person::parentsMarriage); family(m))
      t += "1 FAMC @F" + std::to_string(m + familyOffset) + "@\n";
    for (size_t k = 1; k <= V4Person::marriage.count; ++k)
      if (const uint32_t m = pointer(f, L, p, V4Person::marriage(k)); family(m))
        t += "1 FAMS @F" + std::to_string(m + familyOffset) + "@\n";
    ++out.persons;
  }
  for (uint32_t m = 1; m <= familyCount; ++m) {
    const std::string& f = set.marrfile;
    const size_t L = V4Family::kLength;
    // A family is written when its husband, its wife or any of its children was kept; links to
    // persons who were not kept are dropped.
    bool anyone = person(pointer(f, L, m, V4Family::husband)) || person(pointer(f, L, m, V4Family::wife));
    for (size_t k = 1; k <= V4Family::child.count; ++k) anyone = anyone || person(pointer(f, L, m, V4Family::child(k)));
    if (!anyone) continue;
    t += "0 @F" + std::to_string(m + familyOffset) + "@ FAM\n";
    if (const uint32_t h = pointer(f, L, m, V4Family::husband); person(h)) t += "1 HUSB @I" + std::to_string(h + offset) + "@\n";
    if (const uint32_t w = pointer(f, L, m, V4Family::wife); person(w)) t += "1 WIFE @I" + std::to_string(w + offset) + "@\n";
    for (size_t k = 1; k <= V4Family::child.count; ++k)
      if (const uint32_t c = pointer(f, L, m, V4Family::child(k)); person(c)) t += "1 CHIL @I" + std::to_string(c + offset) + "@\n";
    // Event 1 is the marriage and event 2 the divorce.
    for (size_t e = 1; e <= 2; ++e) {
      const std::string date = field(f, L, m, V4Family::date(e));
      const std::string place = field(set.locatefl, V4Place::kLength, pointer(f, L, m, V4Family::place(e)), V4Place::name);
      if (date.empty() && place.empty()) continue;
      t += e == 1 ? "1 MARR\n" : "1 DIV\n";
      if (!date.empty()) t += "2 DATE " + gedcomDateOf(date) + "\n";
      if (!place.empty()) t += "2 PLAC " + place + "\n";
    }
    ++out.families;
  }
}

}  // namespace detail

inline File generate(const Spec& spec) {
  File out;
  out.text = "0 HEAD\n1 SOUR GEDGEN\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
  // The first tree is capped at the largest record number the version 4 format allows.
  const uint32_t first = std::min(spec.persons, convert::kLargestV4Record);
  const v4gen::DataSet big = v4gen::generate({.seed = spec.seed, .persons = first});
  // Offsets of 0 keep the first tree's record numbers as the cross-reference numbers.
  detail::append(big, 0, 0, spec.persons, out);
  // Topped up from a second tree of its own (the first holds no more).
  uint32_t size = spec.persons - out.persons;
  // Runs only when the first tree gave fewer persons than asked, either because of the cap or
  // because placeholders were skipped.
  while (out.persons < spec.persons) {
    // Asks for the shortfall plus 10% plus 20, so a shortfall of 1000 requests 1120, which leaves
    // room for skipped placeholders.
    const v4gen::DataSet more = v4gen::generate({.seed = spec.seed + 1, .persons = size + size / 10 + 20});
    File extra;
    // Persons are numbered on from `first`, and families on from the first tree's family count, so
    // the two trees' identifiers follow on from each other.
    detail::append(more, first, static_cast<uint32_t>(big.marrfile.size() / convert::V4Family::kLength),
                   spec.persons - out.persons, extra);
    // When the tree is still too small, its output is discarded and the size grows by half plus 20
    // (1000 becomes 1520). The output depends only on the spec, so the same spec gives the same
    // bytes.
    if (out.persons + extra.persons < spec.persons) { size += size / 2 + 20; continue; }
    out.text += extra.text;
    out.persons += extra.persons;
    out.families += extra.families;
  }
  // TRLR closes the file after the HEAD and all records.
  out.text += "0 TRLR\n";
  return out;
}

}  // namespace rw::gedgen
