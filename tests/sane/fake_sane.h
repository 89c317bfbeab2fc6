#pragma once
// SANE as the bridge meets it in the tests: the real libsane, its dll backend reading a dll.conf
// of the test's own (SANE_CONFIG_DIR) that lists the fake backend "quorveltest", found through
// LD_LIBRARY_PATH; and a data source folder for the simulated manager holding the bridge as
// data_sources/quorvel-sane/quorvel-sane.ds. The variables get their former values back when the
// object goes.
//
// libsane reads SANE_CONFIG_DIR once per process and the bridge keeps libsane loaded, so the
// configuration folder is one for the whole test process; each object writes its dll.conf anew.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scoped_variable.h"
#include "temp_folder.h"

namespace testing_support {

inline const char* const kSheetFeeder = "dev0|Lorvane|Sheet Feeder 9|page-loaded";
inline const char* const kSheetFeederName = "Lorvane Sheet Feeder 9";

class FakeSane {
  public:
    // `backends` are the lines of dll.conf.
    explicit FakeSane(const std::string& backends = "quorveltest\n")
        : config_("SANE_CONFIG_DIR", configFolder().path().string()),
          script_("QUORVEL_FAKE_SANE", folder_.path().string()),
          libraries_("LD_LIBRARY_PATH", QUORVEL_FAKE_BACKEND_FOLDER),
          log_("QUORVEL_SANE_LOG", (folder_.path() / "bridge.log").string()) {
        configFolder().write("dll.conf", backends);
        std::filesystem::create_directories(bridgeFolder());
        std::filesystem::copy_file(QUORVEL_SANE_DS, bridgeFolder() / "quorvel-sane.ds");
    }

    // The lines of the fake backend's devices file (NAME|VENDOR|MODEL|SENSOR[|broken]).
    void setDevices(const std::vector<std::string>& lines) const {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\n";
        }
        folder_.write("devices", text);
    }
    void setPaper(const std::string& device, bool loaded) const {
        if (loaded) {
            folder_.write("paper-" + device, "");
        } else {
            std::filesystem::remove(folder_.path() / ("paper-" + device));
        }
    }
    // The entry points the fake backend saw called, one per line.
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        std::istringstream in(folder_.read("calls"));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    void clearCalls() const { std::filesystem::remove(folder_.path() / "calls"); }
    std::string bridgeLog() const { return folder_.read("bridge.log"); }

    // A copy of the bridge named after `device`, as quorvel-sane-sources installs it.
    void installNamedCopy(const std::string& fileName) const {
        std::filesystem::copy_file(QUORVEL_SANE_DS, bridgeFolder() / fileName);
    }

    // The folder the simulated manager loads data sources from, and the bridge's own subfolder.
    std::filesystem::path dataSources() const { return folder_.path() / "data_sources"; }
    std::filesystem::path bridgeFolder() const { return dataSources() / "quorvel-sane"; }
    std::string managerSection() const {
        return "[manager]\ndatasources = " + dataSources().string() + "\n";
    }
    const TempFolder& folder() const { return folder_; }

  private:
    static const TempFolder& configFolder() {
        static const TempFolder folder;
        return folder;
    }

    TempFolder folder_;
    ScopedVariable config_;
    ScopedVariable script_;
    ScopedVariable libraries_;
    ScopedVariable log_;
};

}  // namespace testing_support
