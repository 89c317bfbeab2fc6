// The virtual source as a data source: what a real manager gets from it, call by call. The same
// cases run natively and, built for Windows, under Wine; the end-to-end test then loads it
// through Wine's TWAIN_32.DLL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "temp_folder.h"
#include "tools/simscanner/config_loader.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/trace_line.h"
#include "tools/simscanner/windows/data_source.h"
#include "tools/simscanner/windows/source_constants.h"
#include "twain/twain_constants.h"

namespace simscanner::windows {
namespace {

using namespace twain;

// Both branches clear the variable when the value is empty: _putenv_s removes it on Windows, and
// unsetenv does so elsewhere. That is why TearDown can pass "" to mean no variable.
void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    if (value.empty()) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value.c_str(), 1);
    }
#endif
}

// This is the simulated scanner every test starts from. CAP_FEEDERLOADED answers as a one-value
// bool that reads 0 until a file named by the paper key appears in the folder. The two get lines
// make CAP_DUPLEX and CAP_DUPLEXENABLED throw, which the call-by-call test expects to come back as
// TWCC_BUMMER.
constexpr const char* kScanner = R"(
[source]
ProductName = Model X100
Manufacturer = Lorvane
paper = paper
cap CAP_FEEDERLOADED = onevalue bool 0
get CAP_DUPLEX = throw std
get CAP_DUPLEXENABLED = throw other
)";

class DataSourceTest : public ::testing::Test {
  protected:
    // source_ already exists when SetUp runs, and the tests show that it reads the variables only
    // when it is listed or opened. Setting them here is therefore enough. Each test gets its own
    // folder, config and trace file.
    void SetUp() override {
        writeConfig(kScanner);
        setVariable(kConfigVariable, config().string());
        setVariable(kTraceVariable, (folder_.path() / "trace.txt").string());
    }
    // The environment is shared by the whole process, so clearing both variables keeps one test's
    // folder from reaching the next test's source.
    void TearDown() override {
        setVariable(kConfigVariable, "");
        setVariable(kTraceVariable, "");
    }

    std::filesystem::path config() const { return folder_.path() / "sim.conf"; }
    void writeConfig(const std::string& text) const { folder_.write("sim.conf", text); }

    // Every identity message goes through DG_CONTROL / DAT_IDENTITY with the caller's record. The
    // result is the bare TWAIN return code, and the record is filled in place on MSG_GET.
    std::uint16_t identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
        return source_.call(DG_CONTROL, DAT_IDENTITY, msg, &identity);
    }
    std::uint16_t open() {
        TW_IDENTITY identity{};
        return identityCall(MSG_OPENDS, identity);
    }
    std::uint16_t close() {
        TW_IDENTITY identity{};
        return identityCall(MSG_CLOSEDS, identity);
    }
    std::string listedName() {
        TW_IDENTITY identity{};
        // Any return code other than success gives "(failed)", which compares unequal to any
        // configured product name.
        return identityCall(MSG_GET, identity) == TWRC_SUCCESS ? identity.ProductName : "(failed)";
    }
    std::uint16_t conditionCode() {
        // The status is pre-filled with 0xFFFF, so a call that writes nothing cannot pass for
        // TWCC_SUCCESS. Reading the status also clears the condition, so each call of this helper
        // consumes the condition it reports.
        TW_STATUS status{0xFFFF, 0xFFFF};
        EXPECT_EQ(source_.call(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
        return status.ConditionCode;
    }
    // CAP_FEEDERLOADED as the source answers MSG_GET: 0 or 1, or -1 when the read failed.
    int feederLoaded() {
        // The request names the capability, with a don't-care container type and no handle. On
        // success the source fills in ConType and a global-memory container, which the caller must
        // free.
        TW_CAPABILITY request{CAP_FEEDERLOADED, TWON_DONTCARE16, nullptr};
        if (source_.call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request) != TWRC_SUCCESS) {
            return -1;
        }
        const Bytes bytes = copyFromGlobalMemory(request.ConType, request.hContainer);
        platform::globalFree(request.hContainer);
        EXPECT_EQ(request.ConType, TWON_ONEVALUE);
        // A one-value bool container is 6 bytes, as the trace test shows: the item type in two
        // bytes, then the value. For example, with paper present the bytes are {TWTY_BOOL, 0, 1,
        // 0, 0, 0}, and bytes[2] gives 1. Any other size counts as a failed read.
        return bytes.size() == 6 ? bytes[2] : -1;
    }
    // Lines that parseCallLine rejects are dropped, so only call lines are counted. A missing
    // trace file gives an empty list.
    std::vector<TraceEntry> trace() const {
        std::vector<TraceEntry> entries;
        std::ifstream in(folder_.path() / "trace.txt");
        for (std::string line; std::getline(in, line);) {
            if (auto entry = parseCallLine(line)) {
                entries.push_back(*entry);
            }
        }
        return entries;
    }

    // folder_ is declared before source_, so the source is destroyed while its folder still
    // exists.
    testing_support::TempFolder folder_;
    DataSource source_;
};

