#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

namespace engine {
class Entity;
}

// The pictures of the piano scene, of which a press shows one.
class CatPngEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> CatPng;

    // The scene's picture set; empty once its scene is gone.
    static inline engine::Ref<CatPngEffect> Instance;

    static void describe(engine::TypeBuilder<CatPngEffect>& type);

    void onCreate() override;

    // Switches every picture off, then picture `cat` (0 up to the count less one) on.
    void ActiveCatPng(std::int32_t cat);
};
