// The watcher's and the probe's search for a manager, with no QUORVEL_TWAIN_DSM and none of the
// standard's installed: Quorvel's own, beside the program or in lib/quorvel beside its bin
// folder; the probe says which it uses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "case_name.h"
#include "platform/dynamic_library.h"
#include "run_folder.h"
#include "scoped_variable.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using manager_testing::runProgram;
using testing_support::ScopedVariable;
using testing_support::TempFolder;

// Reports whether a libtwaindsm.so sits at any of five fixed paths. SetUp skips the suite when one
// does, because that manager would be found before Quorvel's own and the expectations below would
// not hold.
bool standardManagerInstalled() {
    for (const char* path :
         {"/usr/local/lib/libtwaindsm.so", "/usr/lib/libtwaindsm.so",
          "/usr/lib/x86_64-linux-gnu/libtwaindsm.so", "/usr/lib/i386-linux-gnu/libtwaindsm.so",
          "/usr/lib/aarch64-linux-gnu/libtwaindsm.so"}) {
        if (fs::exists(path)) {
            return true;
        }
    }
    return false;
}

// Each test case uses one folder arrangement. Its name is what gets printed for the case, and
// managerFolder is taken relative to the temp folder's root.
struct Layout {
    const char* name;
    const char* managerFolder;  // beside bin/, or nullptr for no manager at all
};

// Lets gtest print a Layout by its name, both in failure messages and through PrintedCaseName.
std::ostream& operator<<(std::ostream& out, const Layout& layout) {
    return out << layout.name;
}

class ManagerSearch : public ::testing::TestWithParam<Layout> {
  protected:
    // Builds root/bin/quorvel-probe, root/sources holding the virtual source, and
    // root/virtual.conf. For a layout with a manager, it then copies the manager into root/bin or
    // root/lib/quorvel, under the file name that the probe's error message lists. The skip comes
    // first, so nothing is built on a machine where the case cannot hold.
    void SetUp() override {
        if (standardManagerInstalled()) {
            GTEST_SKIP() << "the standard's manager is installed on this machine and comes first";
        }
        fs::create_directories(folder_.path() / "bin");
        fs::copy_file(QUORVEL_PROBE_EXECUTABLE, folder_.path() / "bin" / "quorvel-probe");
        manager_testing::installVirtualSource(folder_.path() / "sources");
        folder_.write("virtual.conf", manager_testing::kVirtualSourceConfig);
        if (GetParam().managerFolder != nullptr) {
            const fs::path managerFolder = folder_.path() / GetParam().managerFolder;
            fs::create_directories(managerFolder);
            fs::copy_file(QUORVEL_TWAINDSM, managerFolder / "libquorvel-twaindsm.so");
        }
    }

    // Members are built in declaration order, so folder_ exists before sources_ and config_ read
    // its path. noManager_ passes nullptr so the probe runs with no QUORVEL_TWAIN_DSM.
    TempFolder folder_;
    ScopedVariable noManager_{"QUORVEL_TWAIN_DSM", nullptr};
    ScopedVariable sources_{"QUORVEL_TWAIN_SOURCES", (folder_.path() / "sources").string()};
    ScopedVariable config_{"QUORVEL_SIM_CONFIG", (folder_.path() / "virtual.conf").string()};
    ScopedVariable trace_{"QUORVEL_SIM_TRACE", nullptr};
};

// Runs the probe twice, with root as the working folder: once with --names for the listing, and
// once with "Model X100" for the full report.
TEST_P(ManagerSearch, TheProbeUsesQuorvelsOwnManagerAndSaysWhere) {
    const manager_testing::Finished names =
        runProgram(folder_.path() / "bin" / "quorvel-probe", {"--names"}, folder_.path());
    const manager_testing::Finished report =
        runProgram(folder_.path() / "bin" / "quorvel-probe", {"Model X100"}, folder_.path());
    // With no manager anywhere, the probe exits with status 3. Its error must start with the
    // standard's paths in this order and end with Quorvel's two candidates followed by the advice;
    // the paths in between are not checked.
    if (GetParam().managerFolder == nullptr) {
        EXPECT_EQ(names.status, 3);
        // Every place searched is named, Quorvel's own two among them, and what to install.
        const std::string folder = folder_.path().string();
        // rfind with position 0 returns 0 only when err begins with this text.
        EXPECT_EQ(names.err.rfind("quorvel-probe: no TWAIN data source manager at "
                                  "/usr/local/lib/libtwaindsm.so, /usr/lib/libtwaindsm.so, ",
                                  0),
                  0U)
            << names.err;
        EXPECT_NE(names.err.find(", " + folder + "/bin/libquorvel-twaindsm.so or " + folder +
                                 "/lib/quorvel/libquorvel-twaindsm.so: install the TWAIN data "
                                 "source manager (libtwaindsm.so), or name its file in "
                                 "QUORVEL_TWAIN_DSM\n"),
                  std::string::npos)
            << names.err;
        return;
    }
    EXPECT_EQ(names.status, 0) << names.err;
    EXPECT_EQ(names.out, "Model X100\n");
    EXPECT_EQ(names.err, "");
    // Builds the expected path in normal form, so that it compares as text with the path the probe
    // prints.
    const std::string managerPath =
        (folder_.path() / GetParam().managerFolder / "libquorvel-twaindsm.so")
            .lexically_normal()
            .string();
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_NE(report.out.find("TWAIN data source manager: " + managerPath + "\n"),
              std::string::npos)
        << report.out;
    // Beyond naming the manager, the report must show that source 1 was matched by name in the
    // exact pass.
    EXPECT_NE(report.out.find("Match    source 1 \"Model X100\", by the exact pass"),
              std::string::npos)
        << report.out;
}

// Three cases: the manager in bin beside the probe, the manager in lib/quorvel beside bin, and no
// manager at all.
INSTANTIATE_TEST_SUITE_P(Layouts, ManagerSearch,
                         ::testing::Values(Layout{"BesideTheProgram", "bin"},
                                           Layout{"InLibQuorvelBesideBin", "lib/quorvel"},
                                           Layout{"NoManagerAtAll", nullptr}),
                         testing_support::PrintedCaseName());

// Needs no fixture. A set QUORVEL_TWAIN_DSM is returned by twainManagerPath exactly as given, even
// for a path that need not exist on disk.
TEST(ManagerSearchOrder, TheEnvironmentComesFirst) {
    ScopedVariable configured("QUORVEL_TWAIN_DSM", "/somewhere/else.so");
    EXPECT_EQ(platform::twainManagerPath(), "/somewhere/else.so");
}

}  // namespace
