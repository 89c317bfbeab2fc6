/*
 * Walks the manager's source identities with MSG_GETFIRST and then MSG_GETNEXT, passing each
 * record to a visitor until it accepts one, the list ends or the bound is reached.
 */
#include "twain/identity_walk.h"

#include <cstring>

#include "twain/identity_text.h"
#include "twain/twain_constants.h"

namespace twain {

TW_IDENTITY walkIdentities(TIETwainSession& session,
                           const std::function<bool(const TW_IDENTITY&)>& visit) {
    TW_IDENTITY record{};
    IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &record);
    for (int walked = 0; session.lastReturnCode != TWRC_ENDOFLIST; ++walked) {
        if (visit(record)) {
            return record;
        }
        // The record is cleared before the bound check, so a walk cut off at the bound also
        // returns a zeroed record.
        record = TW_IDENTITY{};
        // With the bound at 1000, up to 1001 records reach visit: the first record plus 1000 from
        // MSG_GETNEXT.
        if (walked == kMaxIdentitiesWalked) {
            break;
        }
        IETW_Mgr(session, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &record);
    }
    return record;
}

}  // namespace twain
