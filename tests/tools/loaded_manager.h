/*
 * Loads the simulated manager's shared library through the platform loader, resolves its
 * DSM_Entry, and sends every message under one application identity that the object keeps. Manager
 * messages go out as DG_CONTROL with a null destination. Source messages carry the caller's
 * identity as the destination. The capability helpers wrap each request in global memory: get
 * copies out the container the source returned and then frees it, while set allocates, fills and
 * frees a container of its own. No helper checks the order of open and close calls, so the caller
 * must keep that order and the library judges it.
 */
#pragma once
// The simulated manager as a client meets it: libquorvel-simdsm.so loaded through the real
// dynamic loader, its DSM_Entry called with an application identity, and small helpers for the
// calls the tests make again and again.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "platform/global_memory.h"
#include "tools/simscanner/sim_harness.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace simscanner::testing_manager {

using Bytes = std::vector<std::uint8_t>;

// The record is zero-filled first, and then at most kStr32Size bytes of the name are copied over
// it. A shorter name therefore keeps the zero bytes after it as its terminator. Id defaults to 0.
inline twain::TW_IDENTITY identityNamed(const std::string& productName, std::uint32_t id = 0) {
    twain::TW_IDENTITY identity{};
    identity.Id = id;
    std::memcpy(identity.ProductName, productName.data(),
                std::min(productName.size(), twain::kStr32Size));
    return identity;
}

// The result of one MSG_GET. conType is whatever the source wrote back into the request, and it
// stays TWON_DONTCARE16 if the source wrote nothing.
struct Answer {
    std::uint16_t returnCode = 0;
    std::uint16_t conType = 0;
    bool hasContainer = false;
    Bytes bytes;  // as many bytes as asked for
};

class LoadedManager {
  public:
    // Throws when DSM_Entry cannot be found, so a constructed object always holds a callable
    // entry. The 13 copied bytes are the 12 characters of the name plus their terminating zero.
    LoadedManager()
        : library_(platform::loadLibraryQuietly(SimulatedScanner::libraryPath())),
          entry_(
              reinterpret_cast<twain::DSMENTRYPROC>(platform::findSymbol(library_, "DSM_Entry"))) {
        if (entry_ == nullptr) {
            throw std::runtime_error("cannot load " + SimulatedScanner::libraryPath());
        }
        std::memcpy(application_.ProductName, "Manager test", 13);
    }
    // Copying is deleted, so each loaded library is freed exactly once, by the object that loaded
    // it.
    ~LoadedManager() { platform::freeLibrary(library_); }
    LoadedManager(const LoadedManager&) = delete;
    LoadedManager& operator=(const LoadedManager&) = delete;

    platform::LibraryHandle library() const { return library_; }

    // Addresses the manager rather than a source by passing a null destination with DG_CONTROL.
    std::uint16_t manager(std::uint16_t dat, std::uint16_t msg, void* data) {
        return entry_(&application_, nullptr, twain::DG_CONTROL, dat, msg, data);
    }
    std::uint16_t source(twain::TW_IDENTITY& destination, std::uint32_t dg, std::uint16_t dat,
                         std::uint16_t msg, void* data) {
        return entry_(&application_, &destination, dg, dat, msg, data);
    }
    std::uint16_t openManager() {
        return manager(twain::DAT_PARENT, twain::MSG_OPENDSM, &parentWindow_);
    }
    std::uint16_t closeManager() {
        return manager(twain::DAT_PARENT, twain::MSG_CLOSEDSM, &parentWindow_);
    }
    std::uint16_t openSource(twain::TW_IDENTITY& identity) {
        return manager(twain::DAT_IDENTITY, twain::MSG_OPENDS, &identity);
    }
    std::uint16_t closeSource(twain::TW_IDENTITY& identity) {
        return manager(twain::DAT_IDENTITY, twain::MSG_CLOSEDS, &identity);
    }

    // MSG_GET of a capability; the container is read for `length` bytes and freed.
    Answer get(twain::TW_IDENTITY& destination, std::uint16_t cap, std::size_t length) {
        // ConType starts as TWON_DONTCARE16 and hContainer starts null, so after the call both
        // show only what the source filled in.
        twain::TW_CAPABILITY request{cap, twain::TWON_DONTCARE16, nullptr};
        Answer answer;
        answer.returnCode =
            source(destination, twain::DG_CONTROL, twain::DAT_CAPABILITY, twain::MSG_GET, &request);
        answer.conType = request.ConType;
        answer.hasContainer = request.hContainer != nullptr;
        if (answer.hasContainer) {
            const auto* memory =
                static_cast<const std::uint8_t*>(platform::globalLock(request.hContainer));
            // Copies exactly length bytes from the locked block, so length must not exceed what
            // the source allocated. With length 0 the bytes are empty, but the container is still
            // freed.
            answer.bytes.assign(memory, memory + length);
            platform::globalUnlock(request.hContainer);
            platform::globalFree(request.hContainer);
        }
        return answer;
    }

    // MSG_SET with a container allocated at its exact size and freed after the call, also when
    // the call throws.
    std::uint16_t set(twain::TW_IDENTITY& destination, std::uint16_t cap, std::uint16_t conType,
                      const Bytes& bytes) {
        const std::unique_ptr<void, void (*)(void*)> block(platform::globalAlloc(bytes.size()),
                                                           platform::globalFree);
        // The block is unlocked before the call, and only the handle, not the locked pointer, goes
        // into the request.
        std::memcpy(platform::globalLock(block.get()), bytes.data(), bytes.size());
        platform::globalUnlock(block.get());
        twain::TW_CAPABILITY request{cap, conType, block.get()};
        return source(destination, twain::DG_CONTROL, twain::DAT_CAPABILITY, twain::MSG_SET,
                      &request);
    }

  private:
    platform::LibraryHandle library_;
    twain::DSMENTRYPROC entry_;
    twain::TW_IDENTITY application_{};
    // Always null. openManager and closeManager pass its address as the parent window handle.
    void* parentWindow_ = nullptr;
};

}  // namespace simscanner::testing_manager
