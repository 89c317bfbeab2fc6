#include "tools/simscanner/simulated_manager.h"

#include <algorithm>

#include "manager/source_folders.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

bool isManagerMessage(std::uint16_t dat, std::uint16_t msg) {
    if (dat == DAT_PARENT) {
        return msg == MSG_OPENDSM || msg == MSG_CLOSEDSM;
    }
    return dat == DAT_IDENTITY &&
           (msg == MSG_GETFIRST || msg == MSG_GETNEXT || msg == MSG_GETDEFAULT ||
            msg == MSG_OPENDS || msg == MSG_CLOSEDS);
}

// Messages whose identity record the manager fills, and those that send one.
bool returnsIdentity(std::uint16_t msg) {
    return msg == MSG_GETFIRST || msg == MSG_GETNEXT || msg == MSG_GETDEFAULT;
}

bool isCapabilityRead(std::uint16_t msg) {
    return msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_GETDEFAULT || msg == MSG_RESET;
}

void traceSentData(std::uint16_t dat, std::uint16_t msg, const void* data, TraceEntry& entry) {
    if (dat == DAT_CAPABILITY) {
        const auto& request = *static_cast<const TW_CAPABILITY*>(data);
        entry.cap = request.Cap;
        if (msg == MSG_SET) {
            entry.conType = request.ConType;
            entry.bytes = copyFromGlobalMemory(request.ConType, request.hContainer);
        }
    } else if (dat == DAT_IMAGELAYOUT && msg == MSG_SET) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        entry.bytes.assign(bytes, bytes + sizeof(TW_IMAGELAYOUT));
    }
}

void traceReturnedData(std::uint16_t dat, std::uint16_t msg, const void* data, TraceEntry& entry) {
    if (!isCapabilityRead(msg)) {
        return;
    }
    if (dat == DAT_CAPABILITY) {
        const auto& request = *static_cast<const TW_CAPABILITY*>(data);
        entry.conType = request.ConType;
        entry.bytes = copyFromGlobalMemory(request.ConType, request.hContainer);
    } else if (dat == DAT_IMAGELAYOUT) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        entry.bytes.assign(bytes, bytes + sizeof(TW_IMAGELAYOUT));
    }
}

}  // namespace

std::string productNameOf(const TW_IDENTITY& identity) {
    const char* name = identity.ProductName;
    return std::string(name, std::find(name, name + kStr32Size, '\0'));
}

SimulatedManager::SimulatedManager(const SimConfig& config) : description_(config.manager) {
    sources_.reserve(config.sources.size());
    for (const auto& source : config.sources) {
        sources_.emplace_back(source);
    }
}

std::uint16_t SimulatedManager::call(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                     std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                     void* data, TraceEntry& entry) {
    entry.dg = dg;
    entry.dat = dat;
    entry.msg = msg;
    if (destination != nullptr) {
        return sourceCall(*destination, dg, dat, msg, data, entry);
    }
    if (origin == nullptr) {
        return TWRC_FAILURE;
    }
    return managerCall(*origin, dg, dat, msg, data, entry);
}

// 1. the configured fault of the message; 2. the message itself; the identity's ProductName is
// traced as sent or as returned.
std::uint16_t SimulatedManager::managerCall(const TW_IDENTITY& origin, std::uint32_t dg,
                                            std::uint16_t dat, std::uint16_t msg, void* data,
                                            TraceEntry& entry) {
    if (dg != DG_CONTROL || !isManagerMessage(dat, msg)) {
        return TWRC_FAILURE;
    }
    auto* identity = dat == DAT_IDENTITY ? static_cast<TW_IDENTITY*>(data) : nullptr;
    if (identity != nullptr && !returnsIdentity(msg)) {
        entry.productName = productNameOf(*identity);
    }
    if (const auto configured = description_.messageFaults.find(msg);
        configured != description_.messageFaults.end()) {
        const CallFault fault =
            actBeforeAnswering(configured->second, messageName(msg) + " of the manager");
        if (fault.returnCode) {
            return *fault.returnCode;
        }
    }
    if (dat == DAT_PARENT) {
        return msg == MSG_OPENDSM ? openManager(origin) : closeManager();
    }
    if (identity == nullptr) {
        return TWRC_FAILURE;
    }
    const std::uint16_t returnCode = identityCall(msg, *identity);
    if (returnsIdentity(msg)) {
        entry.productName = productNameOf(*identity);
    }
    return returnCode;
}

