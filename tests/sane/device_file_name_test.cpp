// The names of the bridge's installed copies: each device has exactly one, and no name can lead
// anywhere but to a plain file name and the device it spells.

#include <gtest/gtest.h>

#include "sane/device_file_name.h"

namespace {

using quorvel_sane::decodeFileName;
using quorvel_sane::DeviceFileName;
using quorvel_sane::encodeFileName;

TEST(SaneDeviceFileName, EncodesEveryByteButLettersDigitsDashAndUnderscore) {
    const DeviceFileName name{"Lorvane", "Sheet Feeder 9", "net:host/1:../genesys:libusb:001:004"};
    const std::string encoded = encodeFileName(name);
    EXPECT_EQ(encoded,
              "quorvel-sane@Lorvane@Sheet%20Feeder%209@"
              "net%3Ahost%2F1%3A%2E%2E%2Fgenesys%3Alibusb%3A001%3A004.ds");
    EXPECT_EQ(encoded.find('/'), std::string::npos);
    EXPECT_EQ(decodeFileName(encoded), name);
}

TEST(SaneDeviceFileName, RoundTripsEveryPrintableByte) {
    std::string every;
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte != 0x7F) {
            every += static_cast<char>(byte);
        }
    }
    const DeviceFileName name{every, "m", every};
    EXPECT_EQ(decodeFileName(encodeFileName(name)), name);
}

TEST(SaneDeviceFileName, RefusesEveryNameItDoesNotMake) {
    const char* const refused[] = {
        "quorvel-sane.ds",                        // the default file
        "quorvel-sane@Lorvane@Model@dev0",        // no .ds
        "quorvel-sane@Lorvane@Model.ds",          // a field missing
        "quorvel-sane@Lorvane@Model@dev0@x.ds",   // a field too many
        "quorvel-sane@@Model@dev0.ds",            // an empty field
        "quorvel-sane@Lorvane@Model@../dev0.ds",  // raw dots and slash
        "quorvel-sane@Lorvane@Model@dev 0.ds",    // a raw blank
        "quorvel-sane@Lorvane@Model@dev%2f0.ds",  // lower-case hexadecimal
        "quorvel-sane@Lorvane@Model@dev%2.ds",    // a digit missing
        "quorvel-sane@Lorvane@Model@dev%.ds",     // both missing
        "quorvel-sane@Lorvane@Model@dev%00.ds",   // a zero byte
        "quorvel-sane@Lorvane@Model@dev%0A.ds",   // a control character
        "quorvel-sane@Lorvane@Model@dev%41.ds",   // 'A' encoded though it stands for itself
        "xquorvel-sane@Lorvane@Model@dev0.ds",    // another prefix
    };
    for (const char* name : refused) {
        EXPECT_FALSE(decodeFileName(name)) << name;
    }
}

}  // namespace
