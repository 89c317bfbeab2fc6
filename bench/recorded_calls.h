#pragma once
// The manager calls of one client operation, recorded as they crossed DSM_Entry, so that the
// same calls can be made again without the client: the baseline against which the client's own
// work is measured.

#include <cstdint>
#include <functional>
#include <vector>

#include "twain/session.h"
#include "twain/twain_records.h"

namespace bench {

struct RecordedCall {
    bool toSource = false;
    twain::TW_IDENTITY destination{};
    std::uint32_t dg = 0;
    std::uint16_t dat = 0;
    std::uint16_t msg = 0;
    // The data record as the client sent it; for a MSG_SET also the container's bytes.
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> container;
};

// Runs `operation` with the link's entry replaced by one that records every call before passing
// it on to the manager.
std::vector<RecordedCall> recordCalls(twain::TIETwainManagerLink& link,
                                      const std::function<void()>& operation);

// Makes the recorded calls again, straight to `entry`: the same records, the containers of
// MSG_SET allocated and freed around the call, the containers returned freed after it. Returns
// the number of calls that answered TWRC_SUCCESS.
int replayCalls(twain::DSMENTRYPROC entry, const std::vector<RecordedCall>& calls);

}  // namespace bench