TEST_F(DataSourceTest, IsListedWithTheConfiguredIdentityUnderTheIdTheManagerGave) {
    TW_IDENTITY identity{};
    // A nonzero Id is set beforehand, so the test can check that the source keeps the Id the
    // manager assigned instead of overwriting it.
    identity.Id = 7;
    ASSERT_EQ(identityCall(MSG_GET, identity), TWRC_SUCCESS);
    // Packed fields, read by value.
    const std::uint32_t id = identity.Id;
    const std::uint32_t groups = identity.SupportedGroups;
    EXPECT_EQ(id, 7u);
    EXPECT_STREQ(identity.ProductName, "Model X100");
    EXPECT_STREQ(identity.Manufacturer, "Lorvane");
    EXPECT_EQ(groups, DG_CONTROL | DG_IMAGE);
}

TEST_F(DataSourceTest, OpenedItAnswersTheFeederAsThePaperFileSays) {
    // The file is written empty: only its presence turns the feeder from 0 to 1, not its contents.
    ASSERT_EQ(open(), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(), 0);
    folder_.write("paper", "");
    EXPECT_EQ(feederLoaded(), 1);
    EXPECT_EQ(close(), TWRC_SUCCESS);
}

TEST_F(DataSourceTest, CallsOutOfSequenceFailWithASequenceErrorThatTheStatusReportsOnce) {
    // A capability request on a closed source fails. Its sequence error is reported by the first
    // status read only; the second read shows the condition cleared.
    EXPECT_EQ(feederLoaded(), -1) << "a capability before the source is open";
    EXPECT_EQ(conditionCode(), TWCC_SEQERROR);
    EXPECT_EQ(conditionCode(), TWCC_SUCCESS) << "the report clears the condition";

    EXPECT_EQ(close(), TWRC_FAILURE) << "closed before it was opened";
    EXPECT_EQ(conditionCode(), TWCC_SEQERROR);

    ASSERT_EQ(open(), TWRC_SUCCESS);
    // A second open fails with a different condition from a sequence error: the source reports
    // that its one connection is taken.
    EXPECT_EQ(open(), TWRC_FAILURE) << "opened twice";
    EXPECT_EQ(conditionCode(), TWCC_MAXCONNECTIONS) << "it serves one program at a time";
    EXPECT_EQ(close(), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(), -1) << "a capability after the source was closed";
}

// One call for an open source: the DG/DAT/MSG triplet, the capability asked for when DAT is
// DAT_CAPABILITY, and the return code and condition code expected.
struct OpenSourceCase {
    const char* what;
    std::uint32_t dg;
    std::uint16_t dat;
    std::uint16_t msg;
    std::uint16_t cap;  // for DAT_CAPABILITY
    std::uint16_t returnCode;
    std::uint16_t conditionCode;
};

