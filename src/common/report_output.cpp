/*
 * Implements ReportOutput: open fills in the device, the option sequences and the channel, and
 * every write path then goes through emit. emit sends screen text straight to ReportScreen and
 * gathers other output in a buffer that flush writes to the DOS file. The first failure is kept in
 * status_ and makes usable() refuse all later output; close flushes, closes the file and returns
 * that first failure. write, lineEnd, formFeed and beginPage keep the column, line and page
 * counts, and a report calls beginPage before each page's first line.
 */
#include "common/report_output.h"

#include <algorithm>
#include <utility>

#include "common/printer_codes.h"
#include "common/text.h"
#include "machine/dosfs.h"
#include "machine/printer.h"

namespace rw::common {

namespace {

using machine::DosError;
using machine::DosStatus;

// Enough for a few dozen report lines: one host write each time it fills.
constexpr size_t kBufferBytes = 8192;
constexpr int kTabStop = 8;

}  // namespace

std::string printerDeviceName(int port) { return "LPT" + std::to_string(port) + ":"; }

// ---------------------------------------------------------------- opening

machine::DosResult<ReportOutput> ReportOutput::open(Destination destination, const Options& options,
                                                    machine::Console& console, const MessageTable& messages,
                                                    std::string_view fileName) {
  machine::DosResult<ReportOutput> r;
  ReportOutput& out = r.value;
  out.device_ = outputDevice(destination, options);
  out.linesPerPage_ = out.device_.linesPerPage;
  out.compressed_ = options.comp;
  out.boldOn_ = options.bold;
  out.boldOff_ = options.boff;
  // Only the printer waits for sheets; the print file and plain file never pause.
  out.sheetPause_ = destination == Destination::kPrinter && options.pause == 1;
  out.con_ = &console;
  out.messages_ = &messages;
  out.screen_ = ReportScreen(console);

  auto& dos = console.machine().dos();
  switch (out.device_.channel) {
    case ChannelKind::kScreen:
      // The screen is written through the console rather than the SCRN:
      // device, so that names can be shown in their own colour.
      out.channelName_ = "SCRN:";
      break;
    case ChannelKind::kPrinter: {
      out.channelName_ = printerDeviceName(options.lpt);
      // Any other number would name a plain file ("LPT0"), not a port.
      if (options.lpt < machine::lpt::kFirstPort || options.lpt > machine::lpt::kLastPort) {
        // An out-of-range port is reported as drive not ready, with the device name and the option
        // value in the message.
        r.status = DosStatus::failure(DosError::kDriveNotReady,
                                      out.channelName_ + " is no printer port (LPT option " +
                                          std::to_string(options.lpt) + ")");
        return r;
      }
      auto port = dos.open(out.channelName_, machine::OpenMode::kRandom, 255);
      if (!port.ok()) {
        r.status = port.status;
        return r;
      }
      out.file_ = std::move(port.value);
      break;
    }
    case ChannelKind::kFile: {
      std::string name = trim(fileName);
      if (name.empty()) {
        r.status = DosStatus::failure(DosError::kFileNotFound, "no report file name");
        return r;
      }
      // Append mode makes a missing file and never cuts an existing one:
      // a report is added at the end of what the file holds.
      auto file = dos.open(name, machine::OpenMode::kAppend);
      if (!file.ok()) {
        r.status = file.status;
        return r;
      }
      out.file_ = std::move(file.value);
      out.channelName_ = out.file_.name();
      break;
    }
  }
  // Only a channel that reaches this point is open; each early return leaves open_ false, so
  // destroying it closes nothing.
  out.open_ = true;
  return r;
}

// ---------------------------------------------------------------- lifetime

ReportOutput::~ReportOutput() { release(); }

// Members start at their defaults with open_ false, so the assignment's release() does nothing
// here.
ReportOutput::ReportOutput(ReportOutput&& other) noexcept { *this = std::move(other); }

ReportOutput& ReportOutput::operator=(ReportOutput&& other) noexcept {
  if (this != &other) {
    // A channel still open is flushed and closed before being overwritten; its status is then
    // replaced by the source's.
    release();
    device_ = std::move(other.device_);
    channelName_ = std::move(other.channelName_);
    compressed_ = other.compressed_;
    boldOn_ = other.boldOn_;
    boldOff_ = other.boldOff_;
    sheetPause_ = other.sheetPause_;
    con_ = other.con_;
    messages_ = other.messages_;
    screen_ = other.screen_;
    file_ = std::move(other.file_);
    // The source is left closed with an empty buffer and a clean status, so its destructor sends
    // and closes nothing.
    buffer_ = std::exchange(other.buffer_, {});
    open_ = std::exchange(other.open_, false);
    status_ = std::exchange(other.status_, {});
    margin_ = std::move(other.margin_);
    linesPerPage_ = other.linesPerPage_;
    lineCount_ = other.lineCount_;
    pageNumber_ = other.pageNumber_;
    column_ = other.column_;
  }
  return *this;
}

void ReportOutput::release() {
  if (open_) close();
}

machine::DosStatus ReportOutput::close() {
  // A second close does nothing and returns the same status.
  if (!open_) return status_;
  flush();
  if (file_.isOpen()) {
    DosStatus closed = file_.close();
    // The first failure wins: a close error replaces status_ only when all writes went through.
    if (status_.ok() && !closed.ok()) status_ = closed;
  }
  open_ = false;
  return status_;
}

bool ReportOutput::usable() {
  if (!status_.ok()) return false;
  if (!open_) {
    // Writing to a channel never opened or already closed becomes a lasting failure, named after
    // the channel when it has a name.
    status_ = DosStatus::failure(DosError::kInvalidHandle, channelName_.empty() ? "report output not open" : channelName_);
    return false;
  }
  return true;
}

void ReportOutput::fail(DosStatus status) {
  if (status_.ok()) status_ = std::move(status);
  // Dropping the buffer means nothing queued before the failure is sent later.
  buffer_.clear();
}

// ---------------------------------------------------------------- writing

void ReportOutput::setLinesPerPage(int lines) { linesPerPage_ = std::max(lines, 1); }

void ReportOutput::advanceColumn(std::string_view bytes) {
  for (char c : bytes) {
    const auto ch = static_cast<uint8_t>(c);
    // Each byte from 32 up takes one column.
    if (ch >= 32) {
      ++column_;
    } else if (ch == '\b') {
      // A backspace never moves left of column 1.
      column_ = std::max(column_ - 1, 1);
    } else if (ch == '\r' || ch == '\f' || (ch == '\n' && onScreen())) {
      column_ = 1;
    } else if (ch == '\t') {
      // Moves to the next tab stop: column 3 goes to 9, and 9 goes to 17.
      column_ = ((column_ - 1) / kTabStop + 1) * kTabStop + 1;
    }
  }
}

bool ReportOutput::emit(std::string_view bytes) {
  if (!usable()) return false;
  if (onScreen()) {
    screen_.write(bytes);
    return true;
  }
  buffer_.append(bytes);
  // Once the buffer holds 8192 bytes or more it is written out, and that write's result becomes
  // the answer.
  return buffer_.size() < kBufferBytes || flush();
}

bool ReportOutput::write(std::string_view text) {
  if (!emit(text)) return false;
  advanceColumn(text);
  return true;
}

bool ReportOutput::lineEnd() {
  if (!emit(device_.terminator)) return false;
  ++lineCount_;
  column_ = 1;
  // The margin goes out through write, so the column ends just past it: a four-blank margin leaves
  // column 5.
  return margin_.empty() || write(margin_);
}

bool ReportOutput::bold(std::string_view text) {
  switch (device_.bold) {
    case BoldWay::kHighlight:
      // The highlight path bypasses emit, so it checks the channel itself.
      if (!usable()) return false;
      screen_.highlight(text);
      advanceColumn(text);
      return true;
    case BoldWay::kControlCodes:
      return sendSequence(boldOn_) && write(text) && sendSequence(boldOff_);
    case BoldWay::kOverstrike:
      // Each character is struck twice: "Ann" sends Ann, three backspaces and Ann, leaving the
      // column three places on.
      return write(text) && write(std::string(text.size(), '\b')) && write(text);
    case BoldWay::kPlain:
      break;
  }
  return write(text);
}

bool ReportOutput::sendSequence(std::span<const int> values) {
  // The screen and the plain file send nothing, but a failed channel still answers false.
  if (!device_.printerCodes) return usable();
  std::string bytes = controlSequence(values);
  // An empty sequence (switched off or all values dropped) sends nothing and is not a failure.
  return bytes.empty() ? usable() : emit(bytes);
}

bool ReportOutput::sendPrinterCommand(std::string_view bytes) {
  if (!device_.printerCodes) return usable();
  return emit(bytes);
}

bool ReportOutput::formFeed() {
  // The line count is left alone; only the column starts again.
  if (!emit("\f")) return false;
  column_ = 1;
  return true;
}

bool ReportOutput::flush() {
  if (!status_.ok()) return false;
  // On the screen there is no file and nothing buffered, so this succeeds at once.
  if (buffer_.empty() || !file_.isOpen()) return true;
  auto wrote = file_.write(buffer_);
  // The buffer is emptied before the result is checked, so a failed write is not retried.
  buffer_.clear();
  if (!wrote.ok()) {
    fail(wrote.status);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- pages

PageFlow ReportOutput::beginPage() {
  if (!usable()) return PageFlow::kFailed;
  if (onScreen()) {
    // The first screen page clears without a pause; Esc at a later pause stops before the screen
    // is cleared.
    if (pageNumber_ > 0 && !pauseForKey()) return PageFlow::kStopped;
    screen_.clear();
  } else {
    // Paper and files get the carriage return and form feed on every page, the first included, and
    // the buffer is written out before any sheet pause.
    if (!emit("\r\f") || !flush()) return PageFlow::kFailed;
    // The sheet is out before the user is asked for the next one.
    if (sheetPause_) screen_.awaitEnter((*messages_)(kNextSheetMessage));
    // The compressed-print sequence is sent again at the top of each page.
    if (!sendSequence(compressed_)) return PageFlow::kFailed;
  }
  column_ = 1;
  lineCount_ = 0;
  ++pageNumber_;
  return PageFlow::kGoOn;
}

bool ReportOutput::pauseForKey() {
  // A default-constructed channel has no console and never pauses.
  if (!onScreen() || con_ == nullptr) return true;
  return screen_.pauseForKey((*messages_)(kNextScreenPageMessage));
}

bool ReportOutput::escapeTyped() {
  if (con_ == nullptr) return false;
  auto& m = con_->machine();
  // Returns at once when no key waits, so a report can check between lines; a key other than Esc
  // is taken and dropped.
  if (!m.keyWaiting()) return false;
  return m.waitKey().ch == machine::ascii::kEsc;
}

}  // namespace rw::common
