#pragma once
// The data source manager's rules: opening and closing the manager, the identity walk, opening
// and closing sources, routing every other call to the open source it is aimed at, and the
// condition code of the latest failed call, which DG_CONTROL / DAT_STATUS reports. One
// application at a time; a call out of its state fails with TWCC_SEQERROR, as the standard has it.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "manager/listed_source.h"
#include "twain/twain_records.h"

namespace manager {

class DataSourceManager {
  public:
    // The sources to list, asked at every MSG_OPENDSM on behalf of the application opening the
    // manager; they must stay valid until the next MSG_OPENDSM.
    using SourceProvider =
        std::function<std::vector<ListedSource*>(twain::TW_IDENTITY& application)>;

    // `self` is the exported DSM_Entry, which DAT_ENTRYPOINT hands out.
    DataSourceManager(SourceProvider provider, twain::DSMENTRYPROC self);

    // One DSM_Entry call. Never throws.
    std::uint16_t call(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination,
                       std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);
    // The same, letting what a source throws through: for the simulated scanner, whose faults
    // throw on purpose.
    std::uint16_t dispatch(twain::TW_IDENTITY* origin, twain::TW_IDENTITY* destination,
                           std::uint32_t dg, std::uint16_t dat, std::uint16_t msg, void* data);

    bool isOpen() const { return open_; }
    // The open source with `id`; null when no open source has it.
    const ListedSource* openSource(std::uint32_t id) const;

  private:
    std::uint16_t managerCall(twain::TW_IDENTITY& origin, std::uint16_t dat, std::uint16_t msg,
                              void* data);
    std::uint16_t identityCall(std::uint16_t msg, twain::TW_IDENTITY& identity);
    std::uint16_t sourceCall(const twain::TW_IDENTITY& destination, std::uint32_t dg,
                             std::uint16_t dat, std::uint16_t msg, void* data);

    std::uint16_t openManager(twain::TW_IDENTITY& application);
    std::uint16_t closeManager();
    std::uint16_t status(void* data);
    std::uint16_t entryPoint(void* data);
    std::uint16_t getNext(twain::TW_IDENTITY& identity);
    std::uint16_t getDefault(twain::TW_IDENTITY& identity);
    std::uint16_t openSource(twain::TW_IDENTITY& identity);
    std::uint16_t closeSource(twain::TW_IDENTITY& identity);

    std::optional<std::size_t> sourceAskedFor(const twain::TW_IDENTITY& identity) const;
    std::optional<std::size_t> indexOfId(std::uint32_t id) const;
    void fillIdentity(std::size_t index, twain::TW_IDENTITY& identity) const;
    void handOverEntryPoint(std::size_t index);
    std::uint16_t conditionOfSource(std::size_t index);
    std::uint16_t fail(std::uint16_t conditionCode);

    SourceProvider provider_;
    twain::DSMENTRYPROC self_;
    bool open_ = false;
    twain::TW_IDENTITY application_{};
    std::vector<ListedSource*> sources_;   // listed at the opening; Ids are positions from 1
    std::optional<std::size_t> walkNext_;  // what the next MSG_GETNEXT gives
    std::set<std::size_t> openSources_;
    std::uint16_t conditionCode_ = 0;  // of the latest failure, until DAT_STATUS reports it
};

}  // namespace manager
