#include "manager/data_source_manager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "manager/manager_memory.h"
#include "manager/source_library.h"
#include "twain/identity_text.h"
#include "twain/twain_constants.h"

namespace manager {
namespace {

using namespace twain;

bool needsIdentity(std::uint16_t msg) {
    return msg == MSG_GETFIRST || msg == MSG_GETNEXT || msg == MSG_GETDEFAULT ||
           msg == MSG_OPENDS || msg == MSG_CLOSEDS || msg == MSG_USERSELECT;
}

}  // namespace

DataSourceManager::DataSourceManager(SourceProvider provider, DSMENTRYPROC self)
    : provider_(std::move(provider)), self_(self) {}

const ListedSource* DataSourceManager::openSource(std::uint32_t id) const {
    const auto index = indexOfId(id);
    return index && openSources_.contains(*index) ? sources_[*index] : nullptr;
}

// Nothing may cross into the caller: a failure inside the manager, or a source that throws,
// becomes a failed call with a condition code.
std::uint16_t DataSourceManager::call(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                      std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                      void* data) {
    try {
        return dispatch(origin, destination, dg, dat, msg, data);
    } catch (const std::bad_alloc&) {
        return fail(TWCC_LOWMEMORY);
    } catch (...) {
        return fail(TWCC_BUMMER);
    }
}

std::uint16_t DataSourceManager::dispatch(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                          std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                          void* data) {
    if (origin == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    if (destination != nullptr) {
        return sourceCall(*destination, dg, dat, msg, data);
    }
    if (dg != DG_CONTROL) {
        return fail(TWCC_BADPROTOCOL);
    }
    return managerCall(*origin, dat, msg, data);
}

std::uint16_t DataSourceManager::managerCall(TW_IDENTITY& origin, std::uint16_t dat,
                                             std::uint16_t msg, void* data) {
    if (dat == DAT_STATUS && msg == MSG_GET) {
        return status(data);  // in every state, so that a refused call can be explained
    }
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
        return openManager(origin);
    }
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
        return closeManager();
    }
    if (dat == DAT_ENTRYPOINT && msg == MSG_GET) {
        return open_ ? entryPoint(data) : fail(TWCC_SEQERROR);
    }
    if (dat != DAT_IDENTITY || !needsIdentity(msg)) {
        return fail(TWCC_BADPROTOCOL);
    }
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    conditionCode_ = TWCC_SUCCESS;
    return identityCall(msg, *static_cast<TW_IDENTITY*>(data));
}

std::uint16_t DataSourceManager::identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    switch (msg) {
        case MSG_GETFIRST:
            walkNext_ = 0;
            return getNext(identity);
        case MSG_GETNEXT:
            return getNext(identity);
        case MSG_GETDEFAULT:
            return getDefault(identity);
        case MSG_OPENDS:
            return openSource(identity);
        case MSG_CLOSEDS:
            return closeSource(identity);
        default:
            return fail(TWCC_BADPROTOCOL);  // MSG_USERSELECT: no dialog to choose in
    }
}

// Calls aimed at a source go to it as they are; its answer and its condition code are its own.
std::uint16_t DataSourceManager::sourceCall(const TW_IDENTITY& destination, std::uint32_t dg,
                                            std::uint16_t dat, std::uint16_t msg, void* data) {
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    const auto index = indexOfId(destination.Id);
    if (!index || !openSources_.contains(*index)) {
        return fail(TWCC_BADDEST);
    }
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    return sources_[*index]->call(application_, dg, dat, msg, data);
}

