// Every capability reader fed a container of fuzzed bytes, kind and size through the call
// wrapper, and whole refreshes — source list, write-back and snapshot — in which every answer of
// the manager and the source is fuzzed.

#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "scripted_manager.h"
#include "twain/capability_readers.h"
#include "twain/session.h"
#include "twain/twain_constants.h"
#include "twain/twain_params.h"

namespace {

using namespace twain;

// Capabilities whose reading differs (the resolutions fall back to 300), and a few others.
constexpr std::uint16_t kCapabilities[] = {ICAP_XRESOLUTION, ICAP_YRESOLUTION, ICAP_XSCALING,
                                           ICAP_UNITS,       CAP_FEEDERLOADED, ICAP_PIXELTYPE};

// A list that held something before the read, so that the read must clear it.
template <typename List>
void giveItems(List& list) {
    list.Add(7);
    list.Add(9);
    list.SetRangeMax(5);
}

// An array or enumeration never yields more items than its container holds.
template <typename List>
void checkList(const List& list, std::size_t itemWidth) {
    FUZZ_CHECK(list.Count() >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(list.Count()) * itemWidth <= 1024);
}

void readOnce(fuzzing::FuzzInput& input, std::uint8_t reader) {
    const std::uint16_t capability =
        kCapabilities[input.takeByte() % (sizeof kCapabilities / sizeof kCapabilities[0])];
    TIETwainSession session;
    IETW_InitSession(session);
    session.entry = fuzzing::ScriptedManager::entry();
    fuzzing::ScriptedManager manager(input, {});
    std::int32_t integer = -5;
    double number = -5.0;
    bool flag = true;
    switch (reader) {
        case 0: {
            TIEIntegerList list;
            giveItems(list);
            GetUINT16asInteger(session, list, capability);
            checkList(list, 2);
            break;
        }
        case 1: {
            TIEDoubleList list;
            giveItems(list);
            GetFix32asDouble(session, list, capability);
            checkList(list, 4);
            break;
        }
        case 2:
            GetOneFIX32asDouble(session, number, capability);
            break;
        case 3:
            GetOneBool(session, flag, capability);
            break;
        case 4:
            GetOneUINT16asInteger(session, integer, capability);
            FUZZ_CHECK(integer == -5 || (integer >= 0 && integer <= 0xFFFF));
            break;
        case 5:
            GetOneINT16asInteger(session, integer, capability);
            FUZZ_CHECK(integer >= -0x8000 && integer <= 0x7FFF);
            break;
        default:
            GetOneINT32asInteger(session, integer, capability);
            break;
    }
}

// A refresh of a parameters object, as the watcher's tick runs it, then the read-only snapshot
// a new selection takes.
void refresh(fuzzing::FuzzInput& input) {
    TIETwainParams params(platform::kNoWindow, true);
    fuzzing::ScriptedManagerLink link(params);
    fuzzing::ScriptedManager manager(input, {});
    params.Update();
    (void)params.FeederLoaded();
    FUZZ_CHECK(!twainGlobals().TwainBusy);
    params.SetSelectedSource(1);
    FUZZ_CHECK(!twainGlobals().TwainBusy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    twainGlobals() = TwainGlobalSettings{};
    fuzzing::FuzzInput input(data, size);
    const std::uint8_t mode = input.takeByte() % 8;
    if (mode == 7) {
        refresh(input);
    } else {
        readOnce(input, mode);
    }
    return 0;
}
