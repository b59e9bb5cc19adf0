#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

// The persistent music and effects manager. For now it holds its singleton
// rule and the music requests the house and the menu make.
class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> Instance;

    static void describe(engine::TypeBuilder<AudioManager>& type);

    void onCreate() override;
    void PlayGameplayMusic();
    void PlayMainMenuMusic();
};
