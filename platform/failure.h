#pragma once
// The system's base failure type: an exception that carries a message text.
// Messages are bytes in the Windows-1252 code page, as the step logs store them.

#include <stdexcept>
#include <string>

namespace platform {

class Failure : public std::runtime_error {
  public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Raised when the platform refuses a window timer.
class OutOfResources : public Failure {
  public:
    using Failure::Failure;
};

// The message the tick logs for a failure of the standard library's kinds.
std::string failureMessage(const std::exception& failure);

}  // namespace platform
