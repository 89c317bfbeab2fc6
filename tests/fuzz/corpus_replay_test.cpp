// Replays a fuzzing target's corpus, the inputs that once crashed it included, in the ordinary
// builds: every input must run through without breaking the target's properties or, in the
// sanitizer build, touching memory it does not own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The suite is named after the target whose corpus the executable replays.
TEST(QUORVEL_FUZZ_SUITE, EveryInputRunsThrough) {
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORVEL_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const std::vector<std::uint8_t> bytes = readBytes(entry.path());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0u);
}

}  // namespace
