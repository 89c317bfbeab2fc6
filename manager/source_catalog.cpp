#include "manager/source_catalog.h"

#include <set>
#include <system_error>

#include "manager/source_folders.h"

namespace manager {
namespace {

// Empty when the file went between the walk and now.
bool stampOf(const std::string& path, std::uintmax_t& size,
             std::filesystem::file_time_type& written) {
    std::error_code error;
    size = std::filesystem::file_size(path, error);
    if (error) {
        return false;
    }
    written = std::filesystem::last_write_time(path, error);
    return !error;
}

// The names of the sources in each folder, one line each, by folder.
std::map<std::string, std::string> namesByFolder(const std::vector<std::string>& files) {
    std::map<std::string, std::string> names;
    for (const std::string& file : files) {
        const std::filesystem::path path(file);
        names[path.parent_path().string()] += path.filename().string() + "\n";
    }
    return names;
}

}  // namespace

SourceCatalog::SourceCatalog(Warning warning) : warning_(std::move(warning)) {}

std::vector<SourceLibrary*> SourceCatalog::refresh(const std::vector<std::string>& folders,
                                                   twain::TW_IDENTITY& application) {
    std::vector<SourceLibrary*> sources;
    std::set<std::string> seen;
    for (const std::string& folder : folders) {
        const std::vector<std::string> files = dataSourceFiles(folder);
        const std::map<std::string, std::string> neighbours = namesByFolder(files);
        for (const std::string& path : files) {
            if (!seen.insert(path).second) {
                continue;  // a folder named twice, or inside another one
            }
            const std::string& beside =
                neighbours.at(std::filesystem::path(path).parent_path().string());
            if (SourceLibrary* library = libraryFor(path, beside, application)) {
                sources.push_back(library);
            }
        }
    }
    // Files that are gone take their libraries with them.
    std::erase_if(entries_, [&](const auto& entry) { return !seen.contains(entry.first); });
    return sources;
}

SourceLibrary* SourceCatalog::libraryFor(const std::string& path, const std::string& neighbours,
                                         twain::TW_IDENTITY& application) {
    FileStamp stamp;
    stamp.neighbours = neighbours;
    if (!stampOf(path, stamp.size, stamp.written)) {
        entries_.erase(path);
        return nullptr;
    }
    auto known = entries_.find(path);
    if (known != entries_.end() && known->second.stamp == stamp) {
        if (known->second.library) {
            return known->second.library.get();
        }
        // Skipped before and said so: tried again quietly, since a source may refuse for a
        // while (a SANE bridge standing back while copies lie beside it).
    }
    const bool warned = known != entries_.end() && known->second.stamp == stamp;
    Entry& entry = entries_[path];
    entry.library.reset();  // the old version goes before the new one loads
    entry.stamp = stamp;
    std::string reason;
    entry.library = SourceLibrary::load(path, application, reason);
    if (!entry.library && !warned) {
        warning_("skipped the data source " + path + ": " + reason);
    }
    return entry.library.get();
}

}  // namespace manager
