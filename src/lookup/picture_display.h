// Pictures named in note lines: a PCX file shown full screen until a key
// is pressed, then the text screen as it was.
#pragma once

#include <string>

#include "session/session.h"

namespace rw::lookup {

// The largest PCX file read: far beyond any picture of the size the decoder
// takes, small enough to read whole.
constexpr int64_t kMaxPictureFile = 64L << 20;

// Shows the picture `dosName` and waits for a key (at most 4 seconds when
// the Audit option is 4); the key is taken.  A file that cannot be read as
// a picture gives a beep and no picture.  True when the picture was shown.
bool showPicture(session::Session& s, const std::string& dosName);

}  // namespace rw::lookup
