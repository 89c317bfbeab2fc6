/*
 * Builds the TW_IDENTITY a source presents from its names: version numbers and texts copied in,
 * language, country, protocol 1.9 and the control and image groups fixed, and every other field,
 * the Id among them, left zero by the value-initialisation.
 */
#include "source/source_identity.h"

#include <algorithm>
#include <iterator>

#include "twain/twain_constants.h"

namespace twain_source {
namespace {

using namespace twain;

// Zeroes the whole field before copying at most kStr32Size - 1 bytes, so the last byte always
// stays zero; a longer text is cut, and an empty one leaves the field all zeros.
void copyText(char (&field)[kStr32Size], const std::string& text) {
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy_n(text.begin(), std::min(text.size(), kStr32Size - 1), field);
}

}  // namespace

TW_IDENTITY sourceIdentity(const SourceNames& names) {
    TW_IDENTITY identity{};
    identity.Version.MajorNum = names.versionMajor;
    identity.Version.MinorNum = names.versionMinor;
    identity.Version.Language = TWLG_USERLOCALE;
    identity.Version.Country = TWCY_USA;
    copyText(identity.Version.Info, names.versionInfo);
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 9;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    copyText(identity.Manufacturer, names.manufacturer);
    copyText(identity.ProductFamily, names.productFamily);
    copyText(identity.ProductName, names.productName);
    return identity;
}

}  // namespace twain_source
