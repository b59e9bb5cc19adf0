#include "audio/audio_manager.h"

#include "engine/entity.h"
#include "engine/world.h"

void AudioManager::describe(engine::TypeBuilder<AudioManager>& type) {
    type.method("PlayGameplayMusic", &AudioManager::PlayGameplayMusic)
        .method("PlayMainMenuMusic", &AudioManager::PlayMainMenuMusic);
}

void AudioManager::onCreate() {
    if (Instance) {
        world().destroy(entity());
        return;
    }
    Instance = this;
    world().keepAcrossLoads(entity());
}

void AudioManager::PlayGameplayMusic() { world().log().debug("Music: gameplay"); }

void AudioManager::PlayMainMenuMusic() { world().log().debug("Music: main menu"); }
