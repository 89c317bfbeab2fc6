#include "twain/source_list.h"

#include "twain/identity_text.h"
#include "twain/identity_walk.h"
#include "twain/session_bracket.h"

namespace twain {

// Every record with a product name joins the list, in the manager's order. The records read up
// to the walk's bound count as the list.
bool IETW_GetSourceList(IdentityList& list, TIETwainManagerLink& link,
                        platform::WindowHandle ownerWindow) {
    SessionBracket bracket(link, ownerWindow);
    if (!bracket.entered()) {
        return false;
    }
    list.clear();
    return bracket.run(std::nullopt, [&](TIETwainSession& session) {
        walkIdentities(session, [&](const TW_IDENTITY& record) {
            if (!productNameOf(record).empty()) {
                list.push_back(std::make_unique<TW_IDENTITY>(record));
            }
            return false;
        });
    });
}

}  // namespace twain
