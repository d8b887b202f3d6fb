// Citations: the window over the screen, typing the source text and the
// detail, the look-up of sources that begin like the text, the source
// written when the window closes, the row markers, and the six citations of
// a person and three of a marriage stored and read back.
#include "entry/citations.h"

#include <gtest/gtest.h>

#include "entry_rig.h"
#include "store/sharing.h"

namespace rw::entry {
namespace {

using common::fitText;
using testing::addSource;
using testing::EntryRig;

std::string lines(std::string_view a, std::string_view b = "", std::string_view c = "") {
  return fitText(a, kSourceLineWidth) + fitText(b, kSourceLineWidth) + fitText(c, kSourceLineWidth);
}
// The detail as stored: the typed text padded to its field, then the one-character code and a last
// character that the window carries through untouched (see the twentieth-character case).
std::string detail(std::string_view text, char code = ' ', char last = ' ') {
  return fitText(text, kDetailTextWidth) + code + last;
}
// Both fields are padded to their full stored widths so whole-struct comparisons with what the
// window returns are exact; empty arguments give an all-blank citation.
Citation citation(std::string_view text, std::string_view det = "") {
  Citation c;
  c.text = fitText(text, kSourceTextWidth);
  c.detail = fitText(det, kDetailWidth);
  return c;
}

// Every source text of the file, in number order.
std::vector<std::string> sources(store::RecordStore& st) {
  std::vector<std::string> out;
  // Numbers below nextNumber have been handed out, so numbers 1 to next-1 cover every source
  // record; those not found (nonzero status) are skipped.
  const uint32_t next = st.nextNumber[store::index(store::DataFile::Source)];
  for (uint32_t n = 1; n < next; ++n)
    if (store::getSourceByNumber(st, n) == 0) out.push_back(common::trimRight(st.source.get(store::SourceRecord::text)));
  return out;
}

// The glyphs of a snap's row from a column on, `width` of them, as UTF-8;
// blanks past the end of the row.
std::string snapText(const EntryRig::Snap& snap, int row, int col, size_t width) {
  // Snap rows are UTF-8, not bytes: box corners and other code page 437 glyphs take several bytes,
  // so columns are counted by glyph.
  const std::string text = snap.row(row);
  std::string out;
  size_t glyph = 0, taken = 0;
  for (size_t i = 0; i < text.size() && taken < width;) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length; "┌" starts with 0xE2, so three bytes make one glyph.
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Glyphs are counted from 1, like screen columns, so col 2 starts at the second glyph.
    if (++glyph >= static_cast<size_t>(col)) {
      out += text.substr(i, len);
      ++taken;
    }
    i += len;
  }
  // Rows come back without trailing blanks (an empty row is ""), so the missing glyphs are padded
  // with blanks to keep `width` comparable.
  return out + std::string(width - taken, ' ');
}

// The window is nine rows tall. Up to field row 16 it opens just below the field, so row 16 gives
// 17-25 and reaches the bottom row; from row 17 on, below would pass row 25, so it sits at rows
// 9-17 instead.
TEST(CitationWindow, OpensBelowTheFieldRowOrMidScreenFurtherDown) {
  struct Case {
    int fieldRow, top, bottom;
  } cases[] = {{3, 4, 12}, {8, 9, 17}, {14, 15, 23}, {16, 17, 25}, {17, 9, 17}, {20, 9, 17}, {24, 9, 17}, {0, 1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fieldRow);
    EXPECT_EQ(citationWindowRows(c.fieldRow).top, c.top);
    EXPECT_EQ(citationWindowRows(c.fieldRow).bottom, c.bottom);
  }
}

// The snap comes before F10, so it shows the open window; F10 at once must leave both the citation
// and the screen exactly as they were.
TEST(CitationWindow, DrawsTheCitationOverTheScreenAndGivesTheScreenBack) {
  struct Case {
    const char* what;
    int formB;
    CitationHint hint;
    Citation cite;
    int helpMessage;
  } cases[] = {
      {"a cited row", 1, CitationHint::kClearRow24,
       citation(lines("Parish register of St Mary", "Boston, Suffolk County", "baptisms 1850-1860"), detail("p. 12", 'A', 'Z')),
       kSourceHelpMessage},
      {"a new citation on a black form", 0, CitationHint::kKeepRow24, citation("", detail("p. 3")), kNewSourceHelpMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryRig rig("{Snap}{F10}");
    rig.s->options.formB = c.formB;
    // The caption attribute follows formB: 0x71 on a coloured form, 0x70 on a black one.
    rig.con->color(3, c.formB);
    rig.con->locate(3, 2);
    rig.con->print("Christened");
    rig.con->locate(24, 2);
    rig.con->print("F6 = source");
    const std::string before = rig.machine->screen().text();
    Citation cite = c.cite;
    citationWindow(*rig.s, cite, 3, c.hint);
    EXPECT_EQ(cite, c.cite) << "F10 at once changes nothing";
    EXPECT_EQ(rig.machine->screen().text(), before);

    const auto snaps = rig.snaps();
    ASSERT_EQ(snaps.size(), 1u);
    const auto& w = snaps[0];
    const int caption = c.formB > 0 ? 0x71 : 0x70;
    // The field's caption on the field row is reversed over columns 2-10, while column 11 keeps
    // the form colours.
    EXPECT_EQ(w.row(3), " Christened") << "the caption stays, in reverse";
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(w.attr(3, col), 0x70);
    EXPECT_EQ(w.attr(3, 11), machine::textAttribute(3, c.formB));
    EXPECT_EQ(w.row(4).substr(0, 3), "┌");
    EXPECT_EQ(w.attr(4, 1), caption);
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(snapText(w, 4 + n, 2, 78), c.cite.text.substr(static_cast<size_t>(n - 1) * 78, 78));
      EXPECT_EQ(w.attr(4 + n, 2), n == 1 ? 0x07 : 0x70) << "line 1 is being typed, in reverse";
    }
    // Row 8 holds the detail caption at column 2, the 18-character detail field at column 16, the
    // code caption at column 38 and the code character, detail index 18, at column 77.
    EXPECT_EQ(snapText(w, 8, 2, 14), fitText(rig.s->msg(kDetailCaptionMessage), 14));
    EXPECT_EQ(snapText(w, 8, 16, 18), c.cite.detail.substr(0, 18));
    EXPECT_EQ(snapText(w, 8, 38, 13), rig.s->msg(kCodeCaptionMessage));
    EXPECT_EQ(snapText(w, 8, 77, 1), c.cite.detail.substr(18, 1));
    EXPECT_EQ(w.attr(8, 2), caption);
    EXPECT_EQ(w.attr(8, 16), 0x70);
    EXPECT_EQ(w.row(9).substr(0, 3), "├");
    // Two help rows follow the divider: message helpMessage and the next one; a citation with text
    // gets the source help, a blank one the new-source help.
    EXPECT_EQ(snapText(w, 10, 2, 78), fitText(rig.s->msg(c.helpMessage), 78));
    EXPECT_EQ(snapText(w, 11, 2, 78), fitText(rig.s->msg(c.helpMessage + 1), 78));
    EXPECT_EQ(w.attr(10, 2), caption);
    EXPECT_EQ(w.row(12).substr(0, 3), "└");
    // kClearRow24 blanks row 24 while the window is open; kKeepRow24 leaves the hint there.
    EXPECT_EQ(w.row(24), c.hint == CitationHint::kClearRow24 ? "" : " F6 = source");
    EXPECT_EQ(w.row(25), "");
    const auto& st = rig.s->editor.style;
    // Row 25 is the status line, drawn in the editor style's status colours.
    EXPECT_EQ(w.attr(25, 40), machine::textAttribute(st.statusFg, st.statusBg));
  }
}

TEST(CitationWindow, FieldsInOrderWithTheirKeys) {
  const std::string bible = lines("Family bible", "", "");
  struct Case {
    const char* what;
    Citation before;
    std::string keys;
    std::string text;
    std::string detail;
  } cases[] = {
      {"three lines, the detail and its code", {}, "Census 1880{Enter}Suffolk{Down}page 3{Enter}p. 12{Enter}A{Enter}",
       lines("Census 1880", "Suffolk", "page 3"), detail("p. 12", 'A')},
      {"PgDn from line 1 goes to the detail", {}, "Book{PgDn}p 4{Enter}{Enter}", lines("Book"), detail("p 4")},
      {"PgDn from line 2 as well", {}, "{Enter}Two{PgDn}d{F10}", lines("", "Two"), detail("d")},
      {"PgDn in line 3 is Enter", {}, "{Enter}{Enter}Three{PgDn}d{F10}", lines("", "", "Three"), detail("d")},
      {"F10 in line 2 closes", {}, "X{Down}Y{F10}", lines("X", "Y"), detail("")},
      {"F6 closes like F10", {}, "X{F6}", lines("X"), detail("")},
      {"Up in line 1 stays there", {}, "{Up}A{F10}", lines("A"), detail("")},
      {"Up goes back a field, from the code too", {}, "{PgDn}{Enter}{Up}p9{Up}{Up}2{F10}", lines("", "2"),
       detail("p9")},
      {"F8 in line 2 and 3 is Enter", {}, "{Enter}a{F8}b{F8}{F10}", lines("", "a", "b"), detail("")},
      {"any key but Up closes the code field", {}, "{PgDn}{Enter}{PgDn}", lines(""), detail("")},
      {"the twentieth detail character passes through", citation(bible, detail("old", 'B', 'Z')),
       "{PgDn}new{Enter}C{Enter}", bible, detail("new", 'C', 'Z')},
      {"code page 437 text fills a line", {},
       std::string("Kirchenbuch M\u00fcnchen St. Peter, Taufen 1850 \u2502 Band 3 \u00e9 12 Nr. 4711 Seite 987 ab") +
           "{Enter}{Enter}{Enter}{Enter}{Enter}",
       lines("Kirchenbuch M\x81nchen St. Peter, Taufen 1850 \xB3 Band 3 \x82 12 Nr. 4711 Seite 987 ab"),
       detail("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each key string must be used up exactly: a key left over means the window closed earlier
    // than the case expects.
    EntryRig rig(c.keys);
    Citation cite = c.before;
    // Field row 5 puts the window at rows 6-14.
    citationWindow(*rig.s, cite, 5, CitationHint::kKeepRow24);
    EXPECT_EQ(cite.text, c.text);
    EXPECT_EQ(cite.detail, c.detail);
    EXPECT_TRUE(rig.backend->scriptDone()) << "a key was left over";
  }
}

TEST(CitationWindow, TheCodeFieldKeepsItsCharacterUntilAKeyEndsIt) {
  // Q is typed into the code field and snapped before Enter, showing that a character alone does
  // not close the window.
  EntryRig rig("{PgDn}{Enter}Q{Snap}{Enter}");
  Citation cite;
  citationWindow(*rig.s, cite, 3, CitationHint::kKeepRow24);
  EXPECT_EQ(cite.detail, detail("", 'Q'));
  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 1u);
  EXPECT_EQ(snapText(snaps[0], 8, 77, 1), "Q") << "the window is still open after the character";
  EXPECT_TRUE(rig.backend->scriptDone());
}

// ---- look-up ---------------------------------------------------------------

struct LookUpRig : EntryRig {
  // Sources are added first and the screen is cleared, so the window draws over a blank screen
  // with a known source file.
  explicit LookUpRig(std::string_view keys, std::vector<std::string> texts) : EntryRig(keys) {
    for (const std::string& t : texts) addSource(store(), t);
    con->cls();
  }
};

// Matching ignores case, so "smith" matches both kBible and kLetters but not kSmyth. In key order
// "SMITH family" comes before "smith, John" because a blank sorts below a comma.
const std::string kBible = lines("SMITH family bible", "kept by Ann Smith", "Salem 1850-1900");
const std::string kLetters = lines("smith, John: letters 1850");
const std::string kSmyth = lines("Smyth parish register");

TEST(CitationLookUp, SourcesThatBeginLikeLineOneAreOfferedInKeyOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> file;
    Citation before;
    std::string keys;
    std::string text;
    int notFound;  // how many times the two tones sounded
  } cases[] = {
      {"the first match, taken", {kSmyth, kLetters, kBible}, {}, "smith{F8}{F10}{F10}", kBible, 0},
      {"Down shows the next one", {kSmyth, kLetters, kBible}, {}, "smith{F8}{Down}{F10}{F10}", kLetters, 0},
      {"Up does too", {kSmyth, kLetters, kBible}, {}, "sm{F8}{Up}{Up}{F10}{F10}", kSmyth, 0},
      {"past the last match: not found, back to line 1", {kSmyth, kLetters, kBible}, {}, "smith{F8}{Down}{Down}{F10}",
       lines("smith"), 1},
      {"Esc goes back to the typed text; other keys show the match again", {kBible}, {}, "smith{F8}x{F5}{Esc}{F10}",
       lines("smith"), 0},
      {"SMYTH is no SMITH", {kSmyth}, {}, "smith{F8}{F10}", lines("smith"), 1},
      {"a blank text compares one character", {kBible}, {}, "{F8}{F10}", lines(""), 1},
      {"an empty source file", {}, {}, "smith{F8}{F10}", lines("smith"), 1},
      // Typed lines 2 and 3 make the whole of the first 40 characters count.
      {"with more lines typed, the first 40 characters must match", {kLetters},
       citation(lines("x", "typed two", "typed three")), "smith{F8}{F10}", lines("smith", "typed two", "typed three"), 1},
      {"taking a match replaces the typed lines 2 and 3", {kLetters}, citation(lines("x", "typed two", "typed three")),
       "smith, John: letters 1850{F8}{F10}{F10}", kLetters, 0},
      {"the detail is edited after taking one", {kLetters}, {}, "smith{F8}{F10}p. 7{F10}", kLetters, 0},
  };
  // Each not-found sounds 400 Hz then 800 Hz, and the message holds for at least two seconds, so n
  // not-founds take at least n*2000 ms of backend time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookUpRig rig(c.keys, c.file);
    const uint64_t started = rig.backend->elapsedMillis();
    Citation cite = c.before;
    citationWindow(*rig.s, cite, 3, CitationHint::kKeepRow24);
    EXPECT_EQ(cite.text, c.text);
    std::vector<std::pair<int, int>> tones;
    for (int i = 0; i < c.notFound; ++i) {
      tones.push_back({400, 1});
      tones.push_back({800, 1});
    }
    EXPECT_EQ(rig.backend->tones(), tones);
    EXPECT_GE(rig.backend->elapsedMillis() - started, static_cast<uint64_t>(c.notFound) * 2000);
    EXPECT_TRUE(rig.backend->scriptDone());
  }
}

