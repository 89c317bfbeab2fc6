// The data source's one exported function, called by the data source manager (TWAIN_32.DLL)
// that loaded this library. The export names are in quorvel-virtual.def: the manager looks the
// plain name up, while the compiler decorates a __stdcall function with the size of its
// arguments.

#include <cstdint>

#include "platform/dynamic_library.h"
#include "tools/simscanner/windows/data_source.h"
#include "twain/twain_records.h"

namespace {

// One source per loaded library, as the manager loads one library per data source.
simscanner::windows::DataSource& dataSource() {
    static simscanner::windows::DataSource source;
    return source;
}

}  // namespace

extern "C" std::uint16_t TWAIN_CALL DS_Entry(twain::TW_IDENTITY* origin, std::uint32_t dg,
                                             std::uint16_t dat, std::uint16_t msg, void* data);

namespace {

// The TWAIN 2 manager loads and frees every source several times at every tick. The C++ runtime
// linked into this library takes a thread-local-storage slot of the process at its first guarded
// static, stream or exception, and an unloaded copy never gives it back: after about a thousand
// loads no copy can load. So the first load stays for the life of the process, and every later
// load is that same copy, whose state (closed after each close) the manager's calls keep right.
const bool keptLoaded =
    (platform::keepLibraryLoaded(reinterpret_cast<const void*>(&DS_Entry)), true);

}  // namespace

extern "C" std::uint16_t TWAIN_CALL DS_Entry(twain::TW_IDENTITY* origin, std::uint32_t dg,
                                             std::uint16_t dat, std::uint16_t msg, void* data) {
    // The application calling is of no concern to a source that serves one at a time.
    (void)origin;
    return dataSource().call(dg, dat, msg, data);
}
