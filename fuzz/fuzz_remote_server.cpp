// The remote server file (remoteConfig.serverFile of the services' controls):
// keys to scalar values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/remote_server.h"
#include "services/services_config_error.h"
#include "fuzz_seeds.h"

// libFuzzer calls this once, before the first input. With the seed flag given, writeSeedIfAsked
// exits the process, so the return is reached only without it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::writeSeedIfAsked(*argc, *argv, "embedded_default.json", engine::services::RemoteServer::embeddedDefaultText());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const auto server = engine::services::RemoteServer::fromJson(text, "server.json");
        // Looks up the keys the parsed server lists itself, so find runs on names it holds.
        for (const auto& key : server.keys()) (void)server.find(key);
    } catch (const engine::services::ServicesConfigError&) {
    }
    return 0;
}
