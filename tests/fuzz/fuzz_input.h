#pragma once
// The bytes of one fuzzing run, taken from the front as the run needs them. Once they are used
// up every read gives zeros, so a run always goes to its end.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace fuzzing {

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool exhausted() const { return bytes_.empty(); }

    std::uint8_t takeByte() {
        if (bytes_.empty()) {
            return 0;
        }
        const std::uint8_t byte = bytes_.front();
        bytes_ = bytes_.subspan(1);
        return byte;
    }

    std::uint16_t takeU16() {
        const std::uint16_t low = takeByte();
        return static_cast<std::uint16_t>(low | takeByte() << 8);
    }

    // Up to `count` bytes, fewer when the input ends first.
    std::span<const std::uint8_t> take(std::size_t count) {
        const std::size_t n = count < bytes_.size() ? count : bytes_.size();
        const auto taken = bytes_.first(n);
        bytes_ = bytes_.subspan(n);
        return taken;
    }

    // A text of at most `maxLength` bytes whose length is the next byte.
    std::string takeText(std::size_t maxLength) {
        const auto length = static_cast<std::size_t>(takeByte()) % (maxLength + 1);
        const auto bytes = take(length);
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Copies up to `size` bytes into `target`; the rest of it stays as it was.
    void fill(void* target, std::size_t size) {
        const auto bytes = take(size);
        if (!bytes.empty()) {
            std::memcpy(target, bytes.data(), bytes.size());
        }
    }

    std::span<const std::uint8_t> rest() { return take(bytes_.size()); }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace fuzzing