// Whatever the manager passes on, the source answers without throwing into it.
TEST_F(DataSourceTest, AnswersEveryOtherCallOfAnOpenSourceWithACodeAndAStatus) {
    const OpenSourceCase cases[] = {
        {"enable: it cannot scan", DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, 0, TWRC_FAILURE,
         TWCC_CAPUNSUPPORTED},
        {"an event is never its own", DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, 0, TWRC_NOTDSEVENT,
         TWCC_SUCCESS},
        {"a capability it lacks", DG_CONTROL, DAT_CAPABILITY, MSG_GET, CAP_AUTOFEED, TWRC_FAILURE,
         TWCC_CAPUNSUPPORTED},
        {"a fault throws a std::exception", DG_CONTROL, DAT_CAPABILITY, MSG_GET, CAP_DUPLEX,
         TWRC_FAILURE, TWCC_BUMMER},
        {"a fault throws something else", DG_CONTROL, DAT_CAPABILITY, MSG_GET, CAP_DUPLEXENABLED,
         TWRC_FAILURE, TWCC_BUMMER},
        {"an identity message for the manager", DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, 0,
         TWRC_FAILURE, TWCC_BADPROTOCOL},
    };
    ASSERT_EQ(open(), TWRC_SUCCESS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Large enough for any record of these calls.
        alignas(8) std::uint8_t data[sizeof(TW_IDENTITY)] = {};
        TW_CAPABILITY request{c.cap, TWON_DONTCARE16, nullptr};
        // Capability calls get a TW_CAPABILITY that names c.cap. Every other call gets the zeroed
        // buffer.
        void* argument = c.dat == DAT_CAPABILITY ? static_cast<void*>(&request) : data;
        EXPECT_EQ(source_.call(c.dg, c.dat, c.msg, argument), c.returnCode);
        EXPECT_EQ(conditionCode(), c.conditionCode);
    }
    // A null data pointer fails with TWCC_BADVALUE instead of being dereferenced.
    EXPECT_EQ(source_.call(DG_CONTROL, DAT_CAPABILITY, MSG_GET, nullptr), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_BADVALUE) << "no data";
}

TEST_F(DataSourceTest, TheConfigurationIsReadAgainWhenListedOrOpenedButNotWhileOpen) {
    ASSERT_EQ(open(), TWRC_SUCCESS);
    // The rewritten config has no cap line. While the source is open it still lists the old name;
    // once reopened, the feeder read fails because the new config has no such capability.
    writeConfig("[source]\nProductName = Model Y200\n");
    EXPECT_EQ(listedName(), "Model X100") << "the open source stays as it was opened";
    ASSERT_EQ(close(), TWRC_SUCCESS);
    EXPECT_EQ(listedName(), "Model Y200");
    ASSERT_EQ(open(), TWRC_SUCCESS);
    EXPECT_EQ(feederLoaded(), -1) << "Model Y200 has no feeder to read";
}

TEST_F(DataSourceTest, WithoutAConfiguredSourceItIsNeitherListedNorOpened) {
    // A config without a [source] section is treated like a missing file: nothing is listed or
    // opened, and the failed open leaves TWCC_BUMMER.
    writeConfig("[manager]\nwalk = endoflist\n");
    EXPECT_EQ(listedName(), "(failed)");
    EXPECT_EQ(open(), TWRC_FAILURE);
    setVariable(kConfigVariable, (folder_.path() / "missing.conf").string());
    EXPECT_EQ(listedName(), "(failed)");
    EXPECT_EQ(open(), TWRC_FAILURE);
    EXPECT_EQ(conditionCode(), TWCC_BUMMER);
}

TEST_F(DataSourceTest, EveryCallLeavesATraceLineWithTheSourceAndTheReturnCode) {
    EXPECT_EQ(listedName(), "Model X100");
    ASSERT_EQ(open(), TWRC_SUCCESS);
    folder_.write("paper", "");
    EXPECT_EQ(feederLoaded(), 1);
    EXPECT_EQ(close(), TWRC_SUCCESS);

    const std::vector<TraceEntry> entries = trace();
    // The four calls give four entries in call order. Each entry names the configured product name
    // as destination and carries the return code. The third entry also records the capability and
    // the container bytes the source answered with.
    ASSERT_EQ(entries.size(), 4u);
    const std::uint16_t messages[] = {MSG_GET, MSG_OPENDS, MSG_GET, MSG_CLOSEDS};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].msg, messages[i]);
        EXPECT_EQ(entries[i].destination, "Model X100");
        EXPECT_EQ(entries[i].returnCode, TWRC_SUCCESS);
    }
    EXPECT_EQ(entries[2].cap, CAP_FEEDERLOADED);
    EXPECT_EQ(entries[2].bytes, (Bytes{TWTY_BOOL, 0, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace simscanner::windows
