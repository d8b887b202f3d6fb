/*
 * Maps the hand-over destination letter to a Destination, and each Destination to its menu
 * messages and to the OutputDevice a report writes through. parseDestination and destinationOf
 * turn stored letters into values, nextDestination cycles through them, and outputDevice combines
 * a destination with the options' line ending, ruler and bold settings.
 */
#include "common/report_destination.h"

#include "common/text.h"

namespace rw::common {

namespace {

// Default page lengths.  Without the generation ruler every paper page,
// the print file's included, holds the same 57 lines.
constexpr int kScreenLines = 17;
constexpr int kPaperLines = 54;
constexpr int kPaperLinesWithoutRuler = 57;
constexpr int kPrintFileLines = 30000;

// Message numbers handed out by destinationNameMessage and destinationVerbMessage.
constexpr int kPrinterName = 4, kScreenName = 5, kPrintFileName = 6, kPlainFileName = 7;
constexpr int kVerbPrint = 186, kVerbShow = 187;

}  // namespace

char destinationLetter(Destination d) { return static_cast<char>(d); }

Destination parseDestination(std::string_view field, int outptOption) {
  // Upper-casing first lets a lower-case letter such as 'p' or 'd' count the same as 'P' or 'D'.
  std::string letter = upperAscii(trim(field));
  if (!letter.empty()) {
    switch (letter[0]) {
      case 'P': return Destination::kPrinter;
      case 'D': return Destination::kScreen;
      case 'A': return Destination::kPrintFile;
      case 'B': return Destination::kPlainFile;
      default: break;
    }
  }
  // Both a blank field and an unknown letter end up here.
  return outptOption == 2 ? Destination::kScreen : Destination::kPrinter;
}

Destination destinationOf(const Options& options) {
  // A one-character view of the stored letter; a blank trims to empty and falls back to `outpt`.
  return parseDestination(std::string_view(&options.destination, 1), options.outpt);
}

Destination nextDestination(Destination d) {
  switch (d) {
    case Destination::kPrinter: return Destination::kScreen;
    case Destination::kScreen: return Destination::kPrintFile;
    case Destination::kPrintFile: return Destination::kPlainFile;
    case Destination::kPlainFile: return Destination::kPrinter;
  }
  // Reached only for a value outside the four enumerators.
  return Destination::kPrinter;
}

int destinationNameMessage(Destination d) {
  switch (d) {
    case Destination::kPrinter: return kPrinterName;
    case Destination::kScreen: return kScreenName;
    case Destination::kPrintFile: return kPrintFileName;
    case Destination::kPlainFile: return kPlainFileName;
  }
  return kPrinterName;
}

int destinationVerbMessage(Destination d) { return d == Destination::kScreen ? kVerbShow : kVerbPrint; }

OutputDevice outputDevice(Destination d, const Options& options) {
  OutputDevice dev;
  dev.destination = d;
  if (d == Destination::kScreen) {
    // The screen device takes a carriage return as the end of a line.
    dev.channel = ChannelKind::kScreen;
    dev.linesPerPage = kScreenLines;
    dev.terminator = std::string(1, '\r');
    dev.bold = BoldWay::kHighlight;
    return dev;
  }
  dev.channel = d == Destination::kPrinter ? ChannelKind::kPrinter : ChannelKind::kFile;
  dev.terminator = printerLineEnding(options.lineEnding);
  // Without the ruler every paper channel gets 57 lines. With it the print file gets 30000, so it
  // is one page unless a report runs longer, and the printer and plain file get 54.
  if (options.showGenerations == 0) {
    dev.linesPerPage = kPaperLinesWithoutRuler;
  } else {
    dev.linesPerPage = d == Destination::kPrintFile ? kPrintFileLines : kPaperLines;
  }
  dev.printerCodes = d != Destination::kPlainFile;
  if (dev.printerCodes) {
    // The plain file keeps BoldWay::kPlain; when both options are set, control codes win over
    // overstrike.
    if (options.boldNames == 1) {
      dev.bold = BoldWay::kControlCodes;
    } else if (options.backspace != 0) {
      dev.bold = BoldWay::kOverstrike;
    }
  }
  return dev;
}

}  // namespace rw::common
