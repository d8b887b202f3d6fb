// Windows over a text screen: a framed box, with a shadow if asked, that
// puts back what it covered when it closes.  As on the PC, the whole
// 4000-byte screen is saved, so whatever the window's owner draws meanwhile
// (messages on row 25, say) goes too.
//
//   {
//     common::Window w(screen, {5, 10, 12, 60}, attribute, common::kShadow);
//     ... draw inside rows 6..11, columns 11..59 ...
//   }  // the screen is as it was
#pragma once

#include <cstdint>

#include "machine/screen.h"

namespace rw::common {

// Rows and columns, 1-based, of the frame itself.
struct WindowArea {
  int top = 1, left = 1, bottom = 25, right = 80;
};

enum WindowLook : unsigned {
  kPlain = 0,       // no frame, no shadow: only the saving
  kFramed = 1,      // single-line frame, the inside blanked
  kShadow = 2,      // two columns to the right and one row below, greyed
  kFramedShadow = kFramed | kShadow,
};

class Window {
 public:
  Window(machine::TextScreen& screen, WindowArea area, uint8_t attribute, unsigned look = kFramed);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowArea& area() const { return area_; }
  // Puts the screen back now (the destructor then does nothing).
  void close();

 private:
  machine::TextScreen& screen_;
  WindowArea area_;
  machine::ScreenImage under_;
  bool open_ = true;
};

// A single-line frame; the inside is left as it is.
void drawFrame(machine::TextScreen& screen, WindowArea area, uint8_t attribute);

}  // namespace rw::common
