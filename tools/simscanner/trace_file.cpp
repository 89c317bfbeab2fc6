#include "tools/simscanner/trace_file.h"

#include <cstdio>

namespace simscanner {

void appendTraceLine(const std::string& path, const std::string& line) {
    if (path.empty()) {
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        return;
    }
    const std::string whole = line + "\n";
    // One buffer as large as the line: fclose then hands it to the system in a single write.
    std::setvbuf(file, nullptr, _IOFBF, whole.size() + 1);
    std::fwrite(whole.data(), 1, whole.size(), file);
    std::fclose(file);
}

}  // namespace simscanner
