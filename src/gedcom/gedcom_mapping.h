// What export and import agree on: which GEDCOM tag each field of a person
// or a marriage travels under, how a relationship code becomes a pedigree
// word, how a name is split around its surname, and the custom tags of what
// GEDCOM has no word for.  Both directions use these functions, so that a
// file we write comes back into the same fields.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "session/session.h"

namespace rw::gedcom {

// Custom tags: things of our records that GEDCOM has no tag for.
constexpr const char* kRelationTag = "_RWREL";   // FAMC: a relationship code with no PEDI word
constexpr const char* kStatusTag = "_RWSTAT";    // FAM: the marriage status
constexpr const char* kStatus1Tag = "_CODE1";
constexpr const char* kStatus2Tag = "_CODE2";
constexpr const char* kStatusTextTag = "_TEXT";
constexpr const char* kSecondNameType = "aka";   // TYPE of the NAME that holds the second name line

// The user's captions of the fields that GEDCOM tags follow, trimmed.
struct Captions {
  std::array<std::string, 5> personEvents;
  std::array<std::string, 2> marriageEvents;
  std::string idNumber, text25;
};
Captions captionsOf(const session::Session& s);

// A tag, and the TYPE line that goes under it when the tag alone does not
// say what the field is (EVEN, IDNO).
struct TagChoice {
  std::string tag;
  std::string type;  // cp437; "" for none
  bool operator==(const TagChoice&) const = default;
};

// Events: a caption GEDCOM has a word for gets that tag ("Born" -> BIRT,
// "Divorced" -> DIV); any other caption travels as EVEN with the caption as
// its TYPE, so it comes back to the same slot.
TagChoice personEventTag(std::string_view caption);
TagChoice marriageEventTag(std::string_view caption);

// The identification number and the 25-character text: a caption that names
// an occupation, a religion, a title, ... gets that attribute's tag; one
// that names a reference or identification number gets REFN; anything else
// goes out as IDNO with the caption as TYPE (GEDCOM's one attribute that
// carries a typed identifying text).
TagChoice attributeTag(std::string_view caption);

// Relationship code "0".."8" <-> PEDI: the codes whose father and mother
// labels agree on birth, adoption or fostering have a PEDI word; the mixed
// ones and "unknown" travel in the custom tag.
std::string pediOf(char code);  // "" when there is none
char codeOfPedi(std::string_view pedi);  // ' ' when the word names no code

// A name (cp437, 40 characters) as GEDCOM's "given /surname/ rest".
std::string gedcomName(const session::Session& s, std::string_view name);
// A GEDCOM name back into our form: given names, surname, rest; the surname
// markers only when the name code would not find the surname as it stands.
std::string storedName(const session::Session& s, std::string_view gedcom);

}  // namespace rw::gedcom
