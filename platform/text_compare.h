#pragma once
#include <string_view>

namespace platform {

// Equality of two single-byte texts, letter case aside, under the user's default locale.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