// The folders are walked afresh at every opening: a source installed since is listed.
std::uint16_t DataSourceManager::openManager(TW_IDENTITY& application) {
    if (open_) {
        return fail(TWCC_SEQERROR);
    }
    application_ = application;
    terminateTexts(application_);
    sources_ = provider_(application_);
    walkNext_.reset();
    open_ = true;
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

// A manager with a source still open refuses to close: the application closes it first.
std::uint16_t DataSourceManager::closeManager() {
    if (!open_ || !openSources_.empty()) {
        return fail(TWCC_SEQERROR);
    }
    open_ = false;
    sources_.clear();
    walkNext_.reset();
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

// The condition of the latest failure, which the report clears.
std::uint16_t DataSourceManager::status(void* data) {
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    TW_STATUS report{conditionCode_, 0};
    std::memcpy(data, &report, sizeof report);
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

std::uint16_t DataSourceManager::entryPoint(void* data) {
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    const TW_ENTRYPOINT entry = managerEntryPoint(self_);
    std::memcpy(data, &entry, sizeof entry);
    return TWRC_SUCCESS;
}

// After the last source, TWRC_ENDOFLIST, and again at every further MSG_GETNEXT.
std::uint16_t DataSourceManager::getNext(TW_IDENTITY& identity) {
    if (!walkNext_) {
        return fail(TWCC_SEQERROR);  // a walk begins with MSG_GETFIRST
    }
    if (*walkNext_ >= sources_.size()) {
        return TWRC_ENDOFLIST;
    }
    fillIdentity((*walkNext_)++, identity);
    return TWRC_SUCCESS;
}

// The default source is the first listed: no choice is remembered from a dialog.
std::uint16_t DataSourceManager::getDefault(TW_IDENTITY& identity) {
    if (sources_.empty()) {
        return fail(TWCC_NODS);
    }
    fillIdentity(0, identity);
    return TWRC_SUCCESS;
}

// 1. the source asked for; 2. not open yet; 3. the entry point for a source of TWAIN 2; 4. its
// own MSG_OPENDS, whose answer the manager passes on, a failure with the source's condition code.
std::uint16_t DataSourceManager::openSource(TW_IDENTITY& identity) {
    const auto index = sourceAskedFor(identity);
    if (!index) {
        return fail(TWCC_NODS);
    }
    if (openSources_.contains(*index)) {
        return fail(TWCC_SEQERROR);
    }
    handOverEntryPoint(*index);
    fillIdentity(*index, identity);
    TW_IDENTITY sent = identity;
    const std::uint16_t returnCode =
        sources_[*index]->call(application_, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &sent);
    if (returnCode != TWRC_SUCCESS) {
        conditionCode_ = conditionOfSource(*index);
        return returnCode;  // the source's own answer
    }
    openSources_.insert(*index);
    return TWRC_SUCCESS;
}

std::uint16_t DataSourceManager::closeSource(TW_IDENTITY& identity) {
    const auto index = indexOfId(identity.Id);
    if (!index) {
        return fail(TWCC_NODS);
    }
    if (!openSources_.contains(*index)) {
        return fail(TWCC_SEQERROR);
    }
    TW_IDENTITY sent{};
    fillIdentity(*index, sent);
    const std::uint16_t returnCode =
        sources_[*index]->call(application_, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &sent);
    if (returnCode != TWRC_SUCCESS) {
        conditionCode_ = conditionOfSource(*index);
        return returnCode;  // still open, as the source says
    }
    openSources_.erase(*index);
    return TWRC_SUCCESS;
}

// By ProductName when one is given (byte for byte); else by Id, where Id 0 asks for the default.
std::optional<std::size_t> DataSourceManager::sourceAskedFor(const TW_IDENTITY& identity) const {
    const std::string name = productNameOf(identity);
    if (!name.empty()) {
        for (std::size_t index = 0; index < sources_.size(); ++index) {
            if (productNameOf(sources_[index]->identity()) == name) {
                return index;
            }
        }
        return std::nullopt;
    }
    if (identity.Id == 0) {
        return sources_.empty() ? std::nullopt : std::optional<std::size_t>(0);
    }
    return indexOfId(identity.Id);
}

std::optional<std::size_t> DataSourceManager::indexOfId(std::uint32_t id) const {
    if (id == 0 || id > sources_.size()) {
        return std::nullopt;
    }
    return id - 1;
}

void DataSourceManager::fillIdentity(std::size_t index, TW_IDENTITY& identity) const {
    identity = sources_[index]->identity();
    identity.Id = static_cast<std::uint32_t>(index + 1);
}

// A source of TWAIN 2 learns the manager's entry and memory functions before it opens; what it
// answers is its own affair.
void DataSourceManager::handOverEntryPoint(std::size_t index) {
    if ((sources_[index]->identity().SupportedGroups & DF_DS2) == 0) {
        return;
    }
    TW_ENTRYPOINT entry = managerEntryPoint(self_);
    sources_[index]->call(application_, DG_CONTROL, DAT_ENTRYPOINT, MSG_SET, &entry);
}

// The condition a source reports for its own failure; TWCC_BUMMER when it reports none.
std::uint16_t DataSourceManager::conditionOfSource(std::size_t index) {
    TW_STATUS report{TWCC_BUMMER, 0};
    if (sources_[index]->call(application_, DG_CONTROL, DAT_STATUS, MSG_GET, &report) !=
            TWRC_SUCCESS ||
        report.ConditionCode == TWCC_SUCCESS) {
        return TWCC_BUMMER;
    }
    return report.ConditionCode;
}

std::uint16_t DataSourceManager::fail(std::uint16_t conditionCode) {
    conditionCode_ = conditionCode;
    return TWRC_FAILURE;
}

}  // namespace manager
