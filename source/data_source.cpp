#include "source/data_source.h"

#include <cstring>
#include <new>

namespace twain_source {

using namespace twain;

std::uint16_t DataSource::call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                               void* data) noexcept {
    Answer given;
    try {
        given = answer(dg, dat, msg, data);
    } catch (const std::bad_alloc&) {
        given = Answer::refused(Refusal::NoMemory);
    } catch (...) {
        given = Answer::refused(Refusal::Unexpected);
    }
    if (given.returnCode != TWRC_SUCCESS && given.conditionCode != TWCC_SUCCESS) {
        conditionCode_ = given.conditionCode;
    }
    return given.returnCode;
}

Answer DataSource::answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) {
    if (data == nullptr) {
        return Answer::refused(Refusal::NoData);
    }
    if (dg == DG_CONTROL && dat == DAT_IDENTITY) {
        return identityCall(msg, *static_cast<TW_IDENTITY*>(data));
    }
    if (dg == DG_CONTROL && dat == DAT_STATUS && msg == MSG_GET) {
        return status(data);
    }
    if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        return {TWRC_NOTDSEVENT, TWCC_SUCCESS, true};  // no window: no event is its own
    }
    if (!open_) {
        return Answer::refused(Refusal::OutOfSequence);
    }
    if (const auto answered = answerScanCall(dg, dat, msg, data)) {
        return *answered;
    }
    return device_.call(dg, dat, msg, data);
}

// A source of Quorvel watches a feeder and never scans: it stays in state 4, where enabling is
// refused as a capability it lacks, and every call of the later states is out of sequence.
// The data group it would transfer in is the image group.
std::optional<Answer> DataSource::answerScanCall(std::uint32_t dg, std::uint16_t dat,
                                                 std::uint16_t msg, void* data) {
    if (dg == DG_CONTROL && dat == DAT_USERINTERFACE) {
        return Answer::refused(msg == MSG_DISABLEDS ? Refusal::OutOfSequence : Refusal::CannotScan);
    }
    if (dg == DG_CONTROL && dat == DAT_XFERGROUP && msg == MSG_GET) {
        const std::uint32_t group = DG_IMAGE;
        std::memcpy(data, &group, sizeof group);
        return Answer::success();
    }
    const bool laterState =
        (dg == DG_CONTROL && dat == DAT_PENDINGXFERS) ||
        (dg == DG_IMAGE && (dat == DAT_IMAGEINFO || dat == DAT_IMAGEMEMXFER ||
                            dat == DAT_IMAGENATIVEXFER || dat == DAT_IMAGEFILEXFER));
    if (laterState) {
        return Answer::refused(Refusal::OutOfSequence);
    }
    return std::nullopt;
}

Answer DataSource::identityCall(std::uint16_t msg, TW_IDENTITY& identity) {
    switch (msg) {
        case MSG_GET:
            return describe(identity);
        case MSG_OPENDS:
            return open(identity);
        case MSG_CLOSEDS:
            return close();
        default:
            return Answer::refused(Refusal::UnknownCall);
    }
}

// The identity of the device; the manager keeps the Id it assigned.
Answer DataSource::describe(TW_IDENTITY& identity) {
    const auto presented = device_.identity();
    if (!presented) {
        return Answer::refused(Refusal::NoSource);
    }
    const std::uint32_t id = identity.Id;
    identity = *presented;
    identity.Id = id;
    return Answer::success();
}

Answer DataSource::open(const TW_IDENTITY& asked) {
    if (open_) {
        return Answer::refused(Refusal::AlreadyOpen);
    }
    const Answer opened = device_.open(asked);
    open_ = opened.succeeded();
    return opened;
}

Answer DataSource::close() {
    if (!open_) {
        return Answer::refused(Refusal::OutOfSequence);
    }
    const Answer closed = device_.close();
    open_ = !closed.succeeded();
    return closed;
}

// The condition of the latest failure, which the report clears.
Answer DataSource::status(void* data) {
    const TW_STATUS report{conditionCode_, 0};
    std::memcpy(data, &report, sizeof report);
    conditionCode_ = TWCC_SUCCESS;
    return Answer::success();
}

}  // namespace twain_source
