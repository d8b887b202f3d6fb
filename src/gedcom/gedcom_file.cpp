#include "gedcom/gedcom_file.h"

#include <algorithm>
#include <cctype>

#include "gedcom/gedcom_encoding.h"

namespace rw::gedcom {

const Node* Node::child(std::string_view wanted) const {
  for (const Node& c : children) {
    if (c.tag == wanted) return &c;
  }
  return nullptr;
}

std::vector<const Node*> Node::childrenTagged(std::string_view wanted) const {
  std::vector<const Node*> out;
  for (const Node& c : children) {
    if (c.tag == wanted) out.push_back(&c);
  }
  return out;
}

std::string Node::text() const {
  std::string out = value;
  for (const Node& c : children) {
    if (c.tag == "CONT") {
      out.push_back('\n');
      out += c.value;
    } else if (c.tag == "CONC") {
      out += c.value;
    }
  }
  return out;
}

Node& Node::add(std::string tagName, std::string valueText) {
  Node& n = children.emplace_back();
  n.level = level + 1;
  n.tag = std::move(tagName);
  n.value = std::move(valueText);
  return n;
}

const char* encodingName(Encoding e) {
  switch (e) {
    case Encoding::kUtf8: return "UTF-8";
    case Encoding::kUtf16LE: return "UTF-16 little-endian";
    case Encoding::kUtf16BE: return "UTF-16 big-endian";
    case Encoding::kAnsel: return "ANSEL";
    case Encoding::kAnsi: return "ANSI (Windows-1252)";
    case Encoding::kAscii: return "ASCII";
    case Encoding::kIbmPc: return "IBM PC (code page 437)";
  }
  return "?";
}

namespace {

// ---------------------------------------------------------------------------
// "@" in values.  GEDCOM 5.5 doubles every "@" of a value that is no pointer
// (outside the "@#...@" escapes of dates); GEDCOM 7 only a leading one.  The
// reader and the writer apply the same rule per line, so that whatever a value
// holds comes back unchanged.

bool isPointer(std::string_view v) {
  return v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '#' &&
         v.substr(1, v.size() - 2).find('@') == std::string_view::npos;
}

std::string decodeAts(std::string_view raw, bool version7) {
  if (raw.find('@') == std::string_view::npos || isPointer(raw)) return std::string(raw);
  if (version7) {
    if (raw.size() >= 2 && raw[0] == '@' && raw[1] == '@') return std::string(raw.substr(1));
    return std::string(raw);
  }
  std::string out;
  out.reserve(raw.size());
  size_t i = 0;
  while (i < raw.size()) {
    char c = raw[i];
    if (c != '@') {
      out.push_back(c);
      ++i;
    } else if (i + 1 < raw.size() && raw[i + 1] == '#') {
      size_t close = raw.find('@', i + 2);
      if (close == std::string_view::npos) {
        out.push_back('@');
        ++i;
      } else {
        out.append(raw.substr(i, close + 1 - i));
        i = close + 1;
      }
    } else if (i + 1 < raw.size() && raw[i + 1] == '@') {
      out.push_back('@');
      i += 2;
    } else {
      out.push_back('@');
      ++i;
    }
  }
  return out;
}

std::string encodeAts(std::string_view v, bool version7) {
  if (v.find('@') == std::string_view::npos || isPointer(v)) return std::string(v);
  if (version7) return v.front() == '@' ? "@" + std::string(v) : std::string(v);
  std::string out;
  out.reserve(v.size() + 8);
  size_t i = 0;
  while (i < v.size()) {
    char c = v[i];
    if (c != '@') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < v.size() && v[i + 1] == '#') {
      size_t close = v.find('@', i + 2);
      if (close != std::string_view::npos) {
        out.append(v.substr(i, close + 1 - i));
        i = close + 1;
        continue;
      }
    }
    out += "@@";
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Lines.

// Hands out the lines of a text one by one; CR, LF, CR LF and LF CR all end
// a line, mixed as they come.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  bool next(std::string_view& line, long& number) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string_view::npos) {
      line = text_.substr(pos_);
      pos_ = text_.size();
    } else {
      line = text_.substr(pos_, end - pos_);
      char first = text_[end];
      pos_ = end + 1;
      if (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n') && text_[pos_] != first) ++pos_;
    }
    number = ++count_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  long count_ = 0;
};

bool isBlankChar(char c) { return c == ' ' || c == '\t'; }

bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return isBlankChar(c) || c == '\x1A' || c == '\0'; });
}

