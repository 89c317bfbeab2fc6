/*
 * Matches a configured name against the source list by trimmed, upper-cased product names: an
 * exact pass first, then a longest-prefix pass.
 */
#include "twain/source_selection.h"
#include "twain/identity_text.h"

#include <algorithm>

#include "twain/identity_walk.h"

namespace twain {
namespace {

bool isBlankOrControl(char c) {
    // The cast keeps bytes 0x80 and up, which are negative as signed char, from counting as
    // blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

std::string upperCaseAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 0x20);
        }
    }
    return upper;
}

std::string trimControlAndBlanks(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlankOrControl);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrControl).base();
    // All-blank text leaves first past last, which gives the empty text.
    return first < last ? std::string(first, last) : std::string();
}

SourceMatch matchSourceName(const IdentityList& list, std::string_view name) {
    const std::string key = upperCaseAscii(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (upperCaseAscii(trimControlAndBlanks(productNameOf(*list[i]))) == key) {
            return {static_cast<std::int32_t>(i), SelectionPass::Exact, 0};
        }
    }
    SourceMatch match;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string trimmed = trimControlAndBlanks(productNameOf(*list[i]));
        const std::size_t n = std::min(trimmed.size(), key.size());
        // The strict > means n of 0 never matches and keeps the earlier entry on ties. With key
        // "CANON" and entries "CAN" then "CANON LIDE", the first gives 3 and then the second wins
        // with 5.
        if (n > match.prefixLength && upperCaseAscii(trimmed.substr(0, n)) == key.substr(0, n)) {
            match = {static_cast<std::int32_t>(i), SelectionPass::Prefix, n};
        }
    }
    return match;
}

}  // namespace twain
