// The options file RWOPTION.DT5: every setting of the package in one
// 1980-byte text file of fixed-width lines, shared by all four programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rw::common {

constexpr size_t kOptionsFileSize = 1980;
constexpr const char* kOptionsFileName = "RWOPTION.DT5";
// Bytes (0-based) where the launcher leaves letters for the report programs.
constexpr size_t kReportModeByte = 1964;
constexpr size_t kDestinationByte = 1975;

// Each value under its key in the file; what the programs do with it.
struct Options {
  // --- page 1: colours, formats, the menu ---
  int formF = 3;        // FormF: foreground of captions and frames
  int formB = 1;        // FormB: background of the forms
  int dataF = 7;        // DataF: foreground of the values typed
  int dateFormat = 1;   // "Date ": how dates are written, 0..11
  int clock = 0;        // Clock: kept in the file, used by no program
  int efcts = 1;        // Efcts: kept and edited, nothing depends on it
  int outpt = 1;        // Outpt: default output destination, 2 = screen, else printer
  int month = 1;        // Month: 0 = month names in capitals and days padded with "0"
  int enter = 0;        // Enter: 1 = a letter only moves the menu bar, Enter chooses
  int numbr = 35;       // NUMBR: character shown before record numbers (0 reads as 35)
  int menu = 1;         // Menu: the menu item highlighted at start, 1..12
  // Othr1..Othr4, Othr5 (11 wide), OthrM: the user's captions of screen
  // fields; Othr4 names the identification number.
  std::array<std::string, 6> captions;
  std::string pathF;    // PathF: the data directory as typed (42 characters)

  // --- page 2: lines and printer ---
  int horz = 196;       // Horz: horizontal line character of the charts
  int vert = 179;       // Vert: vertical line character
  int corner = 192;     // "Cor.": corner character
  int right = 195;      // Right: right branch character
  int down = 194;       // Down: down branch character
  int showGenerations = 0;  // ShoGN: 1 = a generation ruler on each report page
  int lpt = 1;          // LPT: the printer port, 1..9
  int head = 1;         // HEAD: the date form of report page headers
  int pause = 0;        // Pause: 1 = the report waits for Enter before each printed page
  std::array<int, 7> comp{15, 0, 0, 0, 0, 0, 0};  // Comp1..7: printer codes for compressed print
  std::array<int, 7> reg{18, 0, 0, 0, 0, 0, 0};   // Reg1..7: printer codes for regular print
  std::array<int, 7> bold{27, 69, 0, 0, 0, 0, 0};  // Bold1..7: printer codes to start bold
  std::array<int, 7> boff{27, 70, 0, 0, 0, 0, 0};  // Boff1..7: printer codes to end bold
  int boldNames = 0;    // "Bo/cm": 1 = names printed in bold with the bold codes
  int backspace = 0;    // Bcksp: not 0 = the printer can backspace (names overprinted)
  int crWithoutLf = 1;  // "CRw/o": 1 = the printer takes a carriage return alone
  int grfsp = 18;       // Grfsp: kept and edited, no program uses it
  int lineEnding = 0;   // "CR&LF": line end sent to the printer: 1 LF CR, 2 CR, 3 LF, else CR LF
  std::array<std::string, 3> init;  // Init1..3: personal printer strings (42 each)

  // --- page 3: markers, labels, behaviour ---
  std::string last1 = "[";  // Last1: opening surname marker
  std::string last2 = "]";  // Last2: closing surname marker
  int label = 6;            // Label: label height in lines
  std::array<int, 6> labelLines{1, 2, 3, 4, 5, 0};  // Labl1..6: address line on each label line
  int vbar = 124;           // Vbar: vertical bar character
  std::string noMes = "#";  // NoMes: marker character (empty reads as "#")
  std::array<int, 7> supr{27, 83, 0, 0, 0, 0, 0};  // Supr1..7: printer codes to start superscript
  std::array<int, 7> supX{27, 84, 0, 0, 0, 0, 0};  // SupX1..7: printer codes to end superscript
  int audit = 0;  // Audit: 1 = changes go to the audit file; 4 = pictures wait at most 4 seconds
  int dateM = 0;  // DateM: 1 = the family-group screen shows the last-changed date
  int srch = 0;   // Srch: 0 = the person search skips the exact-name attempt
  int esc = 1;    // Esc: the field editor's escape mode (1 = Esc leaves the field)
  int f1 = 1;     // F1: the field editor's F1 mode (1 = F1 is ignored)
  int rjust = 0;  // Rjust: 1 = identification numbers right-justified
  int wlast = 0;  // Wlast: kept and edited, no program uses it
  int mouse = 0;  // Mouse: 0 = the mouse driver is reset and used
  int redy1 = 0, redy2 = 0;  // Redy1, Redy2: printer statuses that also count as ready
  int nred1 = 0, nred2 = 0;  // NRed1, NRed2: kept and edited (0 reads as 999), unused
  int nbstr = 0;  // NBstr: the personal string sent before a report prints
  int nastr = 0;  // NAstr: the additional string for the program that asks for it

  // Letters the launcher leaves for the report programs (' ' when unset);
  // `destination` is also the menu's current choice, changed with F9.
  char reportMode = ' ';
  char destination = ' ';
};

// Caption slots, in file order.
enum CaptionSlot { kOthr1 = 0, kOthr2, kOthr3, kOthr4, kOthr5, kOthrM };

// The printer line ending that `CR&LF` selects.
std::string printerLineEnding(int crLfOption);

// The whole file for these options: exactly 1980 bytes.  The launcher's two
// letters are written blank, as every rewrite of the file does.
std::string formatOptionsFile(const Options& options);

// Reads a 1980-byte file (the caller replaces a file of any other length).
// `destination` keeps its value when already set, as the start-up does.
Options parseOptionsFile(std::string_view bytes, char destination = ' ');

// Value forms of the file, exposed for the option pages.
std::string numberValue(int n);  // "  3", " 15", "100"
std::string codeValue(int n);    // "27 ", " 0 ", "196"

}  // namespace rw::common
