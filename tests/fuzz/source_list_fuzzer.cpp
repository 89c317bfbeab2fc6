// The source list and the selection by name fed fuzzed identity records: the walk that fills the
// list, the selection of a fuzzed name, and the walk of the refresh that looks the selected
// source up by its name, with walks that end, fail or never end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "scripted_manager.h"
#include "twain/identity_text.h"
#include "twain/identity_walk.h"
#include "twain/session.h"
#include "twain/source_selection.h"
#include "twain/twain_params.h"

namespace {

using namespace twain;

void checkList(TIETwainParams& params) {
    const IdentityList& list = params.SourceList();
    FUZZ_CHECK(list.size() <= static_cast<std::size_t>(kMaxIdentitiesWalked) + 1);
    for (const auto& identity : list) {
        FUZZ_CHECK(!productNameOf(*identity).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twainGlobals() = TwainGlobalSettings{};
    fuzzing::FuzzInput input(data, size);
    const fuzzing::ScriptEnd end{(input.takeByte() & 1) != 0};
    const std::string name = input.takeText(40);
    const auto index = static_cast<std::int8_t>(input.takeByte());

    TIETwainParams params(platform::kNoWindow, true);
    fuzzing::ScriptedManagerLink link(params);
    fuzzing::ScriptedManager manager(input, end);

    const bool selected = params.SelectSourceByName(name);
    checkList(params);
    const auto listed = static_cast<std::int32_t>(params.SourceList().size());
    FUZZ_CHECK(!selected || (params.SelectedSource() >= 0 && params.SelectedSource() < listed));
    FUZZ_CHECK(!twainGlobals().TwainBusy);

    // A list that could not be filled is tried again here.
    const std::string indexed = params.SourceName(index);
    const auto count = static_cast<std::int32_t>(params.SourceList().size());
    FUZZ_CHECK(indexed.empty() == (index < 0 || index >= count));
    FUZZ_CHECK(indexed.size() <= kStr32Size);

    params.Update();
    checkList(params);
    FUZZ_CHECK(!twainGlobals().TwainBusy);
    return 0;
}
