// Version 4 records built byte by byte from the offsets of the old format,
// independently of the converter's own field descriptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::convert::testing {

// Encodes a record number as two base-222 digits, each stored as 32 plus the digit, with the high
// digit first. For example, 223 gives 32+1 and 32+1, which is "!!". The largest value, 49283
// (221·222+221), gives two bytes of 253. Zero becomes two blanks.
inline std::string ptr(uint32_t n) {
  if (n == 0) return "  ";
  return {static_cast<char>(32 + n / 222), static_cast<char>(32 + n % 222)};
}

// Overwrites text.size() bytes in place. The record keeps its length as long as offset plus
// text.size() stays within it.
inline void putAt(std::string& rec, size_t offset, const std::string& text) { rec.replace(offset, text.size(), text); }

// Cuts the text to width, then pads it with blanks, so the result is always exactly width bytes.
inline std::string padded(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

struct V4PersonSpec {
  std::string name{};
  std::vector<std::string> dates{};   // events 1..5
  std::vector<std::string> places{};  // raw 2-byte pointers, events 1..5
  std::string id{};
  std::string text{};
  std::string sex = " ";
  uint32_t parents = 0;
  std::vector<uint32_t> marriages{};
  std::vector<uint32_t> notes{};
};

// Builds a 230-byte record. Event i puts its date at 45+17i and its 2-byte place right after, at
// 60+17i; event 5 ends at byte 129, just before the id at 130. Eight marriage pointers fill
// 173..188 up to the notes at 189.
inline std::string v4Person(const V4PersonSpec& p) {
  std::string r(230, ' ');
  putAt(r, 5, padded(p.name, 40));
  for (size_t i = 0; i < p.dates.size(); ++i) putAt(r, 45 + i * 17, padded(p.dates[i], 15));
  for (size_t i = 0; i < p.places.size(); ++i) putAt(r, 60 + i * 17, p.places[i]);
  putAt(r, 130, padded(p.id, 15));
  putAt(r, 145, padded(p.text, 25));
  putAt(r, 170, p.sex);
  putAt(r, 171, ptr(p.parents));
  for (size_t i = 0; i < p.marriages.size(); ++i) putAt(r, 173 + 2 * i, ptr(p.marriages[i]));
  for (size_t i = 0; i < p.notes.size(); ++i) putAt(r, 189 + 2 * i, ptr(p.notes[i]));
  return r;
}

inline std::string v4Family(uint32_t husband, uint32_t wife, const std::string& date1, uint32_t place1,
                            const std::vector<uint32_t>& children = {}) {
  // Builds a 98-byte record. Child pointers start at 47, two bytes each, so 25 of them end at byte
  // 96.
  std::string r(98, ' ');
  putAt(r, 5, ptr(husband));
  putAt(r, 7, ptr(wife));
  putAt(r, 9, padded(date1, 15));
  putAt(r, 24, ptr(place1));
  for (size_t i = 0; i < children.size(); ++i) putAt(r, 47 + 2 * i, ptr(children[i]));
  return r;
}

inline std::string v4Place(const std::string& name, const std::string& check) {
  std::string r(60, ' ');
  putAt(r, 10, padded(name, 40));
  putAt(r, 50, padded(check, 5));
  return r;
}

// Builds a 91-byte record with the text in bytes 10..87.
inline std::string v4Note(const std::string& text) {
  std::string r(91, ' ');
  putAt(r, 10, padded(text, 78));
  return r;
}

}  // namespace rw::convert::testing
