/*
 * Reads the file named by the configuration variable and reparses it only when its path or content
 * differs from the last load, passing parseConfig the file's folder for relative names.
 */
#include "tools/simscanner/config_loader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace simscanner {
namespace {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return content.str();
}

}  // namespace

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

ConfigChange ConfigLoader::refresh(SimConfig& config) {
    path_ = environmentValue(kConfigVariable);
    std::optional<std::string> text;
    if (!path_.empty()) {
        text = readFile(path_);
        if (!text) {
            // Forgetting the last key makes the next readable file count as changed, even one
            // identical to what was loaded before.
            lastLoaded_.reset();
            return ConfigChange::Unreadable;
        }
    }
    // The NUL keeps a path and its content from running together in the key.
    std::string key = path_ + '\0' + text.value_or("");
    if (lastLoaded_ == key) {
        return ConfigChange::Unchanged;
    }
    lastLoaded_ = std::move(key);
    config = text ? parseConfig(*text, std::filesystem::path(path_).parent_path().string())
                  : defaultConfig();
    return ConfigChange::Changed;
}

}  // namespace simscanner
