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

struct Options {
  // Colours and formats.
  int formF = 3, formB = 1, dataF = 7;
  int dateFormat = 1;  // key "Date "
  int clock = 0;
  // Printer codes: compressed, regular, bold on, bold off.
  std::array<int, 7> comp{15, 0, 0, 0, 0, 0, 0};
  std::array<int, 7> reg{18, 0, 0, 0, 0, 0, 0};
  std::array<int, 7> bold{27, 69, 0, 0, 0, 0, 0};
  std::array<int, 7> boff{27, 70, 0, 0, 0, 0, 0};
  int grfsp = 18;
  int pause = 0;
  int boldNames = 0;       // key "Bo/cm"
  int backspace = 0;       // key "Bcksp"
  int crWithoutLf = 1;     // key "CRw/o"
  int lineEnding = 0;      // key "CR&LF"
  int horz = 196, vert = 179, corner = 192, right = 195, down = 194;
  int showGenerations = 0; // key "ShoGN"
  int lpt = 1;
  int head = 1;
  int efcts = 1;
  int outpt = 1;
  int month = 1;
  int enter = 0;
  int numbr = 35;
  // Captions of screen fields: Othr1..Othr4, Othr5 (11 wide), OthrM.
  std::array<std::string, 6> captions;
  std::string pathF;                  // the data directory as typed (42)
  std::array<std::string, 3> init;    // personal printer strings (42 each)
  std::string last1 = "[", last2 = "]";
  int label = 6;
  std::array<int, 6> labelLines{1, 2, 3, 4, 5, 0};
  int vbar = 124;
  std::string noMes = "#";
  std::array<int, 7> supr{27, 83, 0, 0, 0, 0, 0};
  std::array<int, 7> supX{27, 84, 0, 0, 0, 0, 0};
  int audit = 0, dateM = 0, srch = 0, menu = 1, esc = 1, f1 = 1, rjust = 0, wlast = 0, mouse = 0;
  int redy1 = 0, redy2 = 0, nred1 = 0, nred2 = 0;
  int nbstr = 0, nastr = 0;
  // Letters the launcher leaves for the report programs (' ' when unset).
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
