/*
 * Simulates a TWAIN data source manager by wrapping the product's DataSourceManager and adding
 * configured faults, walks that need not end, and a trace record per call. call() fills the
 * entry's message triple, then sends calls with a destination to sourceCall and the rest to
 * managerCall. managerCall applies a configured fault first, takes GETFIRST and GETNEXT through
 * walk(), and hands the other messages to the core. The core obtains its list through listSources,
 * which reloads folder libraries and rebuilds listed_; both are cleared after a successful
 * MSG_CLOSEDSM.
 */
#include "tools/simscanner/simulated_manager.h"

#include <algorithm>

#include "manager/source_folders.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/twain_names.h"
#include "twain/twain_constants.h"

namespace simscanner {
namespace {

using namespace twain;

// Only these reach the manager without a destination: DAT_PARENT to open or close it, and
// DAT_IDENTITY for the walk, for the default, and to open or close a source.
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

// Runs before dispatch, so the request stays in the entry even when the call fails or throws. Cap
// is recorded for every capability message, but container and bytes only for MSG_SET; reads get
// theirs from traceReturnedData.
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

// Called only after TWRC_SUCCESS; it overwrites conType and bytes with the answer.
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

VirtualListedSource::VirtualListedSource(const SourceDescription& description)
    : source_(description), identity_(source_.identity()) {}

// Opening and closing answer with their configured faults; every other call is the source's.
std::uint16_t VirtualListedSource::call(TW_IDENTITY&, std::uint32_t dg, std::uint16_t dat,
                                        std::uint16_t msg, void* data) {
    // The fault is acted on before answering, and a fault with no return code means TWRC_SUCCESS.
    // The virtual source itself never sees these two messages.
    if (dg == DG_CONTROL && dat == DAT_IDENTITY && (msg == MSG_OPENDS || msg == MSG_CLOSEDS)) {
        const SourceDescription& description = source_.description();
        const bool opening = msg == MSG_OPENDS;
        const CallFault fault =
            actBeforeAnswering(opening ? description.openFault : description.closeFault,
                               messageName(msg) + " of " + description.productName);
        return fault.returnCode ? *fault.returnCode : TWRC_SUCCESS;
    }
    return source_.handle(dg, dat, msg, data);
}

// The core's list callback captures this, so it calls back into this object's listSources. The
// VirtualListedSource objects are made once from the configuration and listed again at every
// opening.
SimulatedManager::SimulatedManager(const SimConfig& config)
    : description_(config.manager),
      core_([this](TW_IDENTITY& application) { return listSources(application); }, nullptr) {
    sources_.reserve(config.sources.size());
    for (const auto& source : config.sources) {
        sources_.push_back(std::make_unique<VirtualListedSource>(source));
    }
}

std::uint16_t SimulatedManager::call(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                     std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                     void* data, TraceEntry& entry) {
    // These are set before anything can fail, so every traced call shows its message even when it
    // is refused or throws.
    entry.dg = dg;
    entry.dat = dat;
    entry.msg = msg;
    // A zeroed identity goes to sources when origin is null; a manager call without an origin
    // fails instead.
    TW_IDENTITY anonymous{};
    if (destination != nullptr) {
        return sourceCall(origin != nullptr ? *origin : anonymous, *destination, dg, dat, msg, data,
                          entry);
    }
    if (origin == nullptr) {
        return TWRC_FAILURE;
    }
    return managerCall(*origin, dg, dat, msg, data, entry);
}

// 1. the configured fault of the message; 2. the message itself; the identity's ProductName is
// traced as sent or as returned.
std::uint16_t SimulatedManager::managerCall(TW_IDENTITY& origin, std::uint32_t dg,
                                            std::uint16_t dat, std::uint16_t msg, void* data,
                                            TraceEntry& entry) {
    // This is checked before any fault, so a configured fault never answers a message the manager
    // does not take.
    if (dg != DG_CONTROL || !isManagerMessage(dat, msg)) {
        return TWRC_FAILURE;
    }
    auto* identity = dat == DAT_IDENTITY ? static_cast<TW_IDENTITY*>(data) : nullptr;
    // An identity being sent (MSG_OPENDS, MSG_CLOSEDS) is traced now, before a fault or the call
    // can change it. Returned identities are traced afterwards.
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
    // This check comes after the fault, so a configured fault still answers a call whose identity
    // is null.
    if (dat == DAT_IDENTITY && identity == nullptr) {
        return TWRC_FAILURE;
    }
    if (msg == MSG_GETFIRST || msg == MSG_GETNEXT) {
        const std::uint16_t returnCode = walk(origin, msg, *identity);
        entry.productName = productNameOf(*identity);
        return returnCode;
    }
    const std::uint16_t returnCode = core_.dispatch(&origin, nullptr, dg, dat, msg, data);
    // Only a successful close clears the lists; a refused close leaves them as they were.
    if (msg == MSG_CLOSEDSM && returnCode == TWRC_SUCCESS) {
        listed_.clear();
        libraries_.clear();  // nothing a data source holds outlives the manager that loaded it
    }
    // Only MSG_GETDEFAULT arrives here. isManagerMessage allows it only with DAT_IDENTITY, and the
    // check above rules out null, so identity points at a record.
    if (returnsIdentity(msg)) {
        entry.productName = productNameOf(*identity);
    }
    return returnCode;
}

// The product manager's walk; after its end, the configured walk: the end of the list, or
// success (the sources again, round and round) or failure for ever.
std::uint16_t SimulatedManager::walk(TW_IDENTITY& origin, std::uint16_t msg,
                                     TW_IDENTITY& identity) {
    if (msg == MSG_GETFIRST) {
        walked_ = 0;
    }
    const std::uint16_t returnCode =
        core_.dispatch(&origin, nullptr, DG_CONTROL, DAT_IDENTITY, msg, &identity);
    if (returnCode == TWRC_SUCCESS) {
        ++walked_;
    }
    if (returnCode != TWRC_ENDOFLIST) {
        return returnCode;
    }
    // walked_ keeps counting past the core's end. With three listed sources and three successes,
    // later calls that the core ends with TWRC_ENDOFLIST give index 3 % 3 = 0, then 1, 2, 0 again,
    // each with Id set to index + 1. With nothing listed, success is returned and identity stays
    // as the core left it.
    switch (description_.walkEnd) {
        case WalkEnd::EndlessSuccess:
            if (!listed_.empty()) {
                const std::size_t index = walked_++ % listed_.size();
                identity = listed_[index]->identity();
                identity.Id = static_cast<std::uint32_t>(index + 1);
            }
            return TWRC_SUCCESS;
        case WalkEnd::EndlessFailure:
            return TWRC_FAILURE;
        case WalkEnd::EndOfList:
            break;
    }
    return TWRC_ENDOFLIST;
}

// Calls aimed at a source go to the open source whose Id the destination carries.
std::uint16_t SimulatedManager::sourceCall(TW_IDENTITY& origin, TW_IDENTITY& destination,
                                           std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                           void* data, TraceEntry& entry) {
    // The source is found by Id alone. The traced name is the open source's, or else whatever
    // ProductName the caller's destination carries.
    const manager::ListedSource* open = core_.openSource(destination.Id);
    entry.destination = productNameOf(open != nullptr ? open->identity() : destination);
    // A null data pointer is refused after the destination is traced but before the request is
    // read. A request to an Id that no open source has is still traced before it fails.
    if (data == nullptr) {
        return TWRC_FAILURE;
    }
    traceSentData(dat, msg, data, entry);
    if (open == nullptr) {
        return TWRC_FAILURE;
    }
    const std::uint16_t returnCode = core_.dispatch(&origin, &destination, dg, dat, msg, data);
    if (returnCode == TWRC_SUCCESS) {
        traceReturnedData(dat, msg, data, entry);
    }
    return returnCode;
}

// The data source libraries are loaded afresh with every opening, as the standard's manager
// does.
std::vector<manager::ListedSource*> SimulatedManager::listSources(TW_IDENTITY& application) {
    // Libraries of the previous opening are released first. A library that fails to load is
    // skipped and its reason dropped. Virtual sources are listed ahead of folder libraries.
    libraries_.clear();
    if (!description_.dataSourceFolder.empty()) {
        for (const auto& file : manager::dataSourceFiles(description_.dataSourceFolder)) {
            std::string reason;
            if (auto library = manager::SourceLibrary::load(file, application, reason)) {
                libraries_.push_back(std::move(library));
            }
        }
    }
    listed_.clear();
    for (const auto& source : sources_) {
        listed_.push_back(source.get());
    }
    for (const auto& library : libraries_) {
        listed_.push_back(library.get());
    }
    return listed_;
}

}  // namespace simscanner
