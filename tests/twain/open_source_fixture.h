#pragma once
// A TWAIN session with the simulated manager and one of its sources open, reached through the
// same wrappers the client uses, so a test can run one capability operation and read back the
// exact calls and bytes that crossed DSM_Entry.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "tools/simscanner/sim_harness.h"
#include "tools/simscanner/twain_names.h"
#include "twain/session.h"
#include "twain/twain_constants.h"

namespace capability_tests {

inline constexpr const char* kProductName = "Model X100";

// "NAME = VALUE" lines for a source section, with the capability named by number.
inline std::string capLine(std::uint16_t cap, const std::string& container) {
    return "cap " + simscanner::capabilityName(cap) + " = " + container + "\n";
}
inline std::string getFaultLine(std::uint16_t cap, const std::string& actions) {
    return "get " + simscanner::capabilityName(cap) + " = " + actions + "\n";
}
inline std::string setFaultLine(std::uint16_t cap, const std::string& actions) {
    return "set " + simscanner::capabilityName(cap) + " = " + actions + "\n";
}

inline std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += text.empty() ? "" : " ";
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// A source call in one line: "GET ICAP_UNITS", "SET ICAP_UNITS TWON_ONEVALUE 04 00 00 00 00 00",
// "GETFRAME", "SETFRAME <28 bytes>", with " -> TWRC_..." when it did not succeed.
inline std::string sourceCall(const simscanner::TraceEntry& entry) {
    std::string line;
    if (entry.dat == twain::DAT_CAPABILITY) {
        line =
            (entry.msg == twain::MSG_SET ? "SET " : "GET ") + simscanner::capabilityName(entry.cap);
        if (entry.msg == twain::MSG_SET) {
            line += " " + simscanner::containerName(entry.conType) + " " + hexBytes(entry.bytes);
        }
    } else if (entry.dat == twain::DAT_IMAGELAYOUT) {
        line = entry.msg == twain::MSG_SET ? "SETFRAME " + hexBytes(entry.bytes) : "GETFRAME";
    } else {
        line = simscanner::messageName(entry.msg);
    }
    if (entry.returnCode != twain::TWRC_SUCCESS) {
        line += " -> " + simscanner::returnCodeName(entry.returnCode);
    }
    return line;
}

// A test case name made of the letters and digits of a description.
inline std::string caseName(const char* description) {
    std::string name;
    for (const char* c = description; *c != '\0'; ++c) {
        const bool alphanumeric =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        name += alphanumeric ? *c : '_';
    }
    return name;
}

// Names a parameterized case after the `name` field of its parameter.
struct NameFromParam {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& testInfo) const {
        return caseName(testInfo.param.name);
    }
};

class OpenSource : public ::testing::Test {
  protected:
    // Starts the simulated scanner with one source described by `sourceBody`, opens the manager
    // and the source, and forgets the calls that did so.
    void open(const std::string& sourceBody) {
        scanner_ = std::make_unique<simscanner::SimulatedScanner>(
            simscanner::sourceSection(kProductName, sourceBody));
        library_ = platform::loadLibraryQuietly(simscanner::SimulatedScanner::libraryPath());
        ASSERT_NE(library_, nullptr);
        twain::IETW_InitSession(session_);
        session_.library = library_;
        session_.entry =
            reinterpret_cast<twain::DSMENTRYPROC>(platform::findSymbol(library_, "DSM_Entry"));
        ASSERT_NE(session_.entry, nullptr);
        ASSERT_TRUE(twain::IETW_Mgr(session_, twain::DG_CONTROL, twain::DAT_PARENT,
                                    twain::MSG_OPENDSM, &session_.parentWindow));
        managerOpen_ = true;
        std::strcpy(session_.sourceIdentity.ProductName, kProductName);
        ASSERT_TRUE(twain::IETW_Mgr(session_, twain::DG_CONTROL, twain::DAT_IDENTITY,
                                    twain::MSG_OPENDS, &session_.sourceIdentity));
        sourceOpen_ = true;
        ASSERT_TRUE(scanner_->traceErrors().empty()) << scanner_->traceErrors().front();
        scanner_->clearTrace();
    }

    void TearDown() override { close(); }

    // Closes the source and the manager and unloads the manager, so a test may open again.
    void close() {
        if (sourceOpen_) {
            twain::IETW_Mgr(session_, twain::DG_CONTROL, twain::DAT_IDENTITY, twain::MSG_CLOSEDS,
                            &session_.sourceIdentity);
        }
        if (managerOpen_) {
            twain::IETW_Mgr(session_, twain::DG_CONTROL, twain::DAT_PARENT, twain::MSG_CLOSEDSM,
                            &session_.parentWindow);
        }
        sourceOpen_ = false;
        managerOpen_ = false;
        platform::freeLibrary(library_);
        library_ = nullptr;
        scanner_.reset();
    }

    // The calls to the source since the source was opened, each as sourceCall writes it.
    std::vector<std::string> sourceCalls() const {
        std::vector<std::string> lines;
        for (const auto& entry : scanner_->trace()) {
            lines.push_back(sourceCall(entry));
        }
        return lines;
    }

    std::vector<simscanner::TraceEntry> trace() const { return scanner_->trace(); }

    twain::TIETwainSession session_{};
    std::unique_ptr<simscanner::SimulatedScanner> scanner_;

  private:
    platform::LibraryHandle library_ = nullptr;
    bool managerOpen_ = false;
    bool sourceOpen_ = false;
};

}  // namespace capability_tests