std::uint16_t SimulatedManager::identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    if (!open_) {
        return TWRC_FAILURE;
    }
    switch (msg) {
        case MSG_GETFIRST:
            return getFirst(identity);
        case MSG_GETNEXT:
            return getNext(identity);
        case MSG_GETDEFAULT:
            return getDefault(identity);
        case MSG_OPENDS:
            return openSource(identity);
        default:
            return closeSource(identity);
    }
}

std::uint16_t SimulatedManager::sourceCall(TW_IDENTITY& destination, std::uint32_t dg,
                                           std::uint16_t dat, std::uint16_t msg, void* data,
                                           TraceEntry& entry) {
    const auto index = openSourceWithId(destination.Id);
    entry.destination = index ? productNameAt(*index) : productNameOf(destination);
    if (data == nullptr) {
        return TWRC_FAILURE;
    }
    traceSentData(dat, msg, data, entry);
    if (!index) {
        return TWRC_FAILURE;
    }
    const std::uint16_t returnCode = handleAt(*index, dg, dat, msg, data);
    if (returnCode == TWRC_SUCCESS) {
        traceReturnedData(dat, msg, data, entry);
    }
    return returnCode;
}

// The data source libraries are loaded afresh with every opening, as the Linux manager does.
std::uint16_t SimulatedManager::openManager(const TW_IDENTITY& application) {
    if (open_) {
        return TWRC_FAILURE;
    }
    application_ = application;
    if (!description_.dataSourceFolder.empty()) {
        for (const auto& file : manager::dataSourceFiles(description_.dataSourceFolder)) {
            std::string reason;
            if (auto library = manager::SourceLibrary::load(file, application_, reason)) {
                libraries_.push_back(std::move(library));
            }
        }
    }
    open_ = true;
    return TWRC_SUCCESS;
}

// A manager with a source still open refuses to close, as the standard's manager does.
std::uint16_t SimulatedManager::closeManager() {
    if (!open_ || !openSources_.empty()) {
        return TWRC_FAILURE;
    }
    open_ = false;
    walkNext_.reset();
    libraries_.clear();
    return TWRC_SUCCESS;
}

std::uint16_t SimulatedManager::getFirst(TW_IDENTITY& identity) {
    walkNext_ = 0;
    return getNext(identity);
}

std::uint16_t SimulatedManager::getNext(TW_IDENTITY& identity) {
    if (!walkNext_) {
        return TWRC_FAILURE;  // a walk begins with MSG_GETFIRST
    }
    std::size_t& next = *walkNext_;
    if (next < sourceCount()) {
        fillIdentity(next++, identity);
        return TWRC_SUCCESS;
    }
    switch (description_.walkEnd) {
        case WalkEnd::EndlessSuccess:
            if (sourceCount() != 0) {
                fillIdentity(next++ % sourceCount(), identity);
            }
            return TWRC_SUCCESS;
        case WalkEnd::EndlessFailure:
            return TWRC_FAILURE;
        case WalkEnd::EndOfList:
            break;
    }
    return TWRC_ENDOFLIST;
}

std::uint16_t SimulatedManager::getDefault(TW_IDENTITY& identity) {
    if (sourceCount() == 0) {
        return TWRC_FAILURE;
    }
    fillIdentity(0, identity);
    return TWRC_SUCCESS;
}

