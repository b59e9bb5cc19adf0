/*
 * Keeps a renderer's material slots and decides when a shared material is copied. load() fills the
 * slots from the scene list once; the methods that change slots call it first, because a later
 * load would append the scene materials behind whatever they had set. inRange() turns a bad slot
 * number into a warning and an empty result or no change.
 */
#include "renderer.h"

#include "engine/world.h"

namespace engine {

void Renderer::describe(TypeBuilder<Renderer>& type) {
    type.field("materials", &Renderer::sceneMaterials_).check([](Renderer& r, const LoadContext&) { r.load(); });
}

void Renderer::load() {
    if (loaded_) return;
    loaded_ = true;
    for (auto& m : sceneMaterials_) slots_.push_back({m, false});
}

bool Renderer::inRange(std::size_t slot) const {
    if (slot < slots_.size()) return true;
    world().log().warning("'" + Component::describe() + "' has no material slot " + std::to_string(slot) + " (it has " + std::to_string(slots_.size()) + ")");
    return false;
}

MaterialRef Renderer::material(std::size_t slot) {
    load();
    if (!inRange(slot)) return nullptr;
    Slot& s = slots_[slot];
    // The own flag stops a second copy, and an empty slot stays empty without being marked as own.
    if (!s.own && s.material) {
        s.material = s.material->makeInstance();
        s.own = true;
    }
    return s.material;
}

MaterialRef Renderer::sharedMaterial(std::size_t slot) const {
    if (!inRange(slot)) return nullptr;
    return slots_[slot].material;
}

void Renderer::setMaterial(std::size_t slot, MaterialRef material) {
    load();
    if (!inRange(slot)) return;
    slots_[slot] = {std::move(material), true};
}

void Renderer::setSharedMaterial(std::size_t slot, MaterialRef material) {
    load();
    if (!inRange(slot)) return;
    slots_[slot] = {std::move(material), false};
}

void Renderer::setMaterialCount(std::size_t count) {
    load();
    slots_.resize(count);
}

}  // namespace engine
