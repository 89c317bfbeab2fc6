// The SANE bridge as the simulated manager loads it from a data source folder, through the real
// libsane and its dll backend, with the tests' fake backend behind it.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sane.h"
#include "loaded_manager.h"
#include "sane/sensor_capability.h"
#include "tools/simscanner/sim_harness.h"
#include "tools/simscanner/windows/source_constants.h"

namespace {

using simscanner::testing_manager::identityNamed;
using simscanner::testing_manager::LoadedManager;
using testing_support::FakeSane;
using testing_support::kSheetFeeder;
using testing_support::kSheetFeederName;
using namespace twain;

// The simulated manager with no virtual source, loading data sources from the fake SANE's
// folder.
class Bridge : public ::testing::Test {
  protected:
    // The backends text defaults to the fake backend's name alone; the scanner is configured from
    // the fake SANE's manager section, so sane_ must be built first.
    explicit Bridge(const std::string& backends = "quorveltest\n")
        : sane_(backends), scanner_(sane_.managerSection()) {}

    // Walks the manager's source list, MSG_GETFIRST then MSG_GETNEXT, until a call returns other
    // than success, reusing one identity; the result is empty if even the first call fails.
    std::vector<std::string> listedSources() {
        std::vector<std::string> names;
        TW_IDENTITY identity{};
        for (std::uint16_t msg = MSG_GETFIRST;
             manager_.manager(DAT_IDENTITY, msg, &identity) == TWRC_SUCCESS; msg = MSG_GETNEXT) {
            names.push_back(identity.ProductName);
        }
        return names;
    }
    // Returns the source's condition code for its last failure; if the call leaves the
    // zero-initialised status unchanged, the result is 0.
    std::uint16_t status(TW_IDENTITY& source) {
        simscanner::windows::TW_STATUS reported{};
        manager_.source(source, DG_CONTROL, simscanner::windows::DAT_STATUS, MSG_GET, &reported);
        return reported.ConditionCode;
    }
    // CAP_FEEDERLOADED's one-value: its return code and its item.
    std::pair<std::uint16_t, int> feederLoaded(TW_IDENTITY& source) {
        // Six bytes hold the two-byte ItemType and the four-byte item, whose byte at offset 2 is
        // read as the value; -1 marks an answer with no container.
        const auto answer = manager_.get(source, CAP_FEEDERLOADED, 6);
        return {answer.returnCode, answer.hasContainer ? answer.bytes[2] : -1};
    }