struct LineParts {
  int level = 0;
  std::string_view xref;  // without the @s
  std::string_view tag;
  std::string_view value;
};

// "level [@xref@] tag [value]", white space allowed before the level and
// between the parts in front of the tag; the value is everything after the
// one delimiter that follows the tag, blanks included.
bool splitLine(std::string_view line, LineParts& p) {
  size_t i = 0, n = line.size();
  while (i < n && isBlankChar(line[i])) ++i;
  size_t digits = i;
  int level = 0;
  while (i < n && line[i] >= '0' && line[i] <= '9') {
    level = level * 10 + (line[i] - '0');
    ++i;
    if (i - digits > 2) return false;  // levels end at 99
  }
  if (i == digits || i == n || !isBlankChar(line[i])) return false;
  while (i < n && isBlankChar(line[i])) ++i;
  p.xref = {};
  if (i < n && line[i] == '@') {
    size_t end = i;
    while (end < n && !isBlankChar(line[end])) ++end;
    std::string_view token = line.substr(i, end - i);
    if (token.size() < 3 || token.back() != '@' || end == n) return false;
    p.xref = token.substr(1, token.size() - 2);
    i = end;
    while (i < n && isBlankChar(line[i])) ++i;
  }
  size_t tagStart = i;
  while (i < n && !isBlankChar(line[i])) ++i;
  if (i == tagStart || line[tagStart] == '@') return false;
  p.level = level;
  p.tag = line.substr(tagStart, i - tagStart);
  p.value = i < n ? line.substr(i + 1) : std::string_view{};
  return true;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlankChar(s[b])) ++b;
  while (e > b && isBlankChar(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// At most `chars` characters of a UTF-8 text for a message, control codes shown as "?".
std::string excerpt(std::string_view utf8, size_t chars) {
  std::string out;
  size_t count = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    auto b = static_cast<unsigned char>(utf8[i]);
    bool starts = (b & 0xC0) != 0x80;
    if (starts && count++ == chars) {
      out += "...";
      break;
    }
    out.push_back(b < 0x20 || b == 0x7F ? '?' : static_cast<char>(b));
  }
  return out;
}

// What the header says about the file: its character set and version.
struct HeadFacts {
  bool found = false;
  std::string charName;  // upper-cased, trimmed; "" when there is no CHAR
  std::string version;
  bool version7 = false;
};

// A version number of GEDCOM 7 ("7", "7.0", "7.0.14"); the reader looks at the
// file's VERS with its continuation lines, the writer at the tree's joined
// value, and both must agree, so only a short plain number counts.
bool isVersion7(std::string_view value) {
  if (value.size() > 32) return false;
  std::string t = trimmed(value);
  return !t.empty() && t[0] == '7' &&
         std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

HeadFacts scanHead(std::string_view text) {
  HeadFacts facts;
  LineCursor cursor(text);
  std::string_view line;
  long number;
  bool inHead = false, inGedc = false, gedcSeen = false, versSeen = false, inVers = false;
  std::string versText;
  while (cursor.next(line, number)) {
    if (isBlankLine(line)) continue;
    LineParts p;
    if (!splitLine(line, p)) continue;
    if (!inHead) {
      if (p.level != 0 || upperAscii(p.tag) != "HEAD") return facts;
      inHead = facts.found = true;
      continue;
    }
    if (p.level == 0) break;
    std::string tag = upperAscii(p.tag);
    // The version's own continuation lines belong to it: the writer may
    // split a long value anywhere, and both sides must read the same number.
    if (inVers && p.level == 3 && (tag == "CONC" || tag == "CONT")) {
      versText += (tag == "CONT" ? "\n" : "") + std::string(p.value);
      continue;
    }
    inVers = false;
    // The first GEDC and its first VERS count, as in the tree the writer
    // reads the version from.
    if (p.level == 1) {
      inGedc = tag == "GEDC" && !gedcSeen;
      gedcSeen = gedcSeen || inGedc;
      if (tag == "CHAR") facts.charName = upperAscii(trimmed(p.value));
    } else if (p.level == 2 && inGedc && tag == "VERS" && !versSeen) {
      versText = std::string(p.value);
      versSeen = inVers = true;
    }
  }
  facts.version = trimmed(versText);
  facts.version7 = versSeen && isVersion7(versText);
  return facts;
}

enum class Decoder { kUtf8, kAnsel, kWindows1252, kCp437, kAscii };

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ReadResult readGedcom(std::string_view bytes) {
  ReadResult result;
  Document& doc = result.document;

  // The byte-order mark or the zero bytes of UTF-16 tell the encoding before
  // anything is read; the other character sets are named by the header.
  std::string transcoded;
  std::string_view text = bytes;
  bool unicodeKnown = false;
  bool badUtf16 = false;
  auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
    text.remove_prefix(3);
    doc.encoding = Encoding::kUtf8;
    unicodeKnown = true;
  } else if (bytes.size() >= 2 && ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) {
    bool big = byteAt(0) == 0xFE;
    transcoded = utf16ToUtf8(bytes.substr(2), big, &badUtf16);
    doc.encoding = big ? Encoding::kUtf16BE : Encoding::kUtf16LE;
  } else if (bytes.size() >= 2 && (byteAt(0) == 0) != (byteAt(1) == 0)) {
    bool big = byteAt(0) == 0;
    transcoded = utf16ToUtf8(bytes, big, &badUtf16);
    doc.encoding = big ? Encoding::kUtf16BE : Encoding::kUtf16LE;
  }
  bool utf16 = doc.encoding == Encoding::kUtf16LE || doc.encoding == Encoding::kUtf16BE;
  if (utf16) {
    text = transcoded;
    unicodeKnown = true;
    // The BOM may also stand in the transcoded text when one was detected by zeros.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  }
  if (badUtf16) {
    doc.problems.push_back({0, "the UTF-16 text has unpaired surrogates or an odd last byte; they are read as U+FFFD"});
  }

  // DOS editors end a file with Ctrl-Z.
  while (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);

  HeadFacts head = scanHead(text);
  doc.version = head.version;
  bool version7 = head.version7;

  Decoder decoder = Decoder::kUtf8;
  if (!unicodeKnown) {
    const std::string& c = head.charName;
    auto named = [&](std::initializer_list<const char*> names) {
      return std::any_of(names.begin(), names.end(), [&](const char* n) { return c == n; });
    };
    if (named({"ANSEL"})) {
      decoder = Decoder::kAnsel;
      doc.encoding = Encoding::kAnsel;
    } else if (named({"ANSI", "WINDOWS", "WINDOWS-1252", "CP1252", "ISO-8859-1", "ISO8859-1", "LATIN1", "LATIN-1"})) {
      decoder = Decoder::kWindows1252;
      doc.encoding = Encoding::kAnsi;
    } else if (named({"ASCII", "US-ASCII"})) {
      decoder = Decoder::kAscii;
      doc.encoding = Encoding::kAscii;
    } else if (named({"IBMPC", "IBM PC", "IBM-PC", "IBM WINDOWS", "IBM DOS", "MSDOS", "CP437", "IBM437"})) {
      decoder = Decoder::kCp437;
      doc.encoding = Encoding::kIbmPc;
    } else if (named({"UTF-8", "UTF8", "UNICODE", "UTF-16", "UTF16"})) {
      decoder = Decoder::kUtf8;
      doc.encoding = Encoding::kUtf8;
    } else {
      // No CHAR, or one this program does not know: the bytes decide.
      bool utf8 = isValidUtf8(text);
      decoder = utf8 ? Decoder::kUtf8 : Decoder::kWindows1252;
      doc.encoding = utf8 ? Encoding::kUtf8 : Encoding::kAnsi;
      std::string readAs = utf8 ? "UTF-8" : "Windows-1252";
      if (!c.empty()) {
        doc.problems.push_back({0, "the header names the character set \"" + excerpt(c, 30) +
                                       "\", which this program does not know; the file is read as " + readAs});
      } else if (!version7 || !utf8) {
        doc.problems.push_back({0, "the header names no character set (CHAR); the file is read as " + readAs});
      }
    }
  }

  // Programs that write UTF-8 under an old header saying ANSEL or ASCII are
  // common; real ANSEL text (a diacritic before an ASCII letter) is never
  // well-formed UTF-8, so such bytes are taken for what they are.
  if ((decoder == Decoder::kAnsel || decoder == Decoder::kAscii) && !isAscii(text) && isValidUtf8(text)) {
    doc.problems.push_back({0, "the header says CHAR " + excerpt(head.charName, 30) +
                                   ", but the text is UTF-8; it is read as UTF-8"});
    decoder = Decoder::kUtf8;
    doc.encoding = Encoding::kUtf8;
  }

  // Lines whose bytes do not fit the character set are still read; one note
  // tells where the first was and how many there were.
  long firstOddLine = 0, oddLines = 0;
  auto decodeText = [&](std::string_view raw, bool& odd) -> std::string {
    if (isAscii(raw)) return std::string(raw);
    switch (decoder) {
      case Decoder::kUtf8: return utf8OrWindows1252(raw, &odd);
      case Decoder::kAnsel: return anselToUtf8(raw, &odd);
      case Decoder::kWindows1252: return windows1252ToUtf8(raw);
      case Decoder::kCp437: return cp437TextToUtf8(raw);
      case Decoder::kAscii: odd = true; return windows1252ToUtf8(raw);
    }
    return std::string(raw);
  };
  auto decode = [&](std::string_view raw, long lineNumber) -> std::string {
    bool odd = false;
    std::string out = decodeText(raw, odd);
    if (odd && oddLines++ == 0) firstOddLine = lineNumber;
    return out;
  };
  // The front of a line for a message; its cut may fall inside a character.
  auto shown = [&](std::string_view line) {
    bool ignored = false;
    return excerpt(decodeText(line.substr(0, 200), ignored), 40);
  };

  LineCursor cursor(text);
  std::string_view line;
  long number = 0, lastNumber = 0;
  bool first = true, trailer = false, notedAfterTrailer = false;
  // The open lines from the record down to the last line read, with the
  // levels they were written with: the tree is built without recursion.
  std::vector<Node*> open;
  std::vector<int> openLevels;
  while (cursor.next(line, number)) {
    if (isBlankLine(line)) continue;
    lastNumber = number;
    LineParts p;
    bool parsed = splitLine(line, p);
    if (first) {
      if (!parsed || p.level != 0 || upperAscii(p.tag) != "HEAD" || !p.xref.empty()) {
        result.ok = false;
        result.error = "line " + std::to_string(number) + " is not \"0 HEAD\": " +
                       excerpt(utf8OrWindows1252(line.substr(0, 200)), 40);
        return result;
      }
      first = false;
    }
    if (trailer) {
      if (!notedAfterTrailer) {
        doc.problems.push_back({number, "lines after the trailer (0 TRLR) are not read"});
        notedAfterTrailer = true;
      }
      continue;
    }
    if (!parsed) {
      doc.problems.push_back({number, "not a GEDCOM line: " + shown(line)});
      continue;
    }
    std::string tag = upperAscii(decode(p.tag, number));
    // A tag is a word; one that decodes into something that would read as a
    // cross-reference (ANSEL puts accents after their letter) is no line.
    if (tag.empty() || tag.front() == '@' || std::any_of(tag.begin(), tag.end(), [](char c) {
          return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
        })) {
      doc.problems.push_back({number, "not a GEDCOM line: " + shown(line)});
      continue;
    }
    if (p.level == 0) {
      open.clear();
      openLevels.clear();
      if (tag == "TRLR") {
        trailer = true;
        continue;
      }
      Node& n = doc.records.emplace_back();
      n.tag = std::move(tag);
      n.xref = decode(p.xref, number);
      n.value = decode(p.value, number);
      n.line = number;
      open.push_back(&n);
      openLevels.push_back(0);
      continue;
    }
    while (openLevels.back() >= p.level) {
      open.pop_back();
      openLevels.pop_back();
    }
    Node& parent = *open.back();
    if (p.level > openLevels.back() + 1) {
      doc.problems.push_back({number, "level " + std::to_string(p.level) + " follows level " +
                                          std::to_string(openLevels.back()) + "; the line is put under line " +
                                          std::to_string(parent.line)});
    }
    Node& n = parent.children.emplace_back();
    n.level = parent.level + 1;
    n.tag = std::move(tag);
    n.xref = decode(p.xref, number);
    n.value = decode(p.value, number);
    n.line = number;
    open.push_back(&n);
    openLevels.push_back(p.level);
  }

  if (first) {
    result.ok = false;
    result.error = "line 1 is not \"0 HEAD\": the file is empty";
    return result;
  }
  if (oddLines > 0) {
    std::string which = decoder == Decoder::kAnsel ? "bytes ANSEL does not define"
                        : decoder == Decoder::kAscii ? "bytes that are not ASCII"
                                                     : "bytes that are not UTF-8";
    std::string others = oddLines > 1 ? " (and on " + std::to_string(oddLines - 1) + " more lines)" : "";
    doc.problems.push_back({firstOddLine, which + others + " are read as Windows-1252"});
  }
  if (!trailer) {
    const Node& last = doc.records.back();
    doc.problems.push_back({lastNumber, "the file ends without its trailer (0 TRLR): it may have been cut short, and the last record (" +
                                            excerpt(last.tag, 20) + (last.xref.empty() ? "" : " @" + excerpt(last.xref, 20) + "@") + " at line " +
                                            std::to_string(last.line) + ") may be incomplete"});
  }
  // "@@" is read by the version the tree itself gives, the same way the
  // writer decides how to write it; the header's lines alone can disagree
  // (a VERS continued below lines that jump levels).
  if (!doc.records.empty() && doc.records.front().tag == "HEAD") {
    if (const Node* gedc = doc.records.front().child("GEDC")) {
      if (const Node* vers = gedc->child("VERS")) {
        doc.version = trimmed(vers->text());
        version7 = isVersion7(vers->text());
      }
    }
  }
  std::vector<Node*> pending;
  for (Node& r : doc.records) pending.push_back(&r);
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    if (n->value.find('@') != std::string::npos) n->value = decodeAts(n->value, version7);
    for (Node& c : n->children) pending.push_back(&c);
  }
  std::stable_sort(doc.problems.begin(), doc.problems.end(),
                   [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
  result.ok = true;
  return result;
}

// ---------------------------------------------------------------------------
// Writer.

namespace {

constexpr size_t kLineLimit = 255;  // characters, line end included

size_t charCount(std::string_view s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

class Writer {
 public:
  Writer(std::string& out, std::string_view lineEnd, bool version7) : out_(out), lineEnd_(lineEnd), version7_(version7) {}

  // `charset`: the value written instead of the node's own (the HEAD's CHAR).
  void node(const Node& n, int level, const char* charset = nullptr) {
    std::string prefix = std::to_string(level) + " ";
    if (!n.xref.empty()) prefix += "@" + n.xref + "@ ";
    prefix += n.tag;
    // Line breaks of the value become CONT lines; a CR would otherwise end a
    // line of the file in the middle of a value.
    std::string_view v = charset ? std::string_view(charset) : std::string_view(n.value);
    size_t start = 0;
    bool firstPiece = true;
    // The continuation of a CONT or CONC line stands beside it, so that the
    // line above still joins all of it; a record so named has no line above.
    int contLevel = level > 0 && (n.tag == "CONT" || n.tag == "CONC") ? level : level + 1;
    std::string contPrefix = std::to_string(contLevel) + " CONT";
    while (true) {
      size_t br = v.find_first_of("\r\n", start);
      std::string_view piece = v.substr(start, br == std::string_view::npos ? std::string_view::npos : br - start);
      split(firstPiece ? prefix : contPrefix, piece, contLevel);
      firstPiece = false;
      if (br == std::string_view::npos) break;
      start = br + 1;
      if (v[br] == '\r' && start < v.size() && v[start] == '\n') ++start;
    }
  }

 private:
  // One line and, when its value does not fit, CONC lines after it.  A part
  // ends at a character, never inside a UTF-8 sequence, and never beside a
  // blank, which some programs drop at the ends of lines.
  void split(const std::string& prefix, std::string_view text, int contLevel) {
    std::string concPrefix = std::to_string(contLevel) + " CONC";
    const std::string* p = &prefix;
    do {
      size_t room = roomFor(*p);
      size_t cut = fitting(text, room);
      if (cut < text.size()) cut = avoidBlanks(text, cut);
      line(*p, text.substr(0, cut));
      text.remove_prefix(cut);
      p = &concPrefix;
    } while (!text.empty());
  }

  size_t roomFor(const std::string& prefix) const {
    size_t used = charCount(prefix) + 1 + lineEnd_.size();
    return used + 16 <= kLineLimit ? kLineLimit - used : 16;
  }

  // The longest front of `text` at a character boundary whose written form
  // (with its "@"s doubled) takes at most `room` characters.
  size_t fitting(std::string_view text, size_t room) const {
    size_t used = 0, i = 0;
    while (i < text.size()) {
      size_t next = i + 1;
      while (next < text.size() && isContinuation(text[next])) ++next;
      size_t cost = 1;
      if (text[i] == '@' && (!version7_ || i == 0)) cost = 2;
      if (used + cost > room) break;
      used += cost;
      i = next;
    }
    return i;
  }

  static bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; }

  static size_t avoidBlanks(std::string_view text, size_t cut) {
    for (size_t c = cut; c > 0; --c) {
      if (isContinuation(text[c])) continue;
      if (!isBlankOrControl(text[c - 1]) && !isBlankOrControl(text[c])) return c;
    }
    return cut;
  }

  void line(const std::string& prefix, std::string_view value) {
    out_ += prefix;
    if (!value.empty()) {
      out_.push_back(' ');
      out_ += encodeAts(value, version7_);
    }
    out_ += lineEnd_;
  }

  std::string& out_;
  std::string_view lineEnd_;
  bool version7_;
};

}  // namespace

std::string writeGedcom(const std::vector<Node>& records, std::string_view lineEnd) {
  bool version7 = false;
  if (!records.empty() && records.front().tag == "HEAD") {
    if (const Node* gedc = records.front().child("GEDC")) {
      if (const Node* vers = gedc->child("VERS")) version7 = isVersion7(vers->text());
    }
  }
  std::string out;
  Writer w(out, lineEnd, version7);
  struct Frame {
    const Node* node;
    size_t next;
    int level;
  };
  std::vector<Frame> stack;
  for (const Node& r : records) {
    w.node(r, 0);
    stack.push_back({&r, 0, 0});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.node->children.size()) {
        stack.pop_back();
        continue;
      }
      const Node& c = f.node->children[f.next++];
      int level = f.level + 1;
      // The text is UTF-8 whatever the header it came with said.
      bool charset = level == 1 && c.tag == "CHAR" && f.node->tag == "HEAD" && f.node == &records.front();
      w.node(c, level, charset ? "UTF-8" : nullptr);
      stack.push_back({&c, 0, level});
    }
  }
  if (records.empty() || records.back().tag != "TRLR") {
    out += "0 TRLR";
    out += lineEnd;
  }
  return out;
}

}  // namespace rw::gedcom
