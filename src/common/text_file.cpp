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
    const char c = buffer_[at_++];
    if (skipLf_) {
      skipLf_ = false;
      if (c == '\n') continue;
    }
    if (c == kCtrlZ) {
      ended_ = true;
      buffer_.clear();
      at_ = 0;
      break;
    }
    any = true;
    if (c == '\r') {
      skipLf_ = true;
      return line;
    }
    if (c == '\n') return line;
    if (line.text.size() < keep_)
      line.text.push_back(c);
    else
      line.longer = true;
  }
  if (!any) return std::nullopt;
  return line;
}

}  // namespace rw::common
