/*
 * Asks a SANE-backed source which option reports its paper, outside the watcher's own session.
 * readSaneSensor loads the manager library again and finds DSM_Entry. askSensor then opens the
 * manager and the source by product name inside a Bracket, sends MSG_GET for the bridge's own
 * capability and turns a TW_ARRAY answer into text. The Bracket's destructor closes whatever it
 * opened, so every return path has closed the source and the manager before the library is freed.
 */
#include "probe/sane_sensor.h"

#include <algorithm>
#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/global_memory.h"
#include "sane/sensor_capability.h"
#include "twain/session.h"
#include "twain/twain_constants.h"

namespace probe {
namespace {

using namespace twain;

// The container's bytes: a TW_ARRAY of TWTY_UINT8 is ItemType (2), NumItems (4), the items.
std::string arrayText(platform::GlobalHandle container) {
    const std::size_t size = platform::globalSize(container);
    const auto* bytes = static_cast<const std::uint8_t*>(platform::globalLock(container));
    std::string text;
    // Six bytes are the TW_ARRAY header of ItemType and NumItems; a smaller or unlockable
    // container yields empty text.
    if (bytes != nullptr && size >= 6) {
        std::uint32_t count = 0;
        std::memcpy(&count, bytes + 2, sizeof count);
        // The count is capped at the bytes actually present after the header: a 20-byte container
        // that claims 50 items yields 14 bytes.
        const std::size_t shown = std::min<std::size_t>(count, size - 6);
        text.assign(bytes + 6, bytes + 6 + shown);
    }
    platform::globalUnlock(container);
    return text;
}

// Holds one manager-and-source session for a single query; the two flags record what opened, so
// the destructor closes only that, source before manager, the reverse of the opening order.
struct Bracket {
    DSMENTRYPROC entry;
    TW_IDENTITY application = applicationIdentity();
    TW_IDENTITY source{};
    void* parent = nullptr;
    bool managerOpen = false;
    bool sourceOpen = false;

    std::uint16_t manager(std::uint16_t dat, std::uint16_t msg, void* data) {
        return entry(&application, nullptr, DG_CONTROL, dat, msg, data);
    }
    ~Bracket() {
        if (sourceOpen) {
            manager(DAT_IDENTITY, MSG_CLOSEDS, &source);
        }
        if (managerOpen) {
            manager(DAT_PARENT, MSG_CLOSEDSM, &parent);
        }
    }
};

std::optional<std::string> askSensor(DSMENTRYPROC entry, const SourceDescription& description) {
    Bracket bracket{entry};
    bracket.managerOpen = bracket.manager(DAT_PARENT, MSG_OPENDSM, &bracket.parent) == TWRC_SUCCESS;
    if (!bracket.managerOpen) {
        return std::nullopt;
    }
    // The source identity is value-initialised, so copying at most kStr32Size - 1 bytes leaves a
    // terminating zero; the manager is asked to open the source by this product name alone, and a
    // longer name is cut.
    std::memcpy(bracket.source.ProductName, description.productName.data(),
                std::min(description.productName.size(), kStr32Size - 1));
    bracket.sourceOpen = bracket.manager(DAT_IDENTITY, MSG_OPENDS, &bracket.source) == TWRC_SUCCESS;
    if (!bracket.sourceOpen) {
        return std::nullopt;
    }
    // hContainer starts null, so a non-null handle after the call means the source allocated a
    // container; it is freed below whatever the return code.
    TW_CAPABILITY request{quorvel_sane::CAP_QUORVEL_SANESENSOR, TWON_DONTCARE16, nullptr};
    const std::uint16_t returnCode =
        entry(&bracket.application, &bracket.source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request);
    std::string option;
    if (request.hContainer != nullptr) {
        if (returnCode == TWRC_SUCCESS && request.ConType == TWON_ARRAY) {
            option = arrayText(request.hContainer);
        }
        platform::globalFree(request.hContainer);
    }
    // A source that answers without a TW_ARRAY gives an empty option, which the report shows as a
    // device with no paper sensor; only a failed open of the manager or source gives no value at
    // all.
    return option;
}

}  // namespace

bool isSaneSource(const SourceDescription& source) {
    return source.productFamily == "SANE";
}

std::optional<SaneSensor> readSaneSensor(const SourceDescription& source) {
    const platform::LibraryHandle library =
        platform::loadLibraryQuietly(platform::twainManagerPath());
    if (library == nullptr) {
        return std::nullopt;
    }
    const platform::EntryAddress address = platform::findSymbol(library, "DSM_Entry");
    std::optional<std::string> option;
    if (address != nullptr) {
        option = askSensor(reinterpret_cast<DSMENTRYPROC>(address), source);
    }
    // By this point the Bracket inside askSensor has already closed the source and the manager, so
    // the library is no longer in use.
    platform::freeLibrary(library);
    if (!option) {
        return std::nullopt;
    }
    // The device name is the source's version text, which is where the bridge puts the SANE device
    // name.
    return SaneSensor{source.versionInfo, *option};
}

std::string saneSensorText(const SaneSensor& sensor) {
    if (!sensor.option.empty()) {
        return "SANE: the feeder state comes from option \"" + sensor.option + "\" of device " +
               sensor.device + ".\n";
    }
    return "SANE: device " + sensor.device +
           " has no paper sensor option (page-loaded, adf-loaded or document-loaded), so its\n"
           "  backend never reports paper in the feeder; `scanimage -A -d " +
           sensor.device + "` lists the options it has.\n";
}

}  // namespace probe