TEST(CitationLookUp, AMatchIsShownOverTheTypedLinesWithItsHelpAndNotFoundSaysSo) {
  // Snap 1 is the match over the typed lines; Down past the only match gives snap 2, the not-found
  // message; after a three-second wait, longer than that message's two seconds, snap 3 shows the
  // typed lines and the usual help again.
  LookUpRig rig("smith family bible{Down}more{Up}{F8}{Snap}{Down}{Snap}{Wait 3}{Snap}{F10}", {kBible});
  Citation cite;
  citationWindow(*rig.s, cite, 3, CitationHint::kKeepRow24);
  const auto snaps = rig.snaps();
  ASSERT_EQ(snaps.size(), 3u);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(snapText(snaps[0], 4 + n, 2, 78), kBible.substr(static_cast<size_t>(n - 1) * 78, 78));
  EXPECT_EQ(snapText(snaps[0], 10, 2, 78), fitText(rig.s->msg(kMatchHelpMessage), 78));
  // While a match is shown, the second help row is blank.
  EXPECT_EQ(snapText(snaps[0], 11, 2, 78), fitText("", 78));
  // The not-found message is shown with one leading blank.
  EXPECT_EQ(snapText(snaps[1], 10, 2, 78), fitText(" " + rig.s->msg(kNoSuchSourceMessage), 78));
  EXPECT_EQ(snapText(snaps[2], 6, 2, 78), fitText("more", 78)) << "the typed lines again";
  EXPECT_EQ(snapText(snaps[2], 10, 2, 78), fitText(rig.s->msg(kSourceHelpMessage), 78));
  EXPECT_EQ(cite.text, lines("smith family bible", "more"));
}

