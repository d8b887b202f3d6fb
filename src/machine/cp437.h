// Code page 437: the character set of the PC text screen, the language files
// and every record.  Inside the programs all text is cp437 bytes; only the
// terminal and test dumps see Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rw::machine {

// The glyph the PC shows for a byte (control bytes show their symbols, byte 0 a blank).
char32_t cp437ToUnicode(uint8_t byte);

// The byte whose glyph is `cp`, if code page 437 has one.
std::optional<uint8_t> unicodeToCp437(char32_t cp);

// Whole-text conversions.  Bytes 10 and 13 stay line breaks so that dumps
// keep their shape.
std::string cp437ToUtf8(std::string_view bytes);

// Converts UTF-8 text; a character without a cp437 form (or a malformed
// sequence) becomes '?' and sets *lossy when given.
std::string utf8ToCp437(std::string_view utf8, bool* lossy = nullptr);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 character from the front of `in`.  Returns the number of
// bytes used, 0 when more bytes are needed, or -1 for a malformed start.
int decodeUtf8(std::string_view in, char32_t& cp);

}  // namespace rw::machine
