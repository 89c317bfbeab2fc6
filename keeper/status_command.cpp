/*
 * Gathers the folder's status, judges it, and prints it as plain text or JSON. The verdict's
 * health, 0 to 3, becomes the return value.
 */
#include "keeper/status_command.h"

#include "keeper/status_report.h"
#include "keeper/status_verdict.h"

namespace keeper {

int reportStatus(const std::string& folder, const ProgramNames& names, bool json,
                 std::ostream& out) {
    FolderStatus status;
    Verdict verdict;
    try {
        status = gatherFolderStatus(folder, names);
        verdict = judge(status);
    } catch (const std::exception& failure) {
        // A failure while gathering or judging still produces a report: health Unknown (3), with
        // the exception's text as both the unreadable note and the reason.
        status.folder = folder;
        status.unreadable = failure.what();
        verdict = {Health::Unknown, failure.what()};
    }
    out << (json ? jsonStatus(status, verdict) : plainStatus(status, verdict)) << std::flush;
    return static_cast<int>(verdict.health);
}

}  // namespace keeper
