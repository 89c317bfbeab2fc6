#pragma once
// A source as the manager lists, opens and calls it: the identity it presents (the manager
// assigns the Id) and its entry. A data source library is one; the simulated scanner adds
// virtual ones of its own.

#include <cstdint>

#include "twain/twain_records.h"

namespace manager {

class ListedSource {
  public:
    virtual ~ListedSource() = default;
    virtual const twain::TW_IDENTITY& identity() const = 0;
    virtual std::uint16_t call(twain::TW_IDENTITY& origin, std::uint32_t dg, std::uint16_t dat,
                               std::uint16_t msg, void* data) = 0;
};

}  // namespace manager
