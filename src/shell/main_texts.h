// The main program's tables filled from the language file right after it is
// read, and the rewrite of F1 to F10 that the F1 option asks for.
#pragma once

#include <array>
#include <string>

#include "common/language.h"

namespace rw::shell {

struct MainTexts {
  std::array<std::string, 25> infoPage1;        // lines 2..24, 78 characters each
  std::array<std::string, 8> infoPage2;         // lines 1..7, 58 characters each
  std::array<std::string, 61> optionText;       // lines 1..60, 78 characters each
};

// Fills the tables and empties the messages they were copied from; trims
// the short place labels; empties the messages no screen of this program
// reads.
void fillMainTexts(common::MessageTable& msg, MainTexts& texts);

// With the F1 option set the field editor ignores F1, so the texts that name
// it are made to name F10: in every message but the F1 option's own caption
// the first "F1 " is overwritten, and the bottom lines of option pages 1
// and 2 get their first " F1 " turned into " F10".
void applyF1Mode(common::MessageTable& msg, MainTexts& texts);

// Message numbers with roles of their own.
namespace msgno {
constexpr int kStartupTitle = 2, kGettingReady = 3, kReadingOptions = 4, kNoOptionsFile = 5, kPausePrompt = 6;
constexpr int kDataPathCaption = 7, kLoadingMacros = 9, kPersonsCaption = 10, kMarriagesCaption = 11;
constexpr int kOutputToCaption = 14, kMenuPrompt = 15, kDestinationPrinter = 16, kDestinationScreen = 17,
              kDestinationFileCodes = 18, kDestinationPlainFile = 19;
constexpr int kPleaseWait = 35, kMonthNames = 37, kAltKeysMissingFirst = 38, kAltKeysMissingLast = 46;
constexpr int kPathErrorFirst = 51, kPathErrorCode = 52, kPathErrorHint = 53, kPathErrorPath = 54,
              kPathErrorFile = 55, kQuitOrOptions = 56, kPathErrorPrompt = 57;
constexpr int kEmptyAnswerWrong = 59, kColourConflictFirst = 60, kColourConflictLast = 63,
              kColourConflictPrompt = 64, kPressEnter = 65, kPrinterNotReady = 66, kYes = 70;
constexpr int kEmptyDbAnswer = 385;
constexpr int kFirstTimeFirst = 655, kFirstTimeLast = 676;
constexpr int kEmptyDbFirst = 679, kEmptyDbLast = 696;
constexpr int kColourQuestion = 772, kCaptionFirst = 773;
constexpr int kGoodbye = 947, kLongPathName = 986, kPrinterSetQuestion = 991;
constexpr int kF1OptionCaption = 618;
}  // namespace msgno

}  // namespace rw::shell