// 1. the source asked for; 2. its own MSG_OPENDS fault, or a library's own answer; 3. open it
// and fill in its identity.
std::uint16_t SimulatedManager::openSource(TW_IDENTITY& identity) {
    const auto index = sourceAskedFor(identity);
    if (!index) {
        return TWRC_FAILURE;  // no such source: the standard's manager answers TWCC_NODS
    }
    if (openSources_.contains(*index)) {
        return TWRC_FAILURE;
    }
    if (manager::SourceLibrary* library = libraryAt(*index)) {
        fillIdentity(*index, identity);
        const std::uint16_t returnCode =
            library->call(application_, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &identity);
        if (returnCode == TWRC_SUCCESS) {
            openSources_.insert(*index);
        }
        fillIdentity(*index, identity);
        return returnCode;
    }
    const CallFault fault =
        actBeforeAnswering(sources_[*index].description().openFault,
                           "MSG_OPENDS of " + sources_[*index].description().productName);
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    if (!openSources_.insert(*index).second) {
        return TWRC_FAILURE;  // already open
    }
    fillIdentity(*index, identity);
    return TWRC_SUCCESS;
}

std::uint16_t SimulatedManager::closeSource(TW_IDENTITY& identity) {
    const auto index = openSourceWithId(identity.Id);
    if (!index) {
        return TWRC_FAILURE;
    }
    if (manager::SourceLibrary* library = libraryAt(*index)) {
        const std::uint16_t returnCode =
            library->call(application_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &identity);
        if (returnCode == TWRC_SUCCESS) {
            openSources_.erase(*index);
        }
        return returnCode;
    }
    const CallFault fault =
        actBeforeAnswering(sources_[*index].description().closeFault,
                           "MSG_CLOSEDS of " + sources_[*index].description().productName);
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    openSources_.erase(*index);
    return TWRC_SUCCESS;
}

// By exact ProductName when one is given; else by Id, where Id 0 asks for the default source,
// the first.
std::optional<std::size_t> SimulatedManager::sourceAskedFor(const TW_IDENTITY& identity) const {
    const std::string name = productNameOf(identity);
    for (std::size_t index = 0; index < sourceCount(); ++index) {
        if (!name.empty() && productNameAt(index) == name) {
            return index;
        }
    }
    if (!name.empty() || sourceCount() == 0) {
        return std::nullopt;
    }
    if (identity.Id == 0) {
        return 0;
    }
    if (identity.Id <= sourceCount()) {
        return identity.Id - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> SimulatedManager::openSourceWithId(std::uint32_t id) const {
    if (id == 0 || !openSources_.contains(id - 1)) {
        return std::nullopt;
    }
    return id - 1;
}

// Ids are the manager's order counted from 1.
void SimulatedManager::fillIdentity(std::size_t index, TW_IDENTITY& identity) const {
    const manager::SourceLibrary* library = libraryAt(index);
    identity = library != nullptr ? library->identity() : sources_[index].identity();
    identity.Id = static_cast<std::uint32_t>(index + 1);
}

std::size_t SimulatedManager::sourceCount() const {
    return sources_.size() + libraries_.size();
}

std::string SimulatedManager::productNameAt(std::size_t index) const {
    const manager::SourceLibrary* library = libraryAt(index);
    return library != nullptr ? productNameOf(library->identity())
                              : sources_[index].description().productName;
}

manager::SourceLibrary* SimulatedManager::libraryAt(std::size_t index) const {
    return index < sources_.size() ? nullptr : libraries_[index - sources_.size()].get();
}

std::uint16_t SimulatedManager::handleAt(std::size_t index, std::uint32_t dg, std::uint16_t dat,
                                         std::uint16_t msg, void* data) {
    manager::SourceLibrary* library = libraryAt(index);
    return library != nullptr ? library->call(application_, dg, dat, msg, data)
                              : sources_[index].handle(dg, dat, msg, data);
}

}  // namespace simscanner
