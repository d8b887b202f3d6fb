// The terminal key and mouse decoder on arbitrary terminal input, fed the
// way the terminal back end feeds it: all at once, and in chunks of
// varying size with the Esc delay running out at some chunk ends and not
// at others.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "machine/keydecode.h"

namespace {

using rw::machine::Decoded;
using rw::machine::InputEvent;
using rw::machine::Key;
using rw::machine::KeyDecoder;

// What a terminal's terminfo adds (xterm's and the Linux console's forms),
// so that the added-sequence path is searched too.
void addTerminfoLike(KeyDecoder& d) {
  d.addSequence("\x1bOP", Key::extended(59));
  d.addSequence("\x1b[11~", Key::extended(59));
  d.addSequence("\x1b[[A", Key::extended(59));
  d.addSequence("\x1b[1~", Key::extended(71));
  d.addSequence("\x1b[4~", Key::extended(79));
  d.addSequence("\x1b\t", Key::extended(15));
  d.addSequence("\x1b[Z", Key::extended(15));
}

// A small generator driven by the input, so that a mutation of the input
// also moves the chunk boundaries.
struct Chunker {
  uint64_t state;
  explicit Chunker(std::string_view bytes) : state(1469598103934665603ull) {
    for (unsigned char c : bytes) state = (state ^ c) * 1099511628211ull;
    if (state == 0) state = 1;
  }
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 32);
  }
};

std::string describe(const Decoded& d) {
  const InputEvent& e = d.event;
  switch (e.kind) {
    case InputEvent::Kind::kKey: return "k" + std::to_string(e.key.ch) + "." + std::to_string(e.key.scan);
    case InputEvent::Kind::kInterrupt: return "int";
    case InputEvent::Kind::kHangup: return "hup";
    case InputEvent::Kind::kMouse:
      return "m" + std::to_string(e.mouseRow) + "," + std::to_string(e.mouseCol) + "," + std::to_string(e.buttons);
  }
  return "?";
}

// Decodes the front of `pending` until it needs more bytes (or, with
// `moreMayCome` false, until it is empty), checking every answer.
void drain(KeyDecoder& decoder, std::string& pending, bool moreMayCome, std::vector<std::string>& out) {
  size_t front = 0;
  while (front < pending.size()) {
    std::string_view rest = std::string_view(pending).substr(front);
    Decoded d = decoder.decode(rest, moreMayCome);
    if (d.status == Decoded::Status::kNeedMore) {
      // Waiting is only for a sequence that may still be finished, and
      // never once the delay has passed: the bytes would be held forever.
      FUZZ_CHECK(moreMayCome);
      FUZZ_CHECK(rest.size() < 256);
      break;
    }
    FUZZ_CHECK(d.consumed >= 1 && d.consumed <= rest.size());
    if (d.status == Decoded::Status::kEvent) {
      if (d.event.kind == InputEvent::Kind::kMouse) {
        FUZZ_CHECK(d.event.mouseRow >= 1 && d.event.mouseCol >= 1);
        FUZZ_CHECK(d.event.buttons >= 0 && d.event.buttons <= 7);
      }
      out.push_back(describe(d));
    } else {
      FUZZ_CHECK(!d.event.key.isExtended());
    }
    FUZZ_CHECK(decoder.mouseButtons() >= 0 && decoder.mouseButtons() <= 7);
    front += d.consumed;
  }
  pending.erase(0, front);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // All at once, the delay long over.
  std::vector<std::string> whole;
  {
    KeyDecoder decoder;
    addTerminfoLike(decoder);
    std::string pending(bytes);
    drain(decoder, pending, false, whole);
    FUZZ_CHECK(pending.empty());
  }

  // In chunks that arrive faster than the delay: once all is there, the
  // same keys as all at once.
  {
    KeyDecoder decoder;
    addTerminfoLike(decoder);
    Chunker chunks(bytes);
    std::vector<std::string> out;
    std::string pending;
    size_t at = 0;
    while (at < bytes.size()) {
      size_t n = 1 + chunks.next() % 16;
      pending.append(bytes.substr(at, n));
      at += std::min(n, bytes.size() - at);
      drain(decoder, pending, true, out);
    }
    drain(decoder, pending, false, out);
    FUZZ_CHECK(pending.empty());
    FUZZ_CHECK(out == whole);
  }

  // In chunks with the delay running out now and then: no check of what
  // comes out (a sequence cut by the delay is read differently), only that
  // every answer is sound and nothing is held.
  {
    KeyDecoder decoder;
    addTerminfoLike(decoder);
    Chunker chunks(bytes);
    chunks.next();
    std::vector<std::string> out;
    std::string pending;
    size_t at = 0;
    while (at < bytes.size()) {
      uint32_t r = chunks.next();
      size_t n = 1 + r % 8;
      pending.append(bytes.substr(at, n));
      at += std::min(n, bytes.size() - at);
      drain(decoder, pending, true, out);
      if ((r >> 8) % 3 == 0) drain(decoder, pending, false, out);
    }
    drain(decoder, pending, false, out);
    FUZZ_CHECK(pending.empty());
  }
  return 0;
}
