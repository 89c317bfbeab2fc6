#include "tools/simscanner/windows/data_source.h"

#include <algorithm>
#include <string>

#include "tools/simscanner/call_fault.h"
#include "tools/simscanner/container_codec.h"
#include "tools/simscanner/trace_file.h"
#include "tools/simscanner/trace_line.h"
#include "twain/identity_text.h"
#include "twain/twain_constants.h"

namespace simscanner::windows {
namespace {

using namespace twain;
using twain_source::Answer;
using twain_source::Refusal;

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
    entry.returnCode = dispatch_.call(dg, dat, msg, data);
    entry.destination = device_.productName();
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

// The identity of the configured source, read again unless the source is open.
std::optional<TW_IDENTITY> ConfiguredDevice::identity() {
    if (!open_ && loadConfiguration()) {
        return std::nullopt;
    }
    return source_->identity();
}

// 1. the configuration, read again; 2. its own MSG_OPENDS fault; 3. open.
// The configuration names the one source this file presents, whatever the manager asks for.
Answer ConfiguredDevice::open(const TW_IDENTITY&) {
    if (const auto refusal = loadConfiguration()) {
        return Answer::refused(*refusal);
    }
    const CallFault fault =
        actBeforeAnswering(source_->description().openFault, "MSG_OPENDS of " + productName());
    if (fault.returnCode) {
        return faultAnswer(*fault.returnCode);
    }
    open_ = true;
    return Answer::success();
}

Answer ConfiguredDevice::close() {
    const CallFault fault =
        actBeforeAnswering(source_->description().closeFault, "MSG_CLOSEDS of " + productName());
    if (fault.returnCode) {
        return faultAnswer(*fault.returnCode);
    }
    open_ = false;
    return Answer::success();
}

Answer ConfiguredDevice::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    return source_->answer(dg, dat, msg, data);
}

// A changed configuration makes a new source; lines it could not use go to the trace. A file
// that cannot be read is an unexpected failure; one that describes no source, no source.
std::optional<Refusal> ConfiguredDevice::loadConfiguration() {
    SimConfig config;
    switch (loader_.refresh(config)) {
        case ConfigChange::Unreadable:
            appendTraceLine(
                environmentValue(kTraceVariable),
                formatErrorLine("cannot read the configuration file " + loader_.path()));
            return Refusal::Unexpected;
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
    return source_ ? std::nullopt : std::optional<Refusal>(Refusal::NoSource);
}

std::string ConfiguredDevice::productName() const {
    return source_ ? source_->description().productName : std::string();
}

}  // namespace simscanner::windows