    // Declared before scanner_, whose initializer reads sane_.managerSection(); reordering these
    // members would read it before construction.
    FakeSane sane_;
    simscanner::SimulatedScanner scanner_;
    LoadedManager manager_;
};

TEST_F(Bridge, TheDefaultFilePresentsTheFirstDeviceWithAPaperSensor) {
    // Devices are written as name, vendor, model and sensor separated by bars; only the second
    // device has a sensor, yet it alone is listed, and Version.Info carries backend and device
    // name.
    sane_.setDevices({"dev1|Acme|Flatbed 1|none", kSheetFeeder});
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listedSources(), std::vector<std::string>{kSheetFeederName});
    TW_IDENTITY identity{};
    ASSERT_EQ(manager_.manager(DAT_IDENTITY, MSG_GETFIRST, &identity), TWRC_SUCCESS);
    EXPECT_STREQ(identity.Manufacturer, "Lorvane");
    EXPECT_STREQ(identity.ProductFamily, "SANE");
    EXPECT_STREQ(identity.Version.Info, "quorveltest:dev0");
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

TEST_F(Bridge, WithoutAPaperSensorTheDefaultFilePresentsTheFirstDevice) {
    sane_.setDevices({"dev1|Acme|Flatbed 1|none", "dev2|Acme|Flatbed 2|none"});
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    // With no sensor anywhere, the first device wins, named by vendor and model joined with a
    // space.
    EXPECT_EQ(listedSources(), std::vector<std::string>{"Acme Flatbed 1"});
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// Off-line, as a source whose device cannot be reached: a client reads no paper.
void expectOffline(LoadedManager& manager, TW_IDENTITY& source) {
    // Offline means CAP_DEVICEONLINE still reads successfully as 0, while CAP_FEEDERLOADED fails
    // with no container and condition code TWCC_CHECKDEVICEONLINE.
    const auto online = manager.get(source, CAP_DEVICEONLINE, 6);
    ASSERT_EQ(online.returnCode, TWRC_SUCCESS);
    EXPECT_EQ(online.bytes[2], 0);
    const auto loaded = manager.get(source, CAP_FEEDERLOADED, 6);
    EXPECT_EQ(loaded.returnCode, TWRC_FAILURE);
    EXPECT_FALSE(loaded.hasContainer);
    simscanner::windows::TW_STATUS reported{};
    manager.source(source, DG_CONTROL, simscanner::windows::DAT_STATUS, MSG_GET, &reported);
    EXPECT_EQ(reported.ConditionCode, TWCC_CHECKDEVICEONLINE);
}

TEST_F(Bridge, WithoutAnyDeviceTheDefaultFilePresentsAnOfflineSource) {
    // An empty device list still yields one placeholder source, which opens and behaves as
    // offline.
    sane_.setDevices({});
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listedSources(), std::vector<std::string>{"SANE no device"});
    TW_IDENTITY source = identityNamed("SANE no device");
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    expectOffline(manager_, source);
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

TEST_F(Bridge, ThePaperSensorIsReadAtEveryRead) {
    sane_.setDevices({kSheetFeeder});
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed(kSheetFeederName);
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    // Paper is toggled between reads of one open source and each read follows it, so the sensor is
    // not cached at open.
    EXPECT_EQ(feederLoaded(source), std::make_pair(TWRC_SUCCESS, 0));
    sane_.setPaper("dev0", true);
    EXPECT_EQ(feederLoaded(source), std::make_pair(TWRC_SUCCESS, 1));
    sane_.setPaper("dev0", false);
    EXPECT_EQ(feederLoaded(source), std::make_pair(TWRC_SUCCESS, 0));
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// The sensor text becomes the device's fourth field; supported says whether the bridge should take
// it as a paper sensor.
struct SensorCase {
    const char* sensor;
    bool supported;
};

class BridgeSensor : public Bridge, public ::testing::WithParamInterface<SensorCase> {};

// Found by name and type: the device without a sensor offers a boolean of another name.
TEST_P(BridgeSensor, FeederStateComesFromAKnownSensorName) {
    const SensorCase& c = GetParam();
    sane_.setDevices({std::string("dev0|Lorvane|Sheet Feeder 9|") + c.sensor});
    sane_.setPaper("dev0", true);
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed(kSheetFeederName);
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);

    const auto [returnCode, loaded] = feederLoaded(source);
    // ItemType, NumItems and the name's bytes.
    const auto sensorName = manager_.get(source, quorvel_sane::CAP_QUORVEL_SANESENSOR,
                                         6 + std::string(c.sensor).size());
    const auto detectable = manager_.get(source, CAP_PAPERDETECTABLE, 6);
    if (c.supported) {
        EXPECT_EQ(returnCode, TWRC_SUCCESS);
        EXPECT_EQ(loaded, 1);
        ASSERT_EQ(sensorName.returnCode, TWRC_SUCCESS);
        EXPECT_EQ(sensorName.conType, TWON_ARRAY);
        // The name's bytes start at offset 6, after the two-byte ItemType and the four-byte
        // NumItems.
        const std::string name(sensorName.bytes.begin() + 6,
                               sensorName.bytes.begin() + 6 +
                                   static_cast<std::ptrdiff_t>(std::string(c.sensor).size()));
        EXPECT_EQ(name, c.sensor);
    } else {
        // With no known sensor, the feeder read fails with TWCC_CAPUNSUPPORTED and the sensor-name
        // capability fails too.
        EXPECT_EQ(returnCode, TWRC_FAILURE);
        EXPECT_EQ(status(source), TWCC_CAPUNSUPPORTED);
        EXPECT_EQ(sensorName.returnCode, TWRC_FAILURE);
    }
    // CAP_PAPERDETECTABLE succeeds in both cases, reporting 1 or 0, so a client can ask before
    // reading the feeder.
    ASSERT_EQ(detectable.returnCode, TWRC_SUCCESS);
    EXPECT_EQ(detectable.bytes[2], c.supported ? 1 : 0);
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

const SensorCase kSensors[] = {
    {"page-loaded", true},
    {"adf-loaded", true},
    {"none", false},
};

// Lets gtest print a failing case by its sensor name instead of raw bytes.
void PrintTo(const SensorCase& c, std::ostream* out) {
    *out << c.sensor;
}

// Test names come from the sensor names with '-' turned to '_', since gtest names take only
// letters, digits and underscores: "adf-loaded" gives "adf_loaded".
INSTANTIATE_TEST_SUITE_P(Sane, BridgeSensor, ::testing::ValuesIn(kSensors),
                         [](const ::testing::TestParamInfo<SensorCase>& param) {
                             std::string name = param.param.sensor;
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

TEST_F(Bridge, ASaneErrorIsAFailureWithAConditionCodeAndALogLine) {
    // The extra "broken" field makes the fake backend fail the sensor read; the log line must name
    // backend, device, option and SANE's error text.
    sane_.setDevices({std::string(kSheetFeeder) + "|broken"});
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed(kSheetFeederName);
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(source).first, TWRC_FAILURE);
    EXPECT_EQ(status(source), TWCC_CHECKDEVICEONLINE);
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    EXPECT_EQ(sane_.bridgeLog(),
              "quorvel-sane: quorveltest:dev0: reading page-loaded: Error during device I/O\n");
}

TEST_F(Bridge, ADeviceUnpluggedBeforeTheOpenOpensOffline) {
    sane_.setDevices({kSheetFeeder});
    sane_.setPaper("dev0", true);
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    TW_IDENTITY source = identityNamed(kSheetFeederName);
    // Devices vanish after the listing but before the open; the open still succeeds, offline, and
    // the failed sane_open is logged.
    sane_.setDevices({});
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    expectOffline(manager_, source);
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    EXPECT_NE(sane_.bridgeLog().find("sane_open: Invalid argument"), std::string::npos);
}

// Each manager loads the library afresh: nothing of it stays loaded once the manager closes.
TEST_F(Bridge, TheLibraryIsUnloadedWhenTheManagerCloses) {
    sane_.setDevices({kSheetFeeder});
    const std::string path = (sane_.bridgeFolder() / "quorvel-sane.ds").string();
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    // RTLD_NOLOAD returns a handle only if the bridge is already loaded and never loads it; the
    // dlclose drops the reference this probe took so it cannot keep the library in memory.
    void* loaded = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    if (loaded != nullptr) {
        ::dlclose(loaded);
    }
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    // After the manager closes, the same probe must find nothing loaded.
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// The sanitizer build checks that the cycles leak nothing.
TEST_F(Bridge, AHundredBracketsOpenAndCloseCleanly) {
    sane_.setDevices({kSheetFeeder});
    // Each cycle is a full open-read-close bracket; the cycle number is streamed so a failure
    // shows which one.
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS) << cycle;
        TW_IDENTITY source = identityNamed(kSheetFeederName);
        ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS) << cycle;
        ASSERT_EQ(feederLoaded(source).first, TWRC_SUCCESS) << cycle;
        ASSERT_EQ(manager_.closeSource(source), TWRC_SUCCESS) << cycle;
        ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS) << cycle;
    }
}

// Runs the sources tool through the shell with standard output discarded and returns system's
// status, where 0 means the tool exited successfully.
int runSourcesTool(const std::string& arguments) {
    const std::string command = std::string(QUORVEL_SANE_SOURCES) + " " + arguments + " >/dev/null";
    return std::system(command.c_str());
}

// The installed copies name their devices: a bracket through one makes no device scan.
TEST_F(Bridge, CopiesNamedAfterTheirDevicesAreListedWithoutADeviceScan) {
    sane_.setDevices({kSheetFeeder, "dev1|Acme|Flatbed 1|none"});
    ASSERT_EQ(runSourcesTool("--install " + sane_.bridgeFolder().string()), 0);
    // Clearing the calls after the install leaves only the bracket's own calls: init, open, one
    // sensor read, close and exit, with no device listing.
    sane_.clearCalls();

    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listedSources(), (std::vector<std::string>{"Acme Flatbed 1", kSheetFeederName}));
    TW_IDENTITY source = identityNamed(kSheetFeederName);
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(source).first, TWRC_SUCCESS);
    ASSERT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
    EXPECT_EQ(sane_.calls(),
              (std::vector<std::string>{"init", "open dev0", "read page-loaded of dev0",
                                        "close dev0", "exit"}));

    // After removal, the folder falls back to the default file, listing only the sensor device
    // again.
    ASSERT_EQ(runSourcesTool("--remove " + sane_.bridgeFolder().string()), 0);
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listedSources(), std::vector<std::string>{kSheetFeederName});
    ASSERT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

