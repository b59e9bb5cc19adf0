/*
 * Registers the audio components under the type names that scene data uses.
 */
#include "audio/audio_types.h"

#include "audio/audio_manager.h"
#include "audio/audio_settings_panel.h"

void registerAudioTypes(engine::TypeRegistry& types) {
    types.add<AudioManager>("AudioManager");
    types.add<AudioSettingsPanel>("AudioSettingsPanel");
}
