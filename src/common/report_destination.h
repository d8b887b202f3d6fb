// Where a report program's output goes: the destination letter the main
// program hands over in the options file, and what each letter means for
// the output channel (device, lines per page, line terminator, printer
// codes, the way names are made bold).
#pragma once

#include <string>
#include <string_view>

#include "common/options.h"

namespace rw::common {

enum class Destination : char {
  kPrinter = 'P',
  kScreen = 'D',
  kPrintFile = 'A',  // a file that keeps the printer codes, to print later
  kPlainFile = 'B',  // a file of text only
};

// The hand-over field is three bytes from `kDestinationByte` on.
constexpr size_t kDestinationFieldWidth = 3;

char destinationLetter(Destination d);

// The destination from the hand-over field, trimmed; its first letter
// decides, in either case.  A blank field means "the usual device": the
// screen when the `Outpt` option is 2, else the printer.  A letter that
// names no device (a damaged file) is taken the same way, so a report
// always has somewhere to go.
Destination parseDestination(std::string_view field, int outptOption);
// The same from the options as read (`Options::destination`, `Options::outpt`).
Destination destinationOf(const Options& options);

// F9 on a report program's menu: printer, screen, print file, plain file,
// and round again.
Destination nextDestination(Destination d);

// The message naming the device on the report menus, and the verb of the
// report heading ("Show" for the screen, "Print" for the others).
int destinationNameMessage(Destination d);
int destinationVerbMessage(Destination d);

enum class ChannelKind { kScreen, kPrinter, kFile };

// How a name is made to stand out.
enum class BoldWay {
  kPlain,         // not at all
  kHighlight,     // bright white on the screen
  kControlCodes,  // between the bold-on and bold-off control sequences
  kOverstrike,    // printed, backspaced over and printed again
};

// What a destination means under the current options.
struct OutputDevice {
  Destination destination = Destination::kScreen;
  ChannelKind channel = ChannelKind::kScreen;
  int linesPerPage = 17;      // the default before the report asks
  std::string terminator;     // what ends a line
  bool printerCodes = false;  // control sequences and printer commands are sent
  BoldWay bold = BoldWay::kPlain;
};

OutputDevice outputDevice(Destination d, const Options& options);

}  // namespace rw::common