// Two devices of one model: each copy's name tells which, and opening by name reaches it.
TEST_F(Bridge, CopiesOfTwoDevicesOfOneModelHaveNamesOfTheirOwn) {
    // Identical vendor and model force each copy's name to add backend and device; paper only in
    // dev1 proves opening the second name reaches dev1.
    sane_.setDevices({"dev0|Acme|Twin|page-loaded", "dev1|Acme|Twin|page-loaded"});
    sane_.setPaper("dev1", true);
    ASSERT_EQ(runSourcesTool("--install " + sane_.bridgeFolder().string()), 0);
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    EXPECT_EQ(listedSources(), (std::vector<std::string>{"Acme Twin (quorveltest:dev0)",
                                                         "Acme Twin (quorveltest:dev1)"}));
    TW_IDENTITY second = identityNamed("Acme Twin (quorveltest:dev1)");
    ASSERT_EQ(manager_.openSource(second), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(second), (std::pair<std::uint16_t, int>{TWRC_SUCCESS, 1}))
        << "the paper is in dev1 only";
    EXPECT_EQ(manager_.closeSource(second), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

TEST_F(Bridge, TheSourcesToolRefusesAFolderWithoutTheBridge) {
    sane_.setDevices({kSheetFeeder});
    // The fixture's plain folder holds no bridge, so the install must exit non-zero; an unknown
    // option must too, and both discard standard error.
    EXPECT_NE(runSourcesTool("--install " + sane_.folder().path().string() + " 2>/dev/null"), 0);
    EXPECT_NE(runSourcesTool("--bogus 2>/dev/null"), 0);
}

// An empty listing says why it is empty.
TEST_F(Bridge, TheSourcesToolSaysWhenSaneFindsNoDevice) {
    sane_.setDevices({});
    const std::string errors = (sane_.folder().path() / "list-errors.txt").string();
    // Listing with no device still exits 0, but explains itself on standard error, redirected here
    // into a file that is then read whole.
    ASSERT_EQ(runSourcesTool("--list 2>" + errors), 0);
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said,
              "quorvel-sane-sources: SANE finds no device: is the scanner connected and switched "
              "on, and does scanimage -L list it?\n");
}

// SANE's own test backend, as shipped with libsane.
class BridgeOnSaneTestBackend : public Bridge {
  protected:
    // Names SANE's own test backend in place of the fake one.
    BridgeOnSaneTestBackend() : Bridge("test\n") {}
};

TEST_F(BridgeOnSaneTestBackend, ListsAndOpensWithoutACrash) {
    ASSERT_EQ(manager_.openManager(), TWRC_SUCCESS);
    const auto sources = listedSources();
    ASSERT_EQ(sources.size(), 1u);
    TW_IDENTITY source = identityNamed(sources[0]);
    ASSERT_EQ(manager_.openSource(source), TWRC_SUCCESS);
    const auto answer = feederLoaded(source);
    // The test backend may lack a known sensor, so a failed feeder read is accepted only with
    // TWCC_CAPUNSUPPORTED.
    if (answer.first != TWRC_SUCCESS) {
        EXPECT_EQ(status(source), TWCC_CAPUNSUPPORTED);
    }
    EXPECT_EQ(manager_.closeSource(source), TWRC_SUCCESS);
    EXPECT_EQ(manager_.closeManager(), TWRC_SUCCESS);
}

}  // namespace
