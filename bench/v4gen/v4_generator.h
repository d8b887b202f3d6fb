// Version 4 data sets made to order, for the converter's tests and its
// benchmark: all seven files (persons, families, note lines, places, alt
// keys, custom reports, options) from a seed and a number of persons, with
// the shapes real data sets have: couples and their children, persons in
// several marriages, note lines (some naming text files with "$$"), places
// shared by many dates and typed in different letter cases, check fields,
// and unused "*UNKNOWN" placeholder records, some of them cited as a
// husband or wife.  The same seed and size always give the same bytes.
//
//   v4gen::DataSet set = v4gen::generate({.seed = 7, .persons = 2000});
//   v4gen::write(set, folder);
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/options.h"
#include "convert/v4_files.h"

namespace rw::v4gen {

struct Spec {
  uint32_t seed = 1;
  // generate clamps this to 1..kLargestV4Record, so 0 still gives one person.
  uint32_t persons = 1000;  // 1 .. 49283
};

struct DataSet {
  // Each string holds the full bytes of one file, its fixed-length records one after another.
  std::string famlfile, marrfile, messfile, locatefl, altkeys, reports, foptions;
  // What went in, for checks.
  uint32_t persons = 0, families = 0, noteLines = 0, places = 0, placeholders = 0;
};

namespace detail {

using store::TextField;
using convert::V4AltKey;
using convert::V4Family;
using convert::V4NoteLine;
using convert::V4Person;
using convert::V4Place;

inline const std::vector<std::string>& maleNames() {
  static const std::vector<std::string> v{"John", "William", "James", "George", "Thomas", "Henry", "Charles",
                                          "Joseph", "Samuel", "David", "Peter", "Robert", "Edward", "Jo"};
  return v;
}
inline const std::vector<std::string>& femaleNames() {
  static const std::vector<std::string> v{"Mary", "Elizabeth", "Sarah", "Anna", "Margaret", "Alice", "Emma",
                                          "Catherine", "Jane", "Susan", "Ruth", "Martha", "Eva", "Lee"};
  return v;
}
inline const std::vector<std::string>& surnames() {
  static const std::vector<std::string> v{"Smith", "Jones", "Miller", "Brown", "Taylor", "Wilson", "Johnson",
                                          "Davies", "Evans", "Roberts", "Walker", "Wright", "Robinson", "Hughes",
                                          "Green", "Hall", "Wood", "Harris", "Lewis", "Martin", "Jackson",
                                          "van Dyke", "de la Cruz", "O'Neil", "Schmidt", "Muller", "Lee"};
  return v;
}
inline const std::vector<std::string>& towns() {
  static const std::vector<std::string> v{"Boston", "Salem", "Concord", "Springfield", "Hartford", "Albany",
                                          "York", "Dover", "Bristol", "Plymouth", "Lancaster", "Chester",
                                          "Richmond", "Kingston", "Newport", "Portland", "Bedford", "Lincoln"};
  return v;
}
inline const std::vector<std::string>& regions() {
  static const std::vector<std::string> v{"Massachusetts", "Connecticut", "New York", "Maine", "Vermont",
                                          "Kent", "Devon", "Yorkshire", "Ohio", "Virginia", "Ontario"};
  return v;
}

// Every draw advances the one generator, so the order of draws in generate fixes the output:
// adding, removing or moving a draw changes every byte after it for a given seed.
class Rng {
 public:
  explicit Rng(uint32_t seed) : g_(seed) {}
  // Reduces by modulo; n = 0 gives 0 instead of dividing by zero.
  uint32_t below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(g_() % n); }
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[below(static_cast<uint32_t>(v.size()))]; }

 private:
  std::mt19937 g_;
};

inline void put(std::string& rec, const TextField& f, std::string_view text) {
  f.set(reinterpret_cast<uint8_t*>(rec.data()), text);
}
inline void put(std::string& rec, const convert::PointerField& f, uint32_t n) {
  f.set(reinterpret_cast<uint8_t*>(rec.data()), n);
}

// Right-aligned in five characters: 42 becomes "   42"; numbers over five digits keep their first
// five.
inline std::string recordStart(uint32_t n) {
  std::string s = std::to_string(n);
  return std::string(5 - std::min<size_t>(5, s.size()), ' ') + s.substr(0, 5);
}

// Days stop at 28, so every month gives a valid date, such as "7 Mar 1901".
inline std::string date(Rng& rng, int year) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::to_string(1 + rng.below(28)) + " " + months[rng.below(12)] + " " + std::to_string(year);
}

inline std::string placeName(Rng& rng) {
  std::string name = rng.pick(towns()) + ", " + rng.pick(regions());
  // The same place typed again in other letter cases.
  switch (rng.below(10)) {
    case 0:
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      break;
    case 1:
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      break;
    default:
      break;
  }
  return name;
}

