#include "common/text_file.h"

namespace rw::common {

namespace {
constexpr size_t kChunk = 8192;
constexpr char kCtrlZ = 0x1A;
}  // namespace

bool TextLineReader::fill() {
  if (ended_) return false;
  buffer_.resize(kChunk);
  auto got = file_.read(buffer_.data(), buffer_.size());
  if (!got.ok()) {
    status_ = got.status;
    got.value = 0;
  }
  buffer_.resize(got.value);
  at_ = 0;
  if (got.value == 0) ended_ = true;
  return got.value > 0;
}

std::optional<TextLine> TextLineReader::next() {
  TextLine line;
  bool any = false;
  while (true) {
    if (at_ >= buffer_.size() && !fill()) break;
    if (skipLf_) {
      skipLf_ = false;
      if (buffer_[at_] == '\n') {
        ++at_;
        continue;
      }
    }
    // The run of plain bytes up to the next line end (or Ctrl-Z) is taken
    // at once: files of a hundred thousand lines are read many times over.
    const char* begin = buffer_.data() + at_;
    const char* end = buffer_.data() + buffer_.size();
    const char* stop = begin;
    while (stop < end && *stop != '\r' && *stop != '\n' && *stop != kCtrlZ) ++stop;
    if (stop > begin) {
      any = true;
      const size_t run = static_cast<size_t>(stop - begin);
      const size_t room = keep_ > line.text.size() ? keep_ - line.text.size() : 0;
      line.text.append(begin, std::min(run, room));
      if (run > room) line.longer = true;
      at_ += run;
    }
    if (stop == end) continue;
    const char c = *stop;
    ++at_;
    if (c == kCtrlZ) {
      ended_ = true;
      buffer_.clear();
      at_ = 0;
      break;
    }
    any = true;
    if (c == '\r') skipLf_ = true;
    return line;
  }
  if (!any) return std::nullopt;
  return line;
}

}  // namespace rw::common
