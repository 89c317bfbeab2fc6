// Quorvel's data source manager fed random triplets, records and identities, over a folder of
// real and broken data sources: whatever comes, it answers with a return code it may give, keeps
// a condition code that DAT_STATUS reports, and goes on working.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "manager/data_source_manager.h"
#include "manager/source_catalog.h"
#include "source_folder.h"
#include "twain/twain_constants.h"

namespace {

using namespace twain;

// Answers TWRC_FAILURE to whatever reaches it and touches none of its arguments.
extern "C" std::uint16_t fuzzedEntry(TW_IDENTITY*, TW_IDENTITY*, std::uint32_t, std::uint16_t,
                                     std::uint16_t, void*) {
    return TWRC_FAILURE;
}

// The folder lives as long as the process: the manager keeps its sources loaded.
const std::string& sourceFolder() {
    // Built once per process on the first call: a folder under the temporary directory, made
    // distinct by a random number and filled by makeMixedFolder; every later call returns the same
    // path.
    static const std::string folder = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("quorvel-manager-fuzz-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(path);
        manager_testing::makeMixedFolder(path, QUORVEL_NAMED_DS, QUORVEL_NO_ENTRY_LIBRARY);
        return path.string();
    }();
    return folder;
}

manager::DataSourceManager& theManager() {
    // Both objects are function statics, so one catalog and one manager serve every run; the
    // manager's callback refreshes the catalog over the one folder for the calling application and
    // hands back its sources as pointers.
    static manager::SourceCatalog catalog([](const std::string&) {});
    static manager::DataSourceManager instance(
        [](TW_IDENTITY& application) {
            const auto libraries = catalog.refresh({sourceFolder()}, application);
            return std::vector<manager::ListedSource*>(libraries.begin(), libraries.end());
        },
        fuzzedEntry);
    return instance;
}

constexpr std::uint16_t kDats[] = {DAT_NULL,   DAT_CAPABILITY, DAT_EVENT,      DAT_IDENTITY,
                                   DAT_PARENT, DAT_STATUS,     DAT_ENTRYPOINT, DAT_USERINTERFACE};
constexpr std::uint16_t kMsgs[] = {MSG_GET,     MSG_GETFIRST, MSG_GETNEXT,    MSG_GETDEFAULT,
                                   MSG_OPENDSM, MSG_CLOSEDSM, MSG_OPENDS,     MSG_CLOSEDS,
                                   MSG_SET,     MSG_RESET,    MSG_USERSELECT, MSG_PROCESSEVENT};

// A choice byte below N picks a known value, otherwise the next two bytes, low one first, are
// taken as is; with the eight entries of kDats, byte 3 gives DAT_IDENTITY and byte 200 reads a
// fuzzed value.
template <typename T, std::size_t N>
T pick(fuzzing::FuzzInput& input, const T (&known)[N]) {
    const std::uint8_t choice = input.takeByte();
    return choice < N ? known[choice] : static_cast<T>(input.takeU16());
}

void checkStatusAnswers(manager::DataSourceManager& manager, TW_IDENTITY& application) {
    // Seeding the condition code with 0xFFFF lets the check see that DAT_STATUS wrote one; no
    // destination is passed, so the manager answers for itself.
    TW_STATUS status{0xFFFF, 0xFFFF};
    FUZZ_CHECK(manager.call(&application, nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &status) ==
               TWRC_SUCCESS);
    FUZZ_CHECK(status.ConditionCode != 0xFFFF);
}

// Closes what the run left open, so that every run begins with a closed manager.
void closeEverything(manager::DataSourceManager& manager, TW_IDENTITY& application) {
    // Closes each Id from 1 to the count of folder sources whether or not it is open; the answers
    // are ignored.
    for (std::uint32_t id = 1; id <= manager_testing::kMixedFolderSources.size(); ++id) {
        TW_IDENTITY source{};
        source.Id = id;
        manager.call(&application, nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    }
    // This close may fail when the manager is not open; the open and close after it must both
    // succeed, which shows the manager still works and leaves it closed for the next run.
    void* parent = nullptr;
    manager.call(&application, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
    FUZZ_CHECK(manager.call(&application, nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent) ==
               TWRC_SUCCESS);
    FUZZ_CHECK(manager.call(&application, nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent) ==
               TWRC_SUCCESS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    manager::DataSourceManager& manager = theManager();
    fuzzing::FuzzInput input(data, size);
    TW_IDENTITY application{};
    std::memcpy(application.ProductName, "Fuzzer", 7);
    // At most 64 calls per input, and none once the bytes are used up.
    for (int calls = 0; calls < 64 && !input.exhausted(); ++calls) {
        const std::uint8_t shape = input.takeByte();
        // Each bit of the shape byte picks one part of the call: bit 0 a control group or a fuzzed
        // one, bit 1 a whole or four-byte destination, bit 2 a null application, bit 3 a null
        // destination, bit 4 a null record.
        const std::uint32_t dg = (shape & 1) != 0 ? DG_CONTROL : input.takeU16();
        const std::uint16_t dat = pick(input, kDats);
        const std::uint16_t msg = pick(input, kMsgs);
        TW_IDENTITY destination{};
        input.fill(&destination, (shape & 2) != 0 ? sizeof destination : 4);
        alignas(8) unsigned char record[256] = {};
        // The length byte allows at most 255 bytes, so the fill never passes the 256-byte record;
        // the bytes it leaves stay zero.
        input.fill(record, input.takeByte());
        if (dat == DAT_CAPABILITY) {
            std::memset(record + 4, 0, sizeof(void*));  // no container of the fuzzer's making
        }
        const std::uint16_t returnCode = manager.call(
            (shape & 4) != 0 ? nullptr : &application, (shape & 8) != 0 ? &destination : nullptr,
            dg, dat, msg, (shape & 16) != 0 ? nullptr : record);
        // Any other return code breaks the run.
        FUZZ_CHECK(returnCode == TWRC_SUCCESS || returnCode == TWRC_FAILURE ||
                   returnCode == TWRC_ENDOFLIST);
        checkStatusAnswers(manager, application);
    }
    // Runs share one manager, so each must leave it closed.
    closeEverything(manager, application);
    return 0;
}
