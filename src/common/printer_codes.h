// Printer control sequences as the options hold them: up to seven byte
// values a slot (`Comp1`..`Comp7`, `Reg1`.., `Bold1`.., `Boff1`..).
#pragma once

#include <span>
#include <string>

namespace rw::common {

// The bytes a control sequence sends.  A sequence whose first value is 0 or
// less is switched off and sends nothing, so a user can blank a whole set
// by zeroing its first slot; the zeros after a live first value are sent
// (printers ignore them).  Values that are no byte (256 and more, or
// negative) are left out rather than sent wrapped.
std::string controlSequence(std::span<const int> values);

}  // namespace rw::common
