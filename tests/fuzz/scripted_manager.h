#pragma once
// A data source manager that exists only inside the fuzzing process: its DSM_Entry answers every
// call from the fuzzed bytes — the return code, the identity records of a walk, the containers of
// capability reads and their kinds and sizes — and sometimes throws. The client reaches it through
// the manager link of a parameters object, or through a session's entry, as it reaches a real one.

#include <cstdint>

#include "fuzz_input.h"
#include "twain/session.h"
#include "twain/twain_params.h"

namespace fuzzing {

// What the manager answers once the fuzzed bytes are used up: an identity walk ends with
// TWRC_ENDOFLIST, or never ends when `endlessWalk` is set; every other call fails.
struct ScriptEnd {
    bool endlessWalk = false;
};

// Answers the calls from `input` while it lives; one at a time in the process.
class ScriptedManager {
  public:
    ScriptedManager(FuzzInput& input, ScriptEnd end);
    ~ScriptedManager();
    ScriptedManager(const ScriptedManager&) = delete;
    ScriptedManager& operator=(const ScriptedManager&) = delete;

    static twain::DSMENTRYPROC entry();
};

// Gives a parameters object the scripted manager as if its library had been loaded already, and
// takes it away again before the object is destroyed, which would otherwise free the library.
class ScriptedManagerLink {
  public:
    explicit ScriptedManagerLink(twain::TIETwainParams& params);
    ~ScriptedManagerLink();
    ScriptedManagerLink(const ScriptedManagerLink&) = delete;
    ScriptedManagerLink& operator=(const ScriptedManagerLink&) = delete;

  private:
    twain::TIETwainManagerLink& link_;
};

// A return code as the fuzzed byte names it: mostly TWRC_SUCCESS, otherwise one of the codes a
// manager answers with, or a value no manager uses.
std::uint16_t returnCodeFrom(std::uint8_t byte);

}  // namespace fuzzing
