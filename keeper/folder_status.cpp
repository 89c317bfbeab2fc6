/*
 * Builds a FolderStatus by reading only. The step-log listing comes first, and a failure there
 * ends the gathering with its message in unreadable. Then come the lock holder, the running
 * watcher and scanning program, the keeper log with its older file, and tesk.ini. findStepLogs
 * picks the newest step-one and step-two logs by modification time. It then drops logs of the
 * sizes a normal tick writes and opens at most kFailureLogsRead of the rest, newest first,
 * stopping at the first that starts with "Quorvel: ". A single file that cannot be read counts as
 * empty text rather than as an error.
 */
#include "keeper/folder_status.h"

#include <algorithm>
#include <cstdlib>

#include "keeper/civil_time.h"
#include "keeper/keeper_log.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/folder_listing.h"
#include "platform/instance_lock.h"
#include "platform/running_processes.h"

namespace keeper {
namespace {

constexpr std::size_t kSettingsReadLimit = 1024 * 1024;
constexpr std::size_t kStepLogReadLimit = 64 * 1024;
// Upper bound for tickLimitFrom: one day in seconds.
constexpr long long kLongestTickLimitS = 86400;

// The sizes of the step logs a normal tick writes: each text in English and in French, with
// its CR LF. A file of another size holds a failure, and only those are opened.
constexpr std::uintmax_t kNormalStepLogSizes[] = {18, 26, 30, 40};

// Any exception from the read, such as a missing file, yields empty text, so a missing tesk.ini or
// log reads as empty.
std::string readLimited(const std::string& path, std::size_t limit) {
    try {
        return platform::readFileStart(path, limit).bytes;
    } catch (const std::exception&) {
        return {};
    }
}

// Splits on CR LF, a lone CR or a lone LF. A final line end adds no empty entry, while a blank
// line in the middle gives one; for example, "a\n\nb" gives "a", "" and "b".
std::vector<std::string> textLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.emplace_back(text.substr(start, end - start));
        // At the end of text without a line end, compare sees an empty substring and the step of
        // one ends the loop.
        start = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
    return lines;
}

// ASCII-only case folding; all other bytes must match exactly.
bool equalLetterCaseAside(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

std::optional<RunningProcess> runningProcess(std::optional<long> id) {
    if (!id) {
        return std::nullopt;
    }
    return RunningProcess{*id, platform::processStartTime(*id)};
}

bool newer(const platform::ListedFile& a, const platform::ListedFile& b) {
    return civilSeconds(a.modified) > civilSeconds(b.modified);
}

// tesk_<step><HHMMSS>.log
bool isStepLogName(const std::string& name, char step) {
    // Only the length of 16, the step at index 5 and the six digits at 6 to 11 are checked here;
    // the "tesk_" start and ".log" end come from the listing filter. For example,
    // "tesk_1123456.log" matches step '1'.
    return name.size() == 16 && name[5] == step &&
           std::all_of(name.begin() + 6, name.begin() + 12,
                       [](char c) { return c >= '0' && c <= '9'; });
}

void findStepLogs(const std::string& folder, FolderStatus& status) {
    std::vector<platform::ListedFile> files = platform::listFiles(folder, "tesk_", ".log");
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const platform::ListedFile& file) {
                                   return !isStepLogName(file.name, '1') &&
                                          !isStepLogName(file.name, '2');
                               }),
                files.end());
    for (const platform::ListedFile& file : files) {
        // Names have passed isStepLogName, so index 5 is '1' or '2'.
        auto& newest = file.name[5] == '1' ? status.newestStepOne : status.newestStepTwo;
        // Only a strictly later time replaces the newest, so on equal times the first file listed
        // stays.
        if (!newest || civilSeconds(file.modified) > civilSeconds(newest->written)) {
            newest = StepLogFile{file.name, file.modified};
        }
    }
    // Runs after the newest were chosen, so normal-sized logs still count as newest but are never
    // opened.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const platform::ListedFile& file) {
                                   return std::find(std::begin(kNormalStepLogSizes),
                                                    std::end(kNormalStepLogSizes),
                                                    file.size) != std::end(kNormalStepLogSizes);
                               }),
                files.end());
    std::sort(files.begin(), files.end(), newer);
    const std::size_t reading = std::min(files.size(), kFailureLogsRead);
    for (std::size_t i = 0; i < reading; ++i) {
        const std::string text = readLimited(folder + files[i].name, kStepLogReadLimit);
        // Files not starting with "Quorvel: " are passed over. The first that does is the newest
        // failure among those read; if none does, lastFailure stays empty.
        if (text.rfind("Quorvel: ", 0) != 0) {
            continue;
        }
        std::string line;
        for (const std::string& part : textLines(text)) {
            // Joins the lines with single blanks, e.g. "Quorvel: a\r\nb\r\n" gives "Quorvel: a b".
            line += (line.empty() ? "" : " ") + part;
        }
        status.lastFailure = StepLogFailure{{files[i].name, files[i].modified}, line};
        return;
    }
}

}  // namespace

// Examples: "300" gives 300 s, while "0", "12a" and "86401" give the default. The bound is checked
// before each multiply, so a long string of digits cannot overflow.
std::chrono::seconds tickLimitFrom(const char* value) {
    if (value == nullptr || *value == '\0') {
        return kDefaultTickLimit;
    }
    long long seconds = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || seconds > kLongestTickLimitS) {
            return kDefaultTickLimit;
        }
        seconds = seconds * 10 + (*c - '0');
    }
    return seconds >= 1 && seconds <= kLongestTickLimitS ? std::chrono::seconds(seconds)
                                                         : kDefaultTickLimit;
}

std::optional<std::string> scanSourceIn(std::string_view settings) {
    // Everything from the first NUL byte on is ignored.
    settings = settings.substr(0, settings.find('\0'));
    for (const std::string& line : textLines(settings)) {
        // The name is compared up to the first '=' with no trimming, so "ScanSource = x" does not
        // match and the value keeps any blanks after '='.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos &&
            equalLetterCaseAside(std::string_view(line).substr(0, equals), "ScanSource")) {
            return line.substr(equals + 1);
        }
    }
    return std::nullopt;
}

FolderStatus gatherFolderStatus(const std::string& folder, const ProgramNames& names) {
    FolderStatus status;
    status.folder = folder;
    status.now = platform::localTime();
    // The environment is read on every call.
    status.tickLimit = tickLimitFrom(std::getenv(kTickLimitVariable));
    try {
        findStepLogs(folder, status);
    } catch (const std::exception& failure) {
        status.unreadable = failure.what();
        return status;
    }
    // Paths are formed by plain concatenation, so folder is expected to end with its separator.
    status.keeper = runningProcess(platform::instanceLockHolderUntouched(folder + names.lockFile));
    const std::vector<long> watchers = platform::processesRunning(folder + names.watcher);
    // When several watchers run, only the first one listed is reported.
    status.watcher =
        runningProcess(watchers.empty() ? std::nullopt : std::optional<long>(watchers.front()));
    status.scanningProgramRuns =
        !platform::processesRunning(folder + names.scanningProgram).empty();
    const std::string logPath = folder + std::string(kLogFileName);
    // The older file is read first so that the newer lines come last and win; each read is capped
    // at twice the log bound.
    status.keeperLog = summarizeKeeperLog(readLimited(logPath + ".1", 2 * kLogBound) +
                                          readLimited(logPath, 2 * kLogBound));
    const std::string settings = readLimited(folder + "tesk.ini", kSettingsReadLimit);
    status.scanSource = scanSourceIn(settings);
    return status;
}

}  // namespace keeper
