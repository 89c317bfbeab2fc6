// Listing the sources once per parameters object, and selecting one by its configured name.

#include "twain/source_selection.h"

#include <algorithm>
#include <cstring>

#include "twain/source_list.h"
#include "twain/twain_params.h"

namespace twain {
namespace {

bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

std::string productName(const TW_IDENTITY& identity) {
    const char* name = identity.ProductName;
    return std::string(name, strnlen(name, kStr32Size));
}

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
    return first < last ? std::string(first, last) : std::string();
}

void TIETwainParams::FillSourceList() {
    if (sourceListFilled_) {
        return;
    }
    sourceList_.clear();
    sourceListFilled_ = IETW_GetSourceList(sourceList_, managerLink_, OwnerWindow());
}

std::string TIETwainParams::SourceName(std::int32_t index) {
    FillSourceList();
    if (index >= 0 && index < static_cast<std::int32_t>(sourceList_.size())) {
        return productName(*sourceList_[static_cast<std::size_t>(index)]);
    }
    // A negative index, which this system never writes, names no source either.
    return {};
}

TIESourceMatch matchSourceName(const TIESourceList& list, std::string_view name) {
    const std::string key = upperCaseAscii(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (upperCaseAscii(trimControlAndBlanks(productName(*list[i]))) == key) {
            return {static_cast<std::int32_t>(i), TIESelectionPass::Exact, 0};
        }
    }
    TIESourceMatch match;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string trimmed = trimControlAndBlanks(productName(*list[i]));
        const std::size_t n = std::min(trimmed.size(), key.size());
        if (n > match.prefixLength && upperCaseAscii(trimmed.substr(0, n)) == key.substr(0, n)) {
            match = {static_cast<std::int32_t>(i), TIESelectionPass::Prefix, n};
        }
    }
    return match;
}

bool TIETwainParams::SelectSourceByName(const std::string& name) {
    FillSourceList();
    const TIESourceMatch match = matchSourceName(sourceList_, name);
    if (match.index < 0) {
        return false;
    }
    if (match.index != selectedSource_) {
        SetSelectedSource(match.index);
    }
    return true;
}

}  // namespace twain
