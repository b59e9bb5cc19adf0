// The build list (scenes/build.json): layers, inherited layers, scenes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/build_list.h"
#include "engine/scene_data_error.h"

// A SceneDataError is the expected refusal of a bad list and ends the input quietly; any other
// exception leaves this function and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::BuildList list = engine::BuildList::fromText(text, "build.json");
        for (int i = 0; list.at(i); ++i) (void)list.indexOf(list.at(i)->name);
        // Starting at -1 puts a negative layer through both lookups.
        for (int layer = -1; layer <= 32; ++layer) (void)list.passesLayerToChildren(layer), (void)list.layerName(layer);
    } catch (const engine::SceneDataError&) {
    }
    return 0;
}
