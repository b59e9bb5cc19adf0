#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::services {

struct CoreStartResult {
    bool succeeded = true;
    std::string error;  // why the start failed
};

// The core that the remote services need started first. The start is
// asynchronous; its completion is raised on the service's thread and handed on
// by the service's delivery.
class ServicesCore {
public:
    virtual ~ServicesCore() = default;
    virtual void start(std::function<void(const CoreStartResult&)> done, std::weak_ptr<const void> owner) = 0;
};

}  // namespace engine::services
