#include "tools/simscanner/windows/data_source.h"

#include <algorithm>
#include <string>

#include "tools/simscanner/call_fault.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/trace_file.h"
#include "tools/simscanner/trace_line.h"
#include "tools/simscanner/windows/source_constants.h"
#include "twain/twain_constants.h"

namespace simscanner::windows {
namespace {

using namespace twain;

// A ProductName up to its first zero byte, or all 34 bytes when it has none.
std::string productNameOf(const TW_IDENTITY& identity) {
    const char* name = identity.ProductName;
    return std::string(name, std::find(name, name + kStr32Size, '\0'));
}

bool isCapabilityRead(std::uint16_t msg) {
    return msg == MSG_GET || msg == MSG_GETCURRENT || msg == MSG_GETDEFAULT || msg == MSG_RESET;
}

// What the trace shows of a capability call: the capability, and the container that went out
// or came back.
void traceCapability(std::uint16_t msg, const TW_CAPABILITY& request, bool succeeded,
                     TraceEntry& entry) {
    entry.cap = request.Cap;
    if (msg == MSG_SET || (succeeded && isCapabilityRead(msg))) {
        entry.conType = request.ConType;
        entry.bytes = copyFromGlobalMemory(request.ConType, request.hContainer);
    }
}

}  // namespace

std::uint16_t DataSource::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    TraceEntry entry;
    entry.dg = dg;
    entry.dat = dat;
    entry.msg = msg;
    if (dat == DAT_CAPABILITY && msg == MSG_SET && data != nullptr) {
        traceCapability(msg, *static_cast<const TW_CAPABILITY*>(data), false, entry);
    }
    try {
        entry.returnCode = answer(dg, dat, msg, data);
    } catch (...) {
        entry.returnCode = fail(TWCC_BUMMER);
    }
    entry.destination = productName();
    if (data != nullptr && dat == DAT_CAPABILITY && msg != MSG_SET) {
        traceCapability(msg, *static_cast<const TW_CAPABILITY*>(data),
                        entry.returnCode == TWRC_SUCCESS, entry);
    }
    if (data != nullptr && dat == DAT_IDENTITY) {
        entry.productName = productNameOf(*static_cast<const TW_IDENTITY*>(data));
    }
    appendTraceLine(environmentValue(kTraceVariable), formatCallLine(entry));
    return entry.returnCode;
}

std::uint16_t DataSource::answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                 void* data) {
    if (data == nullptr) {
        return fail(TWCC_BADVALUE);
    }
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) {
        return identityCall(msg, *static_cast<TW_IDENTITY*>(data));
    }
    if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
        return status(data);
    }
    if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        // The source has no window of its own: no event is ever its own.
        return TWRC_NOTDSEVENT;
    }
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE) {
        // It watches a feeder; it cannot scan, so it cannot be enabled.
        return fail(TWCC_BADPROTOCOL);
    }
    return sourceCall(dg, dat, msg, data);
}

// MSG_GET while the manager lists its sources, then MSG_OPENDS and MSG_CLOSEDS.
std::uint16_t DataSource::identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    switch (msg) {
        case MSG_GET:
            return describe(identity);
        case MSG_OPENDS:
            return open();
        case MSG_CLOSEDS:
            return close();
        default:
            return fail(TWCC_BADPROTOCOL);
    }
}

// The identity of the configured source; the manager keeps the Id it assigned.
std::uint16_t DataSource::describe(TW_IDENTITY& identity) {
    if (!open_ && !loadConfiguration()) {
        return fail(TWCC_BUMMER);
    }
    const std::uint32_t id = identity.Id;
    identity = source_->identity();
    identity.Id = id;
    return TWRC_SUCCESS;
}

// 1. not open yet; 2. the configuration, read again; 3. its own MSG_OPENDS fault; 4. open.
std::uint16_t DataSource::open() {
    if (open_) {
        return fail(TWCC_SEQERROR);
    }
    if (!loadConfiguration()) {
        return fail(TWCC_BUMMER);
    }
    const CallFault fault =
        actBeforeAnswering(source_->description().openFault, "MSG_OPENDS of " + productName());
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    open_ = true;
    return TWRC_SUCCESS;
}

std::uint16_t DataSource::close() {
    if (!open_) {
        return fail(TWCC_SEQERROR);
    }
    const CallFault fault =
        actBeforeAnswering(source_->description().closeFault, "MSG_CLOSEDS of " + productName());
    if (fault.returnCode) {
        return *fault.returnCode;
    }
    open_ = false;
    return TWRC_SUCCESS;
}

// The condition of the latest failure, which the report clears.
std::uint16_t DataSource::status(void* data) {
    auto& reported = *static_cast<TW_STATUS*>(data);
    reported = TW_STATUS{conditionCode_, 0};
    conditionCode_ = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

std::uint16_t DataSource::sourceCall(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                     void* data) {
    const std::uint16_t returnCode = source_->handle(dg, dat, msg, data);
    if (returnCode != TWRC_SUCCESS) {
        conditionCode_ = TWCC_BUMMER;
    }
    return returnCode;
}

std::uint16_t DataSource::fail(std::uint16_t conditionCode) {
    conditionCode_ = conditionCode;
    return TWRC_FAILURE;
}

// A changed configuration makes a new source; lines it could not use go to the trace.
bool DataSource::loadConfiguration() {
    SimConfig config;
    switch (loader_.refresh(config)) {
        case ConfigChange::Unreadable:
            appendTraceLine(
                environmentValue(kTraceVariable),
                formatErrorLine("cannot read the configuration file " + loader_.path()));
            return false;
        case ConfigChange::Changed:
            for (const auto& error : config.errors) {
                appendTraceLine(environmentValue(kTraceVariable), formatErrorLine(error));
            }
            source_.reset();
            if (!config.sources.empty()) {
                source_.emplace(config.sources.front());
            }
            break;
        case ConfigChange::Unchanged:
            break;
    }
    return source_.has_value();
}

std::string DataSource::productName() const {
    return source_ ? source_->description().productName : std::string();
}

}  // namespace simscanner::windows
