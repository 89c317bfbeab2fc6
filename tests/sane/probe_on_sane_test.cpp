// quorvel-probe, as a process, on sources the SANE bridge presents: they are listed like any
// other, and the report says which SANE option the feeder state comes from, or why there is
// none.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ostream>
#include <string>

#include "fake_sane.h"
#include "tools/simscanner/sim_harness.h"

namespace {

using testing_support::FakeSane;

std::string probeOutput(const std::string& name) {
    const std::string command = std::string(QUORVEL_PROBE_EXECUTABLE) + " '" + name + "' 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> buffer{};
    // fread returning 0 on end or error ends the loop.
    for (std::size_t read; (read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        output.append(buffer.data(), read);
    }
    ::pclose(pipe);
    return output;
}

struct ProbeCase {
    const char* device;   // the fake backend's devices line
    const char* product;  // the name the probe is asked about
    const char* shown;    // a line the report holds
};

const ProbeCase kCases[] = {
    {"dev0|Lorvane|Sheet Feeder 9|page-loaded", "Lorvane Sheet Feeder 9",
     "SANE: the feeder state comes from option \"page-loaded\" of device quorveltest:dev0.\n"},
    {"dev0|Lorvane|Sheet Feeder 9|adf-loaded", "Lorvane Sheet Feeder 9",
     "SANE: the feeder state comes from option \"adf-loaded\" of device quorveltest:dev0.\n"},
    {"dev1|Acme|Flatbed 1|none", "Acme Flatbed 1",
     "SANE: device quorveltest:dev1 has no paper sensor option (page-loaded, adf-loaded or "
     "document-loaded), so its\n"},
};

class ProbeOnSane : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeOnSane, ShowsWhereTheFeederStateComesFrom) {
    const ProbeCase& c = GetParam();
    FakeSane sane;
    sane.setDevices({c.device});
    // The simulated manager is given a section naming sane_'s data_sources folder, and the object
    // stays in scope while the probe runs.
    simscanner::SimulatedScanner scanner(sane.managerSection());
    const std::string output = probeOutput(c.product);
    // The report must show the product after "  1  ", along with the expected sensor line.
    EXPECT_NE(output.find(std::string("  1  ") + c.product), std::string::npos) << output;
    EXPECT_NE(output.find(c.shown), std::string::npos) << output;
}

// gtest prints a failing parameter as the devices line instead of the struct's raw bytes.
void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.device;
}

// The case name is the sensor field with dashes made underscores, since test names allow none:
// "dev0|Lorvane|Sheet Feeder 9|page-loaded" becomes "sensor_page_loaded", "…|none" becomes
// "sensor_none".
std::string caseName(const ::testing::TestParamInfo<ProbeCase>& param) {
    std::string name = param.param.device;
    name = name.substr(name.find_last_of('|') + 1);
    for (char& c : name) {
        c = c == '-' ? '_' : c;
    }
    return "sensor_" + name;
}

INSTANTIATE_TEST_SUITE_P(Sane, ProbeOnSane, ::testing::ValuesIn(kCases), caseName);

TEST(ProbeOnSaneJson, NamesTheSensorOptionOrNull) {
    FakeSane sane;
    sane.setDevices({"dev0|Lorvane|Sheet Feeder 9|page-loaded", "dev1|Acme|Flatbed 1|none"});
    simscanner::SimulatedScanner scanner(sane.managerSection());
    // The file names spell vendor, model and device with blanks as %20 and colons as %3A, so the
    // copies stand for quorveltest:dev0 and quorveltest:dev1.
    sane.installNamedCopy("quorvel-sane@Lorvane@Sheet%20Feeder%209@quorveltest%3Adev0.ds");
    sane.installNamedCopy("quorvel-sane@Acme@Flatbed%201@quorveltest%3Adev1.ds");
    const std::string withSensor = probeOutput("--json' 'Lorvane Sheet Feeder 9");
    EXPECT_NE(withSensor.find("\"saneSensor\""), std::string::npos) << withSensor;
    EXPECT_NE(withSensor.find("\"option\": \"page-loaded\""), std::string::npos) << withSensor;
    const std::string without = probeOutput("--json' 'Acme Flatbed 1");
    EXPECT_NE(without.find("\"option\": null"), std::string::npos) << without;
}

}  // namespace
