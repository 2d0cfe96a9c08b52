#pragma once

#include <stdexcept>
#include <string>

namespace velmora {

// The one error type of the engine: a French message meant for the user.
class ErreurGenerale : public std::runtime_error {
public:
    explicit ErreurGenerale(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velmora
