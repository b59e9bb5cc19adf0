#include "audio/audio_types.h"

#include "audio/audio_manager.h"

void registerAudioTypes(engine::TypeRegistry& types) { types.add<AudioManager>("AudioManager"); }
