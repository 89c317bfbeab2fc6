#pragma once
// The source side of the wire: one DS_Entry call at a time, dispatched as a data source answers
// its manager. Identity (MSG_GET while the manager lists its sources, MSG_OPENDS, MSG_CLOSEDS),
// DAT_STATUS with the condition code of the latest failure, events that are never the source's
// own (it has no window), the user interface it does not have, the order of calls, and every
// other call of the open source passed to its device. Nothing thrown crosses into the manager.

#include <cstdint>
#include <optional>

#include "source/source_device.h"

namespace twain_source {

class DataSource {
  public:
    explicit DataSource(SourceDevice& device) : device_(device) {}

    std::uint16_t call(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data) noexcept;

    bool isOpen() const { return open_; }

  private:
    Answer answer(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    Answer identityCall(std::uint16_t msg, twain::TW_IDENTITY& identity);
    Answer describe(twain::TW_IDENTITY& identity);
    Answer open(const twain::TW_IDENTITY& asked);
    Answer close();
    Answer status(void* data);
    std::optional<Answer> answerScanCall(std::uint32_t dg, std::uint16_t dat, std::uint16_t msg,
                                         void* data);

    SourceDevice& device_;
    bool open_ = false;
    std::uint16_t conditionCode_ = twain::TWCC_SUCCESS;  // until DAT_STATUS reports it
};

}  // namespace twain_source
