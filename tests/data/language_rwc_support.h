// Helpers for the checks of the report programs' shipped texts: reading a
// built data file and telling whether a relationship phrase reads as English.
#pragma once

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "language_support.h"

namespace rw::testdata {


inline std::string ordinalSuffix(long n) {
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// What is wrong with a relationship phrase such as "(2nd cousin once removed)":
// it must be one pair of parentheses around single-blank-separated words, each
// number with its English ordinal ending ("21st", "12th") and each count of
// times in the plural.  Empty when the phrase is fine.
inline std::vector<std::string> englishProblems(std::string_view phrase) {
  std::vector<std::string> problems;
  const std::string quoted = "\"" + std::string(phrase) + "\": ";
  if (phrase.size() < 3 || phrase.front() != '(' || phrase.back() != ')') {
    problems.push_back(quoted + "not one text in parentheses");
    return problems;
  }
  std::string_view inner = phrase.substr(1, phrase.size() - 2);
  if (inner.find_first_of("()") != std::string_view::npos) problems.push_back(quoted + "stray parenthesis");
  if (inner.front() == ' ' || inner.back() == ' ' || inner.find("  ") != std::string_view::npos)
    problems.push_back(quoted + "blanks out of place");
  // Words split at blanks and hyphens.
  std::vector<std::string> words;
  std::string word;
  for (char c : std::string(inner) + " ") {
    if (c == ' ' || c == '-') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    size_t digits = 0;
    while (digits < w.size() && std::isdigit(static_cast<unsigned char>(w[digits]))) ++digits;
    if (digits == 0) continue;
    long n = std::stol(w.substr(0, digits));
    std::string rest = w.substr(digits);
    if (rest.empty()) {  // a bare count: "3 times"
      std::string next = i + 1 < words.size() ? words[i + 1] : "";
      if (next != "times" || n < 2) problems.push_back(quoted + "count \"" + w + " " + next + "\"");
    } else if (rest != ordinalSuffix(n)) {
      problems.push_back(quoted + "ordinal \"" + w + "\"");
    }
  }
  return problems;
}

}  // namespace rw::testdata
