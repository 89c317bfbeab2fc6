#pragma once
// Window titles compared the way Windows finds a window by its title: the whole title, letter
// case aside.

#include <string_view>

namespace platform::posix::x11 {

// True when both titles have the same characters once every letter is in upper case, by
// Unicode's simple case mapping.
bool sameTitle(std::u32string_view a, std::u32string_view b);

}  // namespace platform::posix::x11
