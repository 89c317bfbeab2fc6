#pragma once
// Texts in the plain-text report. Names keep their bytes, so that a support request shows them
// as the manager reports them; only what a terminal cannot show is spelled out.

#include <string>
#include <string_view>

namespace probe {

// Control bytes and DEL as \xNN; other bytes, those from 0x80 included (the machine's
// single-byte code page), as they are, so that Windows paths keep their single backslashes.
std::string visibleText(std::string_view bytes);

// The visible text between double quotes, so that leading and trailing blanks show; an inner
// double quote or backslash gets a backslash before it, which keeps \xNN unambiguous.
std::string quotedText(std::string_view bytes);

}  // namespace probe
