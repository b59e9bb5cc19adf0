/*
 * Lets a caller register the audio components without including their headers.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

void registerAudioTypes(engine::TypeRegistry& types);
