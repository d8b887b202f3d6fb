// The output channel of the report programs (the descendants report and
// the calendar): one object a report writes through, whether its output
// goes to the screen, a printer port, a file that keeps the printer codes,
// or a plain text file.  It owns what every report does with its output:
// the line terminator, the left margin after each line end, the line and
// page counts, the printer control sequences, bold names, the page change
// with its pauses, and the first failure of the device.
//
// Writes are buffered for the printer and the files and go out at each
// page change, when the buffer fills, and at close().  A failure (a port
// without a printer, a print command that stops taking output, a full
// disk) is kept: from then on every write answers false and does nothing,
// and status() and close() tell the DOS error.  Nothing is thrown.
//
// Usage, with the messages, options and console of the running program:
//
//   common::MonthAbbreviations months(msg(common::kMonthAbbreviationsMessage), options.month);
//   common::Destination where = common::destinationOf(options);
//   std::string name;  // for the files: asked with the field editor, its default
//                      // defaultReportFileName(machine.today(), months); when
//                      // examineReportFileName(dos, name).askAgain: beep, ask again
//   auto opened = common::ReportOutput::open(where, options, con, msg, name);
//   if (!opened.ok()) return say(opened.status.message());
//   common::ReportOutput& out = opened.value;
//   out.setMargin(common::blanks(leftMargin));
//   if (out.beginPage() != common::PageFlow::kGoOn) return;
//   out.write("* ");
//   out.bold("John Smith");
//   out.write(" (1901) - (1950) ");
//   out.lineEnd();
//   if (out.pageFull()) ... print the page foot, then beginPage() again
//   if (out.escapeTyped()) ... the user stops the report
//   machine::DosStatus done = out.close();
//   if (!done.ok()) say(done.message());
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/language.h"
#include "common/options.h"
#include "common/report_destination.h"
#include "common/report_screen.h"
#include "machine/console.h"
#include "machine/dosfile.h"

namespace rw::common {

// The messages the output shows while it holds a report.
constexpr int kNextScreenPageMessage = 428;  // a key for the next page, Esc stops
constexpr int kNextSheetMessage = 384;       // put in the next sheet, then Enter

// How a page change ended.
enum class PageFlow {
  kGoOn,     // the new page has begun
  kStopped,  // the user pressed Esc at the screen's page pause
  kFailed,   // the device failed; status() says how
};

// "LPT1:" for port 1.
std::string printerDeviceName(int port);

class ReportOutput {
 public:
  // A closed channel: every write fails.
  ReportOutput() = default;
  // Sends what is still buffered and closes the device; a failure here
  // cannot be reported, so a report calls close() itself.
  ~ReportOutput();
  ReportOutput(ReportOutput&& other) noexcept;
  ReportOutput& operator=(ReportOutput&& other) noexcept;
  ReportOutput(const ReportOutput&) = delete;
  ReportOutput& operator=(const ReportOutput&) = delete;

  // Opens the channel of a destination: the screen, the printer port of the
  // `LPT` option, or for the two file destinations `fileName` (as typed; a
  // missing file is made, an existing one is added to at its end).  The
  // console shows the screen output and the pauses; the messages give the
  // pause prompts.  Both must outlive the channel.
  static machine::DosResult<ReportOutput> open(Destination destination, const Options& options,
                                               machine::Console& console, const MessageTable& messages,
                                               std::string_view fileName = {});

  const OutputDevice& device() const { return device_; }
  Destination destination() const { return device_.destination; }
  bool onScreen() const { return device_.channel == ChannelKind::kScreen; }
  // "SCRN:", "LPT1:", or the file's full DOS name.
  const std::string& channelName() const { return channelName_; }
  const std::string& terminator() const { return device_.terminator; }

  // --- lines and pages ---
  int linesPerPage() const { return linesPerPage_; }
  // Values below 1 are taken as 1, so a page always ends.
  void setLinesPerPage(int lines);
  // Line ends counted on this page (beginPage sets 0).
  int lineCount() const { return lineCount_; }
  void setLineCount(int lines) { lineCount_ = lines; }
  bool pageFull() const { return lineCount_ >= linesPerPage_; }
  // The page begun last: 0 before the first beginPage, then 1, 2, ...
  int pageNumber() const { return pageNumber_; }
  // Where the next character lands on the current line, from 1 (the
  // margin included; printer codes take no room).
  int column() const { return column_; }
  // Written after every line end, so every line but the first begins with it.
  void setMargin(std::string margin) { margin_ = std::move(margin); }
  const std::string& margin() const { return margin_; }

  // --- writing: each answers false once the channel has failed ---
  bool write(std::string_view text);
  // The terminator, counted as a line, then the margin.
  bool lineEnd();
  // A name made to stand out the destination's way (see BoldWay).
  bool bold(std::string_view text);
  // A control sequence of the options (`comp`, `reg`, `bold`, ...), by the
  // control-sequence rule; only the printer and the print file get it.
  bool sendSequence(std::span<const int> values);
  // A fixed printer command (ESC "&l1O" ...): only the printer and the
  // print file get it.
  bool sendPrinterCommand(std::string_view bytes);
  // A form feed: the next sheet on paper, a cleared screen on the screen.
  bool formFeed();

  // --- pages ---
  // Ends the page before (if any) and begins the next.  On the screen the
  // first page clears it; every later one first waits at the page pause.
  // On paper and in the files: a carriage return and a form feed, then with
  // the `Pause` option at 1 the printer waits for the next sheet (Enter),
  // then the compressed-print sequence.  The page count goes up and the
  // line count starts again at 0.
  PageFlow beginPage();
  // The screen's page pause: the prompt at the bottom and a key; false when
  // the key is Esc.  Other destinations do not pause: true.
  bool pauseForKey();
  // Takes one waiting key, if any: true when it is Esc.
  bool escapeTyped();

  // --- the device ---
  // Sends what is buffered now.
  bool flush();
  bool ok() const { return status_.ok(); }
  const machine::DosStatus& status() const { return status_; }
  // Sends the rest and closes the device; the first failure of the whole
  // output, or success.  The channel is closed afterwards.
  machine::DosStatus close();

 private:
  bool usable();
  void fail(machine::DosStatus status);
  // Output that takes no room on the line (printer codes).
  bool emit(std::string_view bytes);
  void advanceColumn(std::string_view bytes);
  void release();

  OutputDevice device_;
  std::string channelName_;
  std::array<int, 7> compressed_{};
  std::array<int, 7> boldOn_{};
  std::array<int, 7> boldOff_{};
  bool sheetPause_ = false;

  machine::Console* con_ = nullptr;
  const MessageTable* messages_ = nullptr;
  ReportScreen screen_;
  machine::DosFile file_;
  std::string buffer_;
  bool open_ = false;
  machine::DosStatus status_;

  std::string margin_;
  int linesPerPage_ = 1;
  int lineCount_ = 0;
  int pageNumber_ = 0;
  int column_ = 1;
};

}  // namespace rw::common
