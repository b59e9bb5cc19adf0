// Input scripts (scenes/scripts/*.json): timed input events, read and played
// onto an input state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input.h"
#include "engine/input_script.h"

namespace {
class NoClicks : public engine::ClickSink {
public:
    void click(std::string_view) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        engine::ScriptedInput script = engine::ScriptedInput::fromText(text, "script.json");
        engine::Input input;
        NoClicks clicks;
        script.applyUntil(script.lastEventTime(), input, clicks);
    } catch (const engine::ScriptError&) {
    }
    return 0;
}
