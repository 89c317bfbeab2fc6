#include "keeper/keeper_log.h"

#include <filesystem>
#include <fstream>

#include "keeper/log_lines.h"

namespace keeper {
namespace {

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

}  // namespace

KeeperLog::KeeperLog(std::string path, std::function<platform::LocalTime()> now,
                     std::uintmax_t bound)
    : path_(std::move(path)), now_(std::move(now)), bound_(bound) {}

void KeeperLog::writeAt(const platform::LocalTime& time, std::string_view line) {
    try {
        std::string text = timeStamp(time) + " ";
        text += line;
        text += kLineEnd;
        rotateBefore(text.size());
        std::ofstream file(path_, std::ios::binary | std::ios::app);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    } catch (...) {
        // The line is lost; the keeper goes on.
    }
}

void KeeperLog::rotateBefore(std::uintmax_t adding) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (error || size == 0 || size + adding <= bound_) {
        return;
    }
    std::filesystem::rename(path_, oldPath(), error);
    if (error) {
        // An old file that cannot be replaced (Windows: open elsewhere) is removed first; a log
        // that cannot be moved at all starts again empty, so that it stays bounded.
        std::filesystem::remove(oldPath(), error);
        std::filesystem::rename(path_, oldPath(), error);
        if (error) {
            std::filesystem::resize_file(path_, 0, error);
        }
    }
}

}  // namespace keeper
