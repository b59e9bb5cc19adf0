#pragma once

#include <stdexcept>
#include <string>

namespace engine::services {

// Thrown by a service call that fails the way a real SDK call can (a stand-in
// does so when told to). Game code catches it and logs the message.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine::services
