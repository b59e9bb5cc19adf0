// The services' control file (dorka play --services FILE).
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/services_config.h"
#include "services/services_config_error.h"
#include "fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::writeSeedIfAsked(*argc, *argv, "embedded_default.json", engine::services::ServicesConfig::embeddedDefaultText());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        // No base folder: a "serverFile" it names is looked for where the fuzzer runs, and is normally missing.
        (void)engine::services::ServicesConfig::fromJson(text, "services.json", {});
    } catch (const engine::services::ServicesConfigError&) {
    }
    return 0;
}
