#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "presentation/audio_clip.h"

namespace engine {
class AudioSource;
class Entity;
class Text;
}  // namespace engine

// The typewriter: reveals a statement one character at a time with a click per
// character; a rich-text tag and the text it encloses appear at once. One run
// starts before the first frame and another on each skipstartstatement; a run
// ends with its text typed or when the object is switched off.
class TypeWriting : public engine::Component {
public:
    engine::Ref<engine::Text> missionbottom;
    std::string bottomstatements;
    engine::Ref<engine::AudioSource> audioProvider;
    engine::AudioClipRef audioClip;
    engine::Ref<engine::Entity> PlayBtn;  // optional

    static void describe(engine::TypeBuilder<TypeWriting>& type);

    void onEnable() override;
    void onFirstFrame() override;

    // Starts another run; a run already under way goes on beside it.
    void skipstartstatement();

    // The byte length of the character that starts at `index` of `text`.
    static std::size_t characterLength(std::string_view text, std::size_t index);

private:
    static constexpr double kStartDelay = 0.2;
    static constexpr double kCharacterDelay = 0.025;

    engine::Routine missionbottomread();
    void show(const std::string& text) const;
    void click() const;
};
