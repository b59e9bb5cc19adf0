#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/type_registry.h"
#include "presentation/resource_fields.h"

namespace engine {

// A mesh shown with a list of materials (slots).
//
// - sharedMaterial(i) is the material of slot i as named in scene data: shared
//   with everyone who uses that material, so changes reach them all.
// - material(i) is this renderer's own instance of slot i: the first call
//   makes a copy of the shared material ("<name> (Instance)") and puts it in
//   the slot; later calls return that same instance.
// - setMaterial(i, m) puts m in the slot as this renderer's instance (it is
//   not copied again), so several renderers can be given one instance and
//   change together; setSharedMaterial(i, m) puts m in as a shared material.
//
// Scene data: {"type": "Renderer", "materials": ["Stone", "Glow"]}
class Renderer : public Component {
public:
    static void describe(TypeBuilder<Renderer>& type);

    std::size_t materialCount() const { return slots_.size(); }
    // None for a slot out of range (with a warning) or an empty slot.
    MaterialRef material(std::size_t slot = 0);
    MaterialRef sharedMaterial(std::size_t slot = 0) const;
    void setMaterial(std::size_t slot, MaterialRef material);
    void setSharedMaterial(std::size_t slot, MaterialRef material);
    void setMaterialCount(std::size_t count);

private:
    struct Slot {
        MaterialRef material;
        bool own = false;
    };
    bool inRange(std::size_t slot) const;
    std::vector<MaterialRef> sceneMaterials_;
    std::vector<Slot> slots_;
    bool loaded_ = false;
    void load();
};

}  // namespace engine
