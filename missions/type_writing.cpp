#include "missions/type_writing.h"

#include <utility>

#include "engine/entity.h"
#include "engine/scene.h"
#include "engine/world.h"
#include "presentation/audio_source.h"
#include "presentation/resource_fields.h"
#include "presentation/text.h"

void TypeWriting::describe(engine::TypeBuilder<TypeWriting>& type) {
    type.field("missionbottom", &TypeWriting::missionbottom).required()
        .field("bottomstatements", &TypeWriting::bottomstatements)
        .field("audioProvider", &TypeWriting::audioProvider).required()
        .field("audioClip", &TypeWriting::audioClip).required()
        .field("PlayBtn", &TypeWriting::PlayBtn)
        .method("skipstartstatement", &TypeWriting::skipstartstatement);
}

void TypeWriting::onEnable() {
    // Shown again only by the scene data.
    if (engine::Entity* button = PlayBtn.get()) button->setActive(false);
}

void TypeWriting::onFirstFrame() { startRoutine(missionbottomread()); }

void TypeWriting::skipstartstatement() { startRoutine(missionbottomread()); }

// Texts are UTF-8, so a "character" here is one whole UTF-8 sequence: a lead
// byte and the continuation bytes after it (at most three). Typing never
// splits a sequence, so no half character is ever shown; a plain ASCII text
// goes one byte at a time. A stray continuation byte counts as a character of
// its own, so malformed text still ends.
std::size_t TypeWriting::characterLength(std::string_view text, std::size_t index) {
    constexpr std::size_t kMaxLength = 4;
    std::size_t length = 1;
    while (length < kMaxLength && index + length < text.size() &&
           (static_cast<unsigned char>(text[index + length]) & 0xC0u) == 0x80u)
        ++length;
    return length;
}

engine::Routine TypeWriting::missionbottomread() {
    show("");
    co_await engine::waitSeconds(kStartDelay);
    std::string built;
    bool insideTag = false;
    bool closingTag = false;
    std::size_t index = 0;
    // The statement's length is read again on every pass: it may change while typing.
    while (index < bottomstatements.size()) {
        const std::size_t length = characterLength(bottomstatements, index);
        const std::string c = bottomstatements.substr(index, length);
        if (c == "<") {
            insideTag = true;
        } else if (!insideTag) {
            co_await engine::waitSeconds(kCharacterDelay);
            click();
        }
        built += c;
        if (c == "/") {
            closingTag = true;
        } else if (c == ">" && closingTag) {
            insideTag = false;
            closingTag = false;
        }
        show(built);
        index += length;
    }
}

void TypeWriting::show(const std::string& text) const {
    if (engine::Text* target = missionbottom.get()) target->setText(text);
}

void TypeWriting::click() const {
    if (engine::AudioSource* source = audioProvider.get(); source && audioClip) source->playOneShot(audioClip);
}

