// GEDCOM lines: every character set and line end read into the same UTF-8
// tree, the torture files, broken input noted or refused, and the writer's
// output read back to the same tree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gedcom/gedcom_file.h"
#include "gedcom_shape.h"

namespace rw::gedcom::test {
namespace {

// Reads the fixture in binary mode so CR bytes and 8-bit characters reach the reader unchanged; a
// file that cannot be opened yields an empty string, which the torture test refuses with
// ASSERT_FALSE(bytes.empty()).
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(RW_FIXTURES) + "/gedcom/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Widens each byte of `ascii` to one 16-bit code unit in the chosen byte order, optionally after
// the matching byte order mark; for example "A" becomes "\0A" big-endian and "A\0" little-endian.
std::string utf16(const std::string& ascii, bool big, bool bom) {
  std::string out;
  // FE FF is the big-endian byte order mark and FF FE the little-endian one.
  if (bom) out = big ? std::string("\xFE\xFF") : std::string("\xFF\xFE");
  for (char c : ascii) {
    // Only the two letters of the table leave ASCII; their UTF-16 code units.
    unsigned u = static_cast<unsigned char>(c);
    if (c == '\x01') u = 0xC9;  // É
    if (c == '\x02') u = 0xFC;  // ü
    // `u` never exceeds 0xFF, so `hi` is always zero and only the order of the pair differs
    // between the two byte orders.
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// A file with one person whose name has "É" and "ü", in `nameBytes`.
std::string person(const std::string& charLine, const std::string& nameBytes) {
  // Every line ends in CR LF, and `charLine`, when not empty, must bring its own line end; the
  // file holds exactly two records, HEAD and the INDI, which only() counts on.
  return "0 HEAD\r\n" + charLine + "0 @I1@ INDI\r\n1 NAME " + nameBytes + "\r\n0 TRLR\r\n";
}

// Uses EXPECT rather than ASSERT so the caller still runs its own checks, and hands back the last
// record, which is the INDI in files built by person().
const Node& only(const ReadResult& r) {
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.document.records.size(), 2u);
  return r.document.records.back();
}

// Matches the line number exactly and the message only by substring, so tests need to quote just a
// telling part of the text.
bool hasProblem(const Document& d, long line, const std::string& part) {
  for (const ReadProblem& p : d.problems) {
    if (p.line == line && p.what.find(part) != std::string::npos) return true;
  }
  return false;
}

// One "line: message" row per problem, used as the failure message so that a failing check shows
// every note the reader made.
std::string problems(const Document& d) {
  std::string out;
  for (const ReadProblem& p : d.problems) out += std::to_string(p.line) + ": " + p.what + "\n";
  return out;
}

// The encoding checked is the one the reader settled on, not always the one CHAR names: "CHAR
// ANSEL over UTF-8 bytes" must end as kUtf8 with one note.
TEST(GedcomRead, EveryCharacterSetGivesTheSameUtf8) {
  const std::string want = "\xC3\x89lise /M\xC3\xBCller/";  // Élise /Müller/
  struct Case {
    const char* name;
    std::string bytes;
    Encoding encoding;
    const char* problem;  // "" when the file is read without a note
  } cases[] = {
      {"UTF-8", person("1 CHAR UTF-8\r\n", want), Encoding::kUtf8, ""},
      {"UTF-8 with BOM, no CHAR", "\xEF\xBB\xBF" + person("", want), Encoding::kUtf8, ""},
      {"UTF-16 LE with BOM", utf16(person("1 CHAR UNICODE\r\n", "\x01lise /M\x02ller/"), false, true),
       Encoding::kUtf16LE, ""},
      {"UTF-16 BE without BOM", utf16(person("1 CHAR UNICODE\r\n", "\x01lise /M\x02ller/"), true, false),
       Encoding::kUtf16BE, ""},
      {"UTF-16 LE without BOM", utf16(person("", "\x01lise /M\x02ller/"), false, false), Encoding::kUtf16LE, ""},
      {"ANSEL", person("1 CHAR ANSEL\r\n", "\xE2" "Elise /M\xE8uller/"), Encoding::kAnsel, ""},
      {"ANSI", person("1 CHAR ANSI\r\n", "\xC9lise /M\xFCller/"), Encoding::kAnsi, ""},
      {"IBMPC", person("1 CHAR IBMPC\r\n", "\x90lise /M\x81ller/"), Encoding::kIbmPc, ""},
      {"IBM WINDOWS", person("1 CHAR IBM WINDOWS\r\n", "\x90lise /M\x81ller/"), Encoding::kIbmPc, ""},
      {"no CHAR, UTF-8 bytes", person("", want), Encoding::kUtf8, "no character set"},
      {"no CHAR, Windows-1252 bytes", person("", "\xC9lise /M\xFCller/"), Encoding::kAnsi, "Windows-1252"},
      {"CHAR UTF-8 but Windows-1252 bytes", person("1 CHAR UTF-8\r\n", "\xC9lise /M\xFCller/"), Encoding::kUtf8,
       "not UTF-8"},
      {"CHAR ASCII but Windows-1252 bytes", person("1 CHAR ASCII\r\n", "\xC9lise /M\xFCller/"), Encoding::kAscii,
       "not ASCII"},
      {"unknown CHAR", person("1 CHAR EBCDIC\r\n", want), Encoding::kUtf8, "does not know"},
      {"CHAR ANSEL over UTF-8 bytes", person("1 CHAR ANSEL\r\n", want), Encoding::kUtf8, "the text is UTF-8"},
      {"CHAR ASCII over UTF-8 bytes", person("1 CHAR ASCII\r\n", want), Encoding::kUtf8, "the text is UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = readGedcom(c.bytes);
    const Node& indi = only(r);
    ASSERT_NE(indi.child("NAME"), nullptr);
    EXPECT_EQ(indi.child("NAME")->value, want);
    EXPECT_EQ(indi.xref, "I1");
    EXPECT_EQ(r.document.encoding, c.encoding);
    // An empty `problem` means no note at all; otherwise there must be exactly one note containing
    // that text.
    if (*c.problem == '\0') {
      EXPECT_TRUE(r.document.problems.empty()) << problems(r.document);
    } else {
      // An ASSERT inside the loop returns from the whole test, so a failing case here skips the
      // remaining cases.
      ASSERT_EQ(r.document.problems.size(), 1u) << problems(r.document);
      EXPECT_NE(r.document.problems[0].what.find(c.problem), std::string::npos) << problems(r.document);
    }
  }
}

// Each ANSEL mark byte comes before its letter; the UTF-8 expected puts the letter first and uses
// the precomposed form where one exists, as the comments in the table show.
TEST(GedcomRead, AnselDiacriticsComeBeforeTheLetterAndCompose) {
  struct Case {
    std::string ansel, utf8;
  } cases[] = {
      {"\xE1" "a\xE9" "c\xF0" "c\xE8u\xEA" "A", "\xC3\xA0\xC4\x8D\xC3\xA7\xC3\xBC\xC3\x85"},  // à č ç ü Å
      // Two marks on one letter: dot below and circumflex make ệ whatever their order.
      {"\xF2\xE3" "e|\xE3\xF2" "e", "\xE1\xBB\x87|\xE1\xBB\x87"},
      // No precomposed form: the letter, then the mark.
      {"\xE2" "q", "q\xCC\x81"},
      // A mark at the end of the value has nothing to sit on.
      {"x\xE2", "x\xCC\x81"},
      {"\xA1\xB2\xC3\xCF\xB8", "\xC5\x81\xC3\xB8\xC2\xA9\xC3\x9F\xC4\xB1"},  // Ł ø © ß ı
  };
  for (const Case& c : cases) {
    // The CHAR line ends in LF while person() uses CR LF, so each of these files also mixes line
    // ends.
    ReadResult r = readGedcom(person("1 CHAR ANSEL\n", c.ansel));
    EXPECT_EQ(only(r).child("NAME")->value, c.utf8);
  }
}

TEST(GedcomRead, TortureFilesInAnselWithEitherLineEnd) {
  struct Case {
    const char* name;
    int persons, families;
  } cases[] = {{"TGC55C.ged", 16, 7}, {"TGC55CLF.ged", 15, 7}, {"TGC551.ged", 15, 7}, {"TGC551LF.ged", 15, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = fixture(c.name);
    ASSERT_FALSE(bytes.empty());
    ReadResult r = readGedcom(bytes);
    ASSERT_TRUE(r.ok) << r.error;
    const Document& d = r.document;
    EXPECT_EQ(d.encoding, Encoding::kAnsel);
    EXPECT_EQ(d.version, "5.5");
    EXPECT_TRUE(d.problems.empty()) << problems(d);
    int persons = 0, families = 0;
    const Node* accents = nullptr;
    const Node* specials = nullptr;
    for (const Node& rec : d.records) {
      // Each comparison adds 1 when true and 0 when false.
      persons += rec.tag == "INDI";
      families += rec.tag == "FAM";
      if (rec.xref == "N24") accents = &rec;
      if (rec.xref == "N25") specials = &rec;
    }
    EXPECT_EQ(persons, c.persons);
    EXPECT_EQ(families, c.families);
    ASSERT_NE(accents, nullptr);
    ASSERT_NE(specials, nullptr);
    std::string notes = accents->text();
    // From the rows of the note: Á É Í Ú á é ú Ñ ç Š each precomposed.
    for (const char* letter : {"\xC3\x81", "\xC3\x89", "\xC3\x8D", "\xC3\x9A", "\xC3\xA1", "\xC3\xA9",
                               "\xC3\xBA", "\xC3\x91", "\xC3\xA7", "\xC5\xA0"}) {
      EXPECT_NE(notes.find(letter), std::string::npos) << letter;
    }
    EXPECT_NE(specials->text().find("slash l - uppercase (\xC5\x81)"), std::string::npos);
    EXPECT_NE(specials->text().find("es zet (\xC3\x9F)"), std::string::npos);
    // "@@" in a 5.5 value is one "@".
    const Node* headNote = d.records.front().child("NOTE");
    ASSERT_NE(headNote, nullptr);
    EXPECT_NE(headNote->text().find("<h.eichmann@mbox.iqo.uni-hannover.de>"), std::string::npos);
  }
}

TEST(GedcomRead, AnyLineEndAndLeadingBlanksKeepLinesAndNumbers) {
  const std::string lines[] = {"0 HEAD", "1 CHAR UTF-8", "0 @I1@ INDI", "  1 NAME Ann /Lee/", "\t2 GIVN Ann",
                               "1 NOTE first", "2 CONT second ", "2 CONC  half", "0 TRLR"};
  std::string expectShape;
  for (const char* end : {"\r\n", "\n", "\r", "\n\r", "mixed"}) {
    SCOPED_TRACE(end);
    std::string bytes;
    const char* mixed[] = {"\r\n", "\n", "\r", "\n\r"};
    int k = 0;
    for (const std::string& l : lines) bytes += l + (std::string(end) == "mixed" ? mixed[k++ % 4] : end);
    ReadResult r = readGedcom(bytes);
    const Node& indi = only(r);
    EXPECT_TRUE(r.document.problems.empty()) << problems(r.document);
    // Line numbers start at 1 and count file lines; the blanks and the tab before a level change
    // neither the number nor the level.
    EXPECT_EQ(indi.line, 3);
    const Node* name = indi.child("NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->line, 4);
    EXPECT_EQ(name->level, 1);
    EXPECT_EQ(name->child("GIVN")->line, 5);
    // CONT starts a new line and keeps the trailing blank of "second "; CONC joins " half" with
    // its leading blank, hence two blanks.
    EXPECT_EQ(indi.child("NOTE")->text(), "first\nsecond  half");
    EXPECT_EQ(indi.child("NOTE")->childrenTagged("CONC").front()->line, 8);
  }
}

TEST(GedcomRead, BrokenFilesAreReadAsFarAsTheyGoAndSaySo) {
  // A level that jumps is put under the line before it.
  ReadResult r = readGedcom("0 HEAD\n0 @I1@ INDI\n1 BIRT\n3 DATE 1900\n2 PLAC Rome\n0 TRLR\n");
  // at(0) throws instead of reading past the end when BIRT was not kept as a child.
  const Node& birt = only(r).children.at(0);
  ASSERT_EQ(birt.children.size(), 2u);
  EXPECT_EQ(birt.children[0].tag, "DATE");
  // The DATE written at level 3 is stored at level 2, directly under BIRT.
  EXPECT_EQ(birt.children[0].level, 2);
  EXPECT_EQ(birt.children[1].tag, "PLAC");
  EXPECT_TRUE(hasProblem(r.document, 4, "level 3 follows level 1")) << problems(r.document);

  // A line that is no GEDCOM line is skipped.
  r = readGedcom("0 HEAD\n0 @I1@ INDI\nJohn Smith\n1 SEX M\n1\n0 TRLR\n");
  EXPECT_EQ(only(r).children.size(), 1u);
  EXPECT_TRUE(hasProblem(r.document, 3, "not a GEDCOM line: John Smith")) << problems(r.document);
  EXPECT_TRUE(hasProblem(r.document, 5, "not a GEDCOM line")) << problems(r.document);

  // Cut short in the middle of a record: what was read stays.
  r = readGedcom("0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 @I2@ INDI\n1 NAME Bo");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.document.records.size(), 3u);
  EXPECT_EQ(r.document.records[2].child("NAME")->value, "Bo");
  EXPECT_TRUE(hasProblem(r.document, 5, "INDI @I2@ at line 4) may be incomplete")) << problems(r.document);

  // After the trailer nothing more is read; a DOS end-of-file mark is no line.
  r = readGedcom("0 HEAD\n0 @I1@ INDI\n0 TRLR\n0 @I2@ INDI\n");
  EXPECT_EQ(r.document.records.size(), 2u);
  EXPECT_TRUE(hasProblem(r.document, 4, "after the trailer"));
  // 0x1A after the last CR LF is the DOS end-of-file mark and must produce neither a line nor a
  // note.
  r = readGedcom("0 HEAD\r\n1 CHAR ASCII\r\n0 TRLR\r\n\x1A");
  EXPECT_TRUE(r.ok && r.document.problems.empty()) << problems(r.document);
}

TEST(GedcomRead, BytesThatAreNoGedcomFileAreRefused) {
  struct Case {
    std::string bytes, error;
  } cases[] = {
      {"", "line 1 is not \"0 HEAD\": the file is empty"},
      {"\r\n\r\n", "line 1 is not \"0 HEAD\": the file is empty"},
      {"Name,Born\r\nAnn,1900\r\n", "line 1 is not \"0 HEAD\": Name,Born"},
      {"\n\n1 HEAD\n", "line 3 is not \"0 HEAD\": 1 HEAD"},
      {"0 @H@ HEAD\n", "line 1 is not \"0 HEAD\": 0 @H@ HEAD"},
      {"\x89PNG\r\n\x1A\n", "line 1 is not \"0 HEAD\": \xE2\x80\xB0PNG"},
  };
  for (const Case& c : cases) {
    ReadResult r = readGedcom(c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
}

// In 7.0 only a leading "@@" is undoubled, pointers such as @VOID@ stay, and a file without CHAR
// is taken as UTF-8 without the note the 5.5 case gives.
TEST(GedcomRead, Version7PointersAndAts) {
  ReadResult r = readGedcom(
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 FAMC @VOID@\n1 NOTE @@home a@@b\n0 TRLR\n");
  const Node& indi = only(r);
  EXPECT_EQ(r.document.version, "7.0");
  EXPECT_EQ(r.document.encoding, Encoding::kUtf8);
  EXPECT_TRUE(r.document.problems.empty()) << problems(r.document);
  EXPECT_EQ(indi.child("FAMC")->value, "@VOID@");
  EXPECT_EQ(indi.child("NOTE")->value, "@home a@@b");
  // In 5.5 every doubled "@" is one; pointers and date escapes stay.
  r = readGedcom("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n0 @I1@ INDI\n1 FAMS @F1@\n1 EMAIL a@@b.org\n"
                 "1 BIRT\n2 DATE @#DJULIAN@ 1 JAN 1700\n0 TRLR\n");
  EXPECT_EQ(only(r).child("FAMS")->value, "@F1@");
  EXPECT_EQ(only(r).child("EMAIL")->value, "a@b.org");
  EXPECT_EQ(only(r).child("BIRT")->child("DATE")->value, "@#DJULIAN@ 1 JAN 1700");
}

TEST(GedcomRead, LongLinesAndNotesAndManyRecordsInOnePass) {
  // One value of 1 MiB, followed by ten CONC lines of the same size, makes 11 MiB of note text.
  std::string big(1 << 20, 'x');
  std::string bytes = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE " + big + "\n";
  for (int i = 0; i < 10; ++i) bytes += "1 CONC " + big + "\n";
  // The deepest a file may nest.
  for (int level = 1; level <= 99; ++level) bytes += std::to_string(level) + " _DEEP\n";
  for (int i = 0; i < 200000; ++i) bytes += "0 @I" + std::to_string(i) + "@ INDI\n1 SEX F\n";
  bytes += "0 TRLR\n";
  ReadResult r = readGedcom(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.document.problems.empty()) << problems(r.document);
  // HEAD, N1 and 200000 INDI records; the trailer does not count as a record.
  ASSERT_EQ(r.document.records.size(), 200002u);
  // 11 parts of 1 << 20 bytes joined by CONC with nothing between them.
  EXPECT_EQ(r.document.records[1].text().size(), 11u << 20);
  const Node* n = &r.document.records[1];
  int depth = 0;
  // Following the last child at each step walks down the _DEEP chain, since every _DEEP node has
  // at most one child.
  while (!n->children.empty()) {
    n = &n->children.back();
    ++depth;
  }
  EXPECT_EQ(depth, 99);
  EXPECT_EQ(n->level, 99);
}

// --- writer ---

std::vector<Node> awkwardTree(const std::string& version) {
  // HEAD, one INDI and two NOTE records; there is no TRLR, which the writer adds itself, as
  // checked below.
  std::vector<Node> records(4);
  records[0].tag = "HEAD";
  // The tree claims ANSEL, yet the writer writes CHAR UTF-8, which is why expectedShape rewrites
  // this value.
  records[0].add("CHAR", "ANSEL");
  records[0].add("GEDC").add("VERS", version);
  Node& indi = records[1];
  indi.tag = "INDI";
  indi.xref = "I7";
  indi.add("NAME", "\xC3\x89lise /M\xC3\xBCller/");
  // A pointer, an address with single and doubled at signs, a lone "@" and a pointer-like "@x@",
  // to test how "@" is doubled in each version.
  indi.add("FAMS", "@F3@");
  indi.add("EMAIL", "@home, a@b.org, a@@b");
  indi.add("_AT", "@");
  indi.add("_PTR", "@x@");
  indi.add("BIRT").add("DATE", "@#DJULIAN@ 1 JAN 1700");
  // 600 characters of 2-byte letters, a 3-byte one, blanks at every place a
  // cut could fall, and line breaks of each kind.
  std::string note;
  // 200 rounds of "éé " give 600 characters in 1000 bytes.
  for (int i = 0; i < 200; ++i) note += "\xC3\xA9\xC3\xA9 ";
  note += "\xE2\x82\xAC" + std::string(300, ' ') + "end  ";
  // Two leading blanks, then line breaks as CR LF, CR, LF and an empty line, and 700 at signs,
  // each of which 5.5.1 has to double.
  indi.add("NOTE", "  " + note + "\nsecond line\r\nthird\rfourth\n\n" + std::string(700, '@') + "\n");
  // A value made only of blanks must come back at full length.
  indi.add("NOTE", std::string(1000, ' '));
  Node& note2 = records[2];
  note2.tag = "NOTE";
  note2.xref = "N1";
  note2.value = "a";
  // A CONC child whose own value holds a line break.
  note2.add("CONC", std::string(2000, 'b') + "\nc");
  Node& words = records[3];
  words.tag = "NOTE";
  words.xref = "N2";
  // 100 rounds of 20 characters give 2000 characters of words with double blanks, which must be
  // cut without a blank at either end of a piece.
  for (int i = 0; i < 100; ++i) words.value += "one two three  four ";
  return records;
}

// The shape of the tree as it will read back: line breaks of any kind in a
// value become "\n", the HEAD says UTF-8.
std::string expectedShape(std::vector<Node> records) {
  // children[0] is the CHAR node added first in awkwardTree.
  records[0].children[0].value = "UTF-8";
  std::string s = shape(records);
  std::string out;
  // A raw CR, whether or not it is followed by the escaped "\n" that shape() writes, becomes one
  // "\n", so "third\rfourth" and "second line\r\n" each give one line break.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += "\\n";
      if (i + 1 < s.size() && s.compare(i + 1, 2, "\\n") == 0) i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

TEST(GedcomWrite, AwkwardValuesReadBackTheSameWithinTheLineLimit) {
  // Both versions with both line ends, four writes in all, each read back.
  for (const char* version : {"5.5.1", "7.0"}) {
    for (const char* end : {"\r\n", "\n"}) {
      SCOPED_TRACE(std::string(version) + (end[0] == '\r' ? " CR LF" : " LF"));
      std::vector<Node> tree = awkwardTree(version);
      std::string text = writeGedcom(tree, end);
      ReadResult r = readGedcom(text);
      ASSERT_TRUE(r.ok) << r.error;
      EXPECT_TRUE(r.document.problems.empty()) << problems(r.document);
      EXPECT_EQ(shape(r.document.records), expectedShape(tree));
      // 6 is the length of "0 TRLR", so the text must end with exactly the trailer and the chosen
      // line end.
      EXPECT_EQ(text.substr(text.size() - 6 - std::string(end).size()), std::string("0 TRLR") + end);
      // Every line within 255 characters with its line end; a text of
      // words is cut inside words, so that no part begins or ends with a blank.
      std::istringstream lines(text);
      std::string l;
      bool words = false;
      while (std::getline(lines, l)) {
        // getline splits at LF only, so a CR LF file leaves a CR to drop.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        size_t chars = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (top bits 10), so
        // each two-byte "é" counts once.
        for (char c : l) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // The line end counts toward the limit, so a CR LF line may carry at most 253 characters.
        EXPECT_LE(chars + std::string(end).size(), 255u) << l.substr(0, 30);
        // Each level-0 line resets the flag, which is true only within the N2 record.
        if (l.rfind("0 ", 0) == 0) words = l == "0 @N2@ NOTE" || l.rfind("0 @N2@ NOTE ", 0) == 0;
        if (words && l != "0 TRLR") {
          // The value begins after "0 @N2@ NOTE " (12 characters) on the first line and after "1
          // CONC " or "1 CONT " (7) on the others.
          size_t value = l.rfind("0 @N2@ NOTE ", 0) == 0 ? 12 : 7;
          ASSERT_GT(l.size(), value) << l;
          EXPECT_NE(l[value], ' ') << l;
          // The last piece of N2 is followed by "0 TRLR", not by a level-1 line, so it may end
          // with the final blank of "four ".
          if (l.substr(0, 6) != "1 CONC" || lines.peek() == '1') {
            EXPECT_NE(l.back(), ' ') << l;
          }
        }
      }
    }
  }
  // The doubling of "@"s follows the version.
  std::string v5 = writeGedcom(awkwardTree("5.5.1"), "\n");
  // In 5.5.1 every "@" in the address is doubled, so "@@" becomes four.
  EXPECT_NE(v5.find("1 EMAIL @@home, a@@b.org, a@@@@b\n"), std::string::npos);
  EXPECT_NE(v5.find("2 DATE @#DJULIAN@ 1 JAN 1700\n"), std::string::npos);
  EXPECT_NE(v5.find("1 FAMS @F3@\n"), std::string::npos);
  EXPECT_NE(v5.find("1 CHAR UTF-8\n"), std::string::npos);
  std::string v7 = writeGedcom(awkwardTree("7.0"), "\n");
  // In 7.0 only the leading "@" is doubled and the rest of the value is written as it is.
  EXPECT_NE(v7.find("1 EMAIL @@home, a@b.org, a@@b\n"), std::string::npos);
}

}  // namespace
}  // namespace rw::gedcom::test
