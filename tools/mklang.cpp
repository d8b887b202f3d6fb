// mklang SOURCE OUTPUT
//
// Builds a language file from its editable source.  The source is UTF-8 text:
//   # comment                      ignored
//   @lines N                       the file has at least N lines
//   0123 text of message 123       number, one blank, then the text verbatim
// A text that ends with '|' loses that one '|', so trailing blanks can be
// kept visible ("0188 Name: |").  Numbers must rise; numbers left out are
// empty messages.  The output is code page 437 with CR LF after every line.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/cp437.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mklang SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "mklang: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> messages;  // index 0 = message 1
  size_t minLines = 0;
  std::string line;
  int lineNo = 0;
  long last = 0;
  bool failed = false;
  auto fail = [&](const std::string& why) {
    std::cerr << argv[1] << ":" << lineNo << ": " << why << "\n";
    failed = true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("@lines ", 0) == 0) {
      minLines = std::stoul(line.substr(7));
      continue;
    }
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (digits == 0 || (digits < line.size() && line[digits] != ' ')) {
      fail("expected a message number followed by a blank");
      continue;
    }
    long number = std::stol(line.substr(0, digits));
    if (number <= last) {
      fail("message " + std::to_string(number) + " is not above the previous one");
      continue;
    }
    last = number;
    std::string text = digits < line.size() ? line.substr(digits + 1) : std::string();
    if (!text.empty() && text.back() == '|') text.pop_back();
    bool lossy = false;
    std::string bytes = rw::machine::utf8ToCp437(text, &lossy);
    if (lossy) fail("message " + std::to_string(number) + " holds a character code page 437 lacks");
    for (unsigned char c : bytes)
      if (c == 13 || c == 10 || c == 26) fail("message " + std::to_string(number) + " holds a control byte");
    messages.resize(static_cast<size_t>(number));
    messages[static_cast<size_t>(number) - 1] = bytes;
  }
  if (failed) return 1;
  if (messages.size() < minLines) messages.resize(minLines);
  std::string out;
  for (const auto& m : messages) {
    out += m;
    out += "\r\n";
  }
  std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    o.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!o) {
      std::cerr << "mklang: cannot write " << tmp << "\n";
      return 1;
    }
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) {
    std::cerr << "mklang: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