// parents and marriages hold family numbers; 0 means no parents' family.
struct Person {
  bool male = true;
  std::string given, surname;
  int born = 1800;
  uint32_t parents = 0;
  std::vector<uint32_t> marriages;
};

}  // namespace detail

inline DataSet generate(const Spec& spec) {
  using namespace detail;
  // The seed is mixed by a fixed multiply and add in unsigned 32-bit arithmetic, which wraps.
  Rng rng(spec.seed * 2654435761u + 12345u);
  const uint32_t n = std::clamp<uint32_t>(spec.persons, 1, convert::kLargestV4Record);
  DataSet set;
  set.persons = n;

  // Who is who: founders first, then each family's children after them.
  std::vector<Person> people(n + 1);
  std::vector<uint32_t> singleMen, singleWomen;
  // A tenth of the persons, at least 2 and at most n: 2000 gives 200, 5 gives 2, 1 gives 1.
  const uint32_t founders = std::min<uint32_t>(n, std::max<uint32_t>(2, n / 10));
  for (uint32_t p = 1; p <= founders; ++p) {
    Person& x = people[p];
    // Odd founders are men and even founders women, so both pools start filled once there are two.
    x.male = p % 2 == 1;
    x.given = rng.pick(x.male ? maleNames() : femaleNames());
    x.surname = rng.pick(surnames());
    x.born = 1750 + static_cast<int>(rng.below(40));
    (x.male ? singleMen : singleWomen).push_back(p);
  }
  struct Family {
    uint32_t husband = 0, wife = 0;
    int year = 1800;
    std::vector<uint32_t> children;
  };
  // Family 0 is a blank slot, so family numbers start at 1 and 0 can mean none.
  std::vector<Family> families(1);
  uint32_t next = founders + 1;
  // Removes a random member by moving the last one into its place; an empty pool gives 0.
  auto takeSpouse = [&](std::vector<uint32_t>& pool) -> uint32_t {
    if (pool.empty()) return 0;
    const uint32_t at = rng.below(static_cast<uint32_t>(pool.size()));
    const uint32_t p = pool[at];
    pool[at] = pool.back();
    pool.pop_back();
    return p;
  };
  // Runs until every person is placed or the family count reaches the record limit.
  while (next <= n && families.size() <= convert::kLargestV4Record) {
    Family f;
    f.husband = takeSpouse(singleMen);
    f.wife = takeSpouse(singleWomen);
    // Neither pool has anyone: the next person joins a pool unmarried, and no family is made.
    if (f.husband == 0 && f.wife == 0) {
      // Nobody left to marry: the next person starts a new line.
      Person& x = people[next];
      x.male = rng.chance(50);
      x.given = rng.pick(x.male ? maleNames() : femaleNames());
      x.surname = rng.pick(surnames());
      x.born = 1780 + static_cast<int>(rng.below(60));
      (x.male ? singleMen : singleWomen).push_back(next);
      ++next;
      continue;
    }
    const uint32_t r = static_cast<uint32_t>(families.size());
    int year = 1800;
    for (uint32_t s : {f.husband, f.wife}) {
      if (s == 0) continue;
      Person& x = people[s];
      // At most eight marriages are recorded on a person, though later families still name them as
      // a spouse.
      if (x.marriages.size() < 8) x.marriages.push_back(r);
      // The year is the latest of 1800 and each spouse's birth plus 20 to 29.
      year = std::max(year, x.born + 20 + static_cast<int>(rng.below(10)));
      // Some marry again.
      if (rng.chance(8)) (x.male ? singleMen : singleWomen).push_back(s);
    }
    f.year = year;
    uint32_t kids = rng.below(6);
    // Usually 0 to 5 children; 3 in 100 families have 10 to 24.
    if (rng.chance(3)) kids = 10 + rng.below(15);  // a few very large families
    for (uint32_t k = 0; k < kids && next <= n; ++k, ++next) {
      Person& x = people[next];
      x.male = rng.chance(50);
      x.given = rng.pick(x.male ? maleNames() : femaleNames());
      x.surname = f.husband ? people[f.husband].surname : people[f.wife].surname;
      // Children are two years apart, the first born the year after the marriage.
      x.born = year + 1 + static_cast<int>(k) * 2;
      x.parents = r;
      f.children.push_back(next);
      if (rng.chance(75)) (x.male ? singleMen : singleWomen).push_back(next);
    }
    families.push_back(std::move(f));
  }
  // Persons never reached (the family limit) stand alone.
  for (; next <= n; ++next) {
    Person& x = people[next];
    x.male = rng.chance(50);
    x.given = rng.pick(x.male ? maleNames() : femaleNames());
    x.surname = rng.pick(surnames());
  }
  // Minus the blank slot 0.
  set.families = static_cast<uint32_t>(families.size() - 1);

  // Unused placeholders: persons without parents, some cited as spouses.
  std::vector<bool> placeholder(n + 1, false);
  for (uint32_t p = 1; p <= n; ++p) {
    // Only persons without parents can become placeholders, about 15 in 100 of them.
    if (people[p].parents == 0 && rng.chance(15)) {
      placeholder[p] = true;
      ++set.placeholders;
    }
  }
  // Every set of some size has one, cited as a wife when she married.
  if (set.placeholders == 0 && n >= 10) {
    // Person 2 is always a founder here (n / 10 >= 1 gives at least two) and a woman, so if she
    // married she is cited as a wife.
    placeholder[2] = true;
    ++set.placeholders;
  }

  // Places and check fields: one LOCATEFL record per date that has either,
  // as long as pointers can name them.
  std::vector<std::string> placeRecords;
  auto place = [&](bool dated) -> uint32_t {
    // Gives 0 for an undated event, once pointers are used up, or 55 times in 100; otherwise a new
    // record is numbered after the last.
    if (!dated || placeRecords.size() >= convert::kLargestV4Record || !rng.chance(45)) return 0;
    std::string rec(V4Place::kLength, ' ');
    const uint32_t number = static_cast<uint32_t>(placeRecords.size() + 1);
    put(rec, TextField{0, 5}, recordStart(number));
    // One place in ten has no name, only a number and perhaps a check field.
    if (!rng.chance(10)) put(rec, V4Place::name, placeName(rng));
    if (rng.chance(25)) {
      static const std::vector<std::string> checks{"Y", "N", "p.12", "CEN", "BIBLE", "x", "par 3", "OK"};
      put(rec, V4Place::check, rng.pick(checks));
    }
    placeRecords.push_back(std::move(rec));
    return number;
  };

  std::vector<std::string> noteRecords;
  auto note = [&](uint32_t person, int line) -> uint32_t {
    if (noteRecords.size() >= convert::kLargestV4Record) return 0;
    std::string rec(V4NoteLine::kLength, ' ');
    const uint32_t number = static_cast<uint32_t>(noteRecords.size() + 1);
    put(rec, TextField{0, 5}, recordStart(number));
    put(rec, TextField{5, 5}, recordStart(person));
    std::string text;
    if (line == 1 && rng.chance(10)) {
      // For person 123 named Smith this gives "$$Smith23.TXT  letters and papers".
      text = "$$" + people[person].surname.substr(0, 6) + std::to_string(person % 100) + ".TXT  letters and papers";
    } else {
      text = "Note " + std::to_string(line) + " on " + people[person].given + ": " +
             rng.pick(std::vector<std::string>{"farmer", "moved west", "see church book", "served 1812",
                                               "twin", "lived with her aunt", "emigrated"});
    }
    put(rec, V4NoteLine::text, text);
    noteRecords.push_back(std::move(rec));
    return number;
  };

  set.famlfile.reserve(static_cast<size_t>(n) * V4Person::kLength);
  for (uint32_t p = 1; p <= n; ++p) {
    const Person& x = people[p];
    std::string rec(V4Person::kLength, ' ');
    put(rec, TextField{0, 5}, recordStart(p));
    // A placeholder keeps only its number, name and marriages; it has no sex, dates or parents.
    if (placeholder[p]) {
      put(rec, V4Person::name, rng.chance(50) ? "*UNKNOWN" : "*unknown");
      for (size_t m = 1; m <= x.marriages.size(); ++m) put(rec, V4Person::marriage(m), x.marriages[m - 1]);
      set.famlfile += rec;
      continue;
    }
    std::string name;
    // One name in twelve has a bracketed surname and an extra given name, one in twelve ends in
    // "Jr.", the rest may get a middle name.
    switch (rng.below(12)) {
      case 0:
        name = x.given + " [" + x.surname + "] " + rng.pick(maleNames());
        break;
      case 1:
        name = x.given + " " + x.surname + " Jr.";
        break;
      default:
        name = x.given + (rng.chance(30) ? " " + rng.pick(x.male ? maleNames() : femaleNames()) : "") + " " + x.surname;
    }
    put(rec, V4Person::name, name);
    const int died = x.born + 30 + static_cast<int>(rng.below(50));
    // Events 1 to 5 use birth, birth, birth plus 18 (year 0), death and death plus 1, dated 100,
    // 40, 10, 60 and 30 times in 100.
    const std::array<int, 5> years{x.born, x.born, 0, died, died + 1};
    const std::array<uint32_t, 5> dated{100, 40, 10, 60, 30};
    for (size_t e = 1; e <= 5; ++e) {
      const bool has = rng.chance(dated[e - 1]);
      if (has) put(rec, V4Person::date(e), date(rng, years[e - 1] ? years[e - 1] : x.born + 18));
      // Written even without a date, so each place pointer holds 0 or a record number.
      put(rec, V4Person::place(e), place(has));
    }
    if (rng.chance(33)) put(rec, V4Person::idNumber, std::to_string(1000 + p));
    if (rng.chance(20)) put(rec, V4Person::text25, "Occupation " + std::to_string(p % 50));
    put(rec, V4Person::sex, x.male ? "M" : "F");
    put(rec, V4Person::parentsMarriage, x.parents);
    for (size_t m = 1; m <= x.marriages.size(); ++m) put(rec, V4Person::marriage(m), x.marriages[m - 1]);
    if (rng.chance(30)) {
      const int lines = 1 + static_cast<int>(rng.below(7));
      // Three persons in ten get 1 to 7 note lines, each a new MESSFILE record whose number fills
      // the pointer.
      for (int l = 1; l <= lines; ++l) put(rec, V4Person::noteLine(static_cast<size_t>(l)), note(p, l));
    }
    // Twelve zero characters at offset 203 in every person record that is not a placeholder.
    put(rec, TextField{203, 12}, "000000000000");
    set.famlfile += rec;
  }

  set.marrfile.reserve(families.size() * V4Family::kLength);
  for (size_t r = 1; r < families.size(); ++r) {
    const Family& f = families[r];
    std::string rec(V4Family::kLength, ' ');
    put(rec, TextField{0, 5}, recordStart(static_cast<uint32_t>(r)));
    put(rec, V4Family::husband, f.husband);
    put(rec, V4Family::wife, f.wife);
    const bool married = rng.chance(80);
    if (married) put(rec, V4Family::date(1), date(rng, f.year));
    put(rec, V4Family::place(1), place(married));
    const bool second = rng.chance(10);
    if (second) put(rec, V4Family::date(2), date(rng, f.year + 10));
    put(rec, V4Family::place(2), place(second));
    // Children past the record's child slots are left out here, though their own records still
    // name this family as their parents'.
    for (size_t k = 1; k <= f.children.size() && k <= V4Family::child.count; ++k)
      put(rec, V4Family::child(k), f.children[k - 1]);
    set.marrfile += rec;
  }

  // Kept in creation order, so the record numbered k starts at (k - 1) times the record length.
  for (const auto& r : noteRecords) set.messfile += r;
  for (const auto& r : placeRecords) set.locatefl += r;
  set.noteLines = static_cast<uint32_t>(noteRecords.size());
  set.places = static_cast<uint32_t>(placeRecords.size());

  // Alt keys: 38 records of 43 bytes, a few of them used.
  for (int k = 1; k <= 38; ++k) {
    std::string rec(V4AltKey::kLength, ' ');
    // Only k = 1, 6, 11 ... 36 have text: eight of the 38.
    if (k % 5 == 1) put(rec, V4AltKey::text, "Macro " + std::to_string(k) + " " + rng.pick(towns()));
    set.altkeys += rec;
  }
  // Three custom report definitions of 104 bytes; their content is opaque.
  for (int k = 1; k <= 3; ++k) {
    std::string rec(static_cast<size_t>(convert::kV4ReportRecord), ' ');
    const std::string text = "REPORT" + std::to_string(k) + " NAME DATE1 PLACE1 " + std::to_string(spec.seed);
    rec.replace(0, text.size(), text);
    // Each report record ends with CR LF at bytes 102 and 103.
    rec[102] = '\r';
    rec[103] = '\n';
    set.reports += rec;
  }
  // The options: the first 1122 bytes of a version 5 options file.
  common::Options options;
  options.pathF = "C:\\RW";
  options.captions = {"Other 1", "Other 2", "Other 3", "ID number", "Other 5", "Other M"};
  // Cut to the version 4 options length after formatting.
  set.foptions = common::formatOptionsFile(options).substr(0, static_cast<size_t>(convert::kV4OptionsLength));
  return set;
}

// Writes the seven files into `folder` (made when missing).
inline bool write(const DataSet& set, const std::filesystem::path& folder) {
  std::error_code ec;
  // A failure to make the folder is not reported here; the writes that follow fail instead.
  std::filesystem::create_directories(folder, ec);
  const std::pair<const char*, const std::string*> files[] = {
      {"FAMLFILE.DT4", &set.famlfile}, {"MARRFILE.DT4", &set.marrfile}, {"MESSFILE.DT4", &set.messfile},
      {"LOCATEFL.DT4", &set.locatefl}, {"ALTKEYS.DT4", &set.altkeys},   {"REPORTS.DT4", &set.reports},
      {"FOPTIONS.DT4", &set.foptions}};
  for (const auto& [name, bytes] : files) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Stops at the first file that fails, leaving the files written before it in place.
    if (!out) return false;
  }
  return true;
}

}  // namespace rw::v4gen
