#pragma once

#include <map>
#include <string>

namespace engine::services {

struct AndroidControls {
    // False: there is no Android runtime; every call fails.
    bool runtimeAvailable = true;
    // Calls to fail, by what they touch: a method ("startActivity", "create",
    // "start"), a class ("android.content.Intent", "ANRSupervisor") or
    // "currentActivity"; each maps to the failure's message.
    std::map<std::string, std::string> failures;
};

}  // namespace engine::services
