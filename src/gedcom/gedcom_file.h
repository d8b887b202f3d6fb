// GEDCOM files as lines: the reader turns the bytes of a file in any of the
// encodings family-history programs write into a tree of lines in UTF-8, and
// the writer turns such a tree back into GEDCOM 5.5.1 text.  What the lines
// mean (persons, families, sources) is the transfer's business, not theirs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rw::gedcom {

// One line with the lines below it.
struct Node {
  int level = 0;
  std::string xref;   // the record's own @NAME@ without the @s; "" when none
  std::string tag;    // upper-cased
  std::string value;  // UTF-8; a pointer keeps its @s ("@I12@")
  long line = 0;      // 1-based line number in the file; 0 for a made node
  std::vector<Node> children;

  // The first child with the tag, or nullptr.
  const Node* child(std::string_view tag) const;
  std::vector<const Node*> childrenTagged(std::string_view tag) const;
  // The value with its CONT children (as "\n") and CONC children joined.
  std::string text() const;
  // A child appended; returns it for adding grandchildren.
  Node& add(std::string tagName, std::string valueText = {});
};

// kAnsi is Windows-1252; kIbmPc is code page 437 (CHAR IBMPC or IBM WINDOWS).
enum class Encoding { kUtf8, kUtf16LE, kUtf16BE, kAnsel, kAnsi, kAscii, kIbmPc };

// The name a log can show ("UTF-8", "ANSEL", ...).
const char* encodingName(Encoding e);

struct ReadProblem {
  long line = 0;
  std::string what;  // plain English, one line
};

struct Document {
  std::vector<Node> records;  // the level-0 lines, HEAD first; TRLR is not kept
  Encoding encoding = Encoding::kUtf8;
  std::string version;        // HEAD.GEDC.VERS, "" when not given
  // Lines that were read but could not be placed (a level that jumps, a line
  // that is no GEDCOM line): the transfer writes them into its log.
  std::vector<ReadProblem> problems;
};

struct ReadResult {
  bool ok = false;
  std::string error;  // why the bytes are no GEDCOM file at all, when !ok
  Document document;
};

ReadResult readGedcom(std::string_view bytes);

// GEDCOM 5.5.1 text in UTF-8 (no BOM): a value holding "\n" is continued on
// CONT lines, a line longer than the standard allows on CONC lines, and
// "0 TRLR" ends the file (unless the last record already is one).  The HEAD's
// CHAR is written as UTF-8, which the text is.  Every "@" of a value that is
// no pointer is doubled; when the HEAD says GEDCOM 7 only a leading one is, as
// that version wants.
std::string writeGedcom(const std::vector<Node>& records, std::string_view lineEnd = "\r\n");

}  // namespace rw::gedcom
