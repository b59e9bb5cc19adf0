// Item records: the "Items" list of the items database, read as scene data
// into the ItemsDatabase component.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/items_database.h"
#include "engine/world.h"

namespace {

engine::World& world() {
    static const std::unique_ptr<engine::World> made = [] {
        engine::WorldOptions options;
        options.dataFolder = std::filesystem::temp_directory_path() / "dorka-fuzz-items";
        options.echoLog = false;
        auto built = std::make_unique<engine::World>(options);
        built->types().add<ItemsDatabase>("ItemsDatabase");
        return built;
    }();
    return *made;
}

}  // namespace

// The input is the value of "Items"; what is no JSON at all tells nothing about the records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string items(reinterpret_cast<const char*>(data), size);
    const auto parsed = nlohmann::json::parse(items, nullptr, false);
    if (parsed.is_discarded()) return 0;
    engine::World& running = world();
    running.log().clear();
    running.loadSceneTextNow(R"({"entities": [{"name": "Database", "components": [{"type": "ItemsDatabase", "Items": )" + items + "}]}]}",
                             "Items");
    return 0;
}
