// Character sets of GEDCOM files, each turned into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rw::gedcom {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

// UTF-8 where it is well formed; every other byte read as Windows-1252
// (sets *hadInvalid).
std::string utf8OrWindows1252(std::string_view bytes, bool* hadInvalid = nullptr);

std::string windows1252ToUtf8(std::string_view bytes);

// Code page 437 text: bytes below 0x80 are ASCII, control codes included.
std::string cp437TextToUtf8(std::string_view bytes);

// ANSEL as GEDCOM 5.5 uses it: the diacritics come before their letter and
// are composed with it where Unicode has a precomposed letter.  Bytes ANSEL
// leaves undefined are read as Windows-1252 (sets *hadUndefined).
std::string anselToUtf8(std::string_view bytes, bool* hadUndefined = nullptr);

// UTF-16 without its byte-order mark.  An unpaired surrogate becomes U+FFFD
// and a lone last byte is dropped (both set *hadInvalid).
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian, bool* hadInvalid = nullptr);

}  // namespace rw::gedcom