// ---- the source written as the window closes ----------------------------------

TEST(CitationWindow, ClosingWritesASourceOnlyWhenNoneBeginsWithTheSameFortyCharacters) {
  // Only the first 40 characters decide whether a source already exists, compared without regard
  // to case. A text that differs only after them, or only in case, writes nothing new.
  const std::string head = "Census of the United States 1880, Suffol";  // 40 characters
  ASSERT_EQ(head.size(), 40u);
  struct Case {
    const char* what;
    std::vector<std::string> file;
    std::string keys;
    std::vector<std::string> after;
  } cases[] = {
      {"a new text", {"Bible"}, "Letters{F10}", {"Bible", "Letters"}},
      {"the same forty characters, another text", {head + "k, page 12"}, head + "{Enter}k, page 14{F10}",
       {head + "k, page 12"}},
      {"the same forty characters in another case", {head}, common::upperAscii(head) + "{F10}", {head}},
      {"a text already there", {"Bible"}, "Bible{F10}", {"Bible"}},
      {"a blank text with a detail", {}, "{PgDn}p. 3{F10}", {}},
      {"an empty file", {}, "Bible{F10}", {"Bible"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookUpRig rig(c.keys, c.file);
    Citation cite;
    citationWindow(*rig.s, cite, 3, CitationHint::kKeepRow24);
    std::vector<std::string> after;
    // Expected texts go through the same padding and trimming that sources() applies to stored
    // records.
    for (const std::string& t : c.after) after.push_back(common::trimRight(fitText(t, kSourceTextWidth)));
    EXPECT_EQ(sources(rig.store()), after);
  }
}

// ---- markers ------------------------------------------------------------------

TEST(CitationMarkers, ARowIsMarkedByItsTextOrItsDetail) {
  // A row counts as cited when any character of the text or of the detail, the code included, is
  // not blank; otherwise it shows the `uncited` character it was given. The text of 233 blanks and
  // an x shows that the last position counts.
  struct Case {
    Citation cite;
    uint8_t uncited;
    uint8_t marker;
  } cases[] = {
      {citation(""), ' ', ' '},
      {citation(""), kFrameLine, kFrameLine},
      {citation("Bible"), ' ', kCitedMarker},
      {citation("", "p. 3"), kFrameLine, kCitedMarker},
      {citation("", detail("", 'A')), ' ', kCitedMarker},
      {citation(std::string(233, ' ') + "x"), ' ', kCitedMarker},
  };
  // No data files are needed: markers only read the citation and draw on the screen.
  EntryRig rig({}, EntryRig::kNoFiles);
  rig.s->options.formF = 3;
  rig.s->options.formB = 1;
  int row = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(row);
    EXPECT_EQ(citationMarker(c.cite, c.uncited), c.marker);
    // The marker goes in column 1 of the row, in the form's colours (formF 3 on formB 1).
    showCitationMarker(*rig.s, row, c.cite, c.uncited);
    EXPECT_EQ(rig.machine->screen().cell(row, 1).ch, c.marker);
    EXPECT_EQ(rig.attr(row, 1), machine::textAttribute(3, 1));
    ++row;
  }
}

// ---- citations of records -------------------------------------------------------

// Full-width texts in code page 437 that differ only at their end, so that
// all of them share the first 40 characters.
std::string fullText(char last) {
  // Code page 437 bytes begin the text, letters fill it up to one short of the full width, and
  // `last` ends it, so texts differ only in their final character.
  std::string t = "Kirchenbuch M\x81nchen \xB3 ";
  while (t.size() < kSourceTextWidth - 1) t += static_cast<char>('a' + t.size() % 26);
  return t + last;
}

TEST(CitationRecords, SixFullCitationsOfAPersonAreStoredAndReadBack) {
  EntryRig rig;
  store::RecordStore& st = rig.store();
  PersonCitations cites;
  for (size_t i = 0; i < cites.size(); ++i)
    cites[i] = citation(fullText(static_cast<char>('1' + i % 4)), "page " + std::to_string(i) + "\x82" + "xxxxxxxxxxxxxxxxxx");
  // A detail of the full width checks that every detail character, code and last included, is
  // stored and read back.
  cites[5].detail = std::string(kDetailWidth, '\xDB');
  store::PersonRecord person;
  storePersonCitations(st, person, cites);
  // Texts 1 and 5, 2 and 6 are equal: four records.
  ASSERT_EQ(sources(st).size(), 4u);
  EXPECT_EQ(person.get(store::PersonRecord::source(5)), person.get(store::PersonRecord::source(1)));
  EXPECT_EQ(person.get(store::PersonRecord::source(6)), person.get(store::PersonRecord::source(2)));
  EXPECT_EQ(loadPersonCitations(st, person), cites);
  EXPECT_EQ(rig.backend->beeps(), 0);

  // Stored again: the same records.
  store::PersonRecord again;
  // Storing the same texts into a fresh record finds the existing sources, gives the same
  // references and adds no record.
  storePersonCitations(st, again, cites);
  EXPECT_EQ(again, person);
  EXPECT_EQ(sources(st).size(), 4u);

  // The store's own buffer as the record.
  st.person = person;
  // Reading also works when the record passed in is the store's own person buffer.
  EXPECT_EQ(loadPersonCitations(st, st.person), cites);
}

TEST(CitationRecords, AMarriagesThreeCitationsAndBlankOnes) {
  EntryRig rig;
  store::RecordStore& st = rig.store();
  // The first citation writes the file's first source, numbered 1. The second has a detail but a
  // blank text, and the third is blank throughout.
  MarriageCitations cites{citation("Bible", "p. 1"), citation("", "p. 2"), citation("")};
  store::MarriageRecord marriage;
  marriage.set(store::MarriageRecord::source(2), 99);  // replaced by the empty reference
  storeMarriageCitations(st, marriage, cites);
  EXPECT_EQ(marriage.get(store::MarriageRecord::source(1)), 1u);
  EXPECT_EQ(marriage.get(store::MarriageRecord::source(2)), 0u);
  EXPECT_EQ(marriage.get(store::MarriageRecord::source(3)), 0u);
  // A blank text still keeps its detail in the record.
  EXPECT_EQ(marriage.get(store::MarriageRecord::sourceDetail(2)), fitText("p. 2", kDetailWidth));
  EXPECT_EQ(sources(st), std::vector<std::string>{"Bible"});
  EXPECT_EQ(loadMarriageCitations(st, marriage), cites);
}

TEST(CitationRecords, AReferenceToAMissingSourceGivesABlankTextAndKeepsTheDetail) {
  EntryRig rig;
  store::RecordStore& st = rig.store();
  const uint32_t bible = addSource(st, "Bible");
  // The look-up succeeds, so the source buffer is left holding the Bible text before the missing
  // number is tried.
  ASSERT_EQ(store::getSourceByNumber(st, bible), 0);  // the buffer holds another text
  // Number 42 was never handed out: the text comes back blank, the detail is kept, one beep sounds
  // and the status message appears on screen.
  const Citation c = loadCitation(st, 42, "p. 9");
  EXPECT_EQ(c, citation("", "p. 9"));
  EXPECT_EQ(rig.backend->beeps(), 1);
  EXPECT_NE(rig.machine->screen().text().find("SOURCE GETEQUAL STAT= 4"), std::string::npos);
  // Reference 0 also gives a blank text with its detail.
  EXPECT_EQ(loadCitation(st, 0, "p. 1"), citation("", "p. 1"));
  // An empty detail argument comes back padded to all blanks.
  EXPECT_EQ(loadCitation(st, bible, ""), citation("Bible"));
}

}  // namespace
}  // namespace rw::entry
