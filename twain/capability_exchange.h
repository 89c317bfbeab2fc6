#pragma once
// The capability exchange: one bracket with the selected source open, an optional write-back,
// then a snapshot into the capability record.

#include <string>

#include "platform/window_handle.h"
#include "twain/capability_record.h"
#include "twain/session.h"
#include "twain/snapshot_observation.h"

namespace twain {

// What the exchange is told by the parameters object.
struct ExchangeSettings {
    std::string sourceName;  // the product name to open; empty: the manager's default source
    bool writeBack = false;
    bool skipCapabilities = false;  // no capability is exchanged and the transfer is by file
    SnapshotObservation* observation = nullptr;
};

// True only when the source was opened and the exchange ran. When the TWAIN client is busy or
// the manager or source will not open, the record is left as it was.
bool exchangeCapabilities(CapabilityRecord& record, const ExchangeSettings& settings,
                          platform::WindowHandle ownerWindow, TIETwainManagerLink& link);

}  // namespace twain
