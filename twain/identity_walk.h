#pragma once
// The walk over the manager's sources (MSG_GETFIRST, then MSG_GETNEXT), which both the listing
// and the opening of a source by name take.

#include <functional>
#include <string>

#include "twain/session.h"
#include "twain/twain_records.h"

namespace twain {

// An identity walk ends at TWRC_ENDOFLIST; a manager that never says so is not followed further
// than this many records.
inline constexpr int kMaxIdentitiesWalked = 1000;

// Hands each record the manager returns to `visit`, in the manager's order, until `visit` says
// stop (returns true), the manager answers TWRC_ENDOFLIST or the bound is reached. A record is
// judged by what it holds, whatever code came back with it. Returns the record `visit` stopped
// at, or else a zeroed record (what came back with TWRC_ENDOFLIST, which a manager leaves
// zeroed), so that a walk that found nothing names the manager's default source.
TW_IDENTITY walkIdentities(TIETwainSession& session,
                           const std::function<bool(const TW_IDENTITY&)>& visit);

}  // namespace twain
