#pragma once
// The manager's memory functions, handed to applications and sources of TWAIN 2 through
// DG_CONTROL / DAT_ENTRYPOINT: the platform's global memory, in which containers travel.

#include "twain/twain_records.h"

namespace manager {

// The record with every field filled: its size, `entry` and the four memory functions.
twain::TW_ENTRYPOINT managerEntryPoint(twain::DSMENTRYPROC entry);

}  // namespace manager
