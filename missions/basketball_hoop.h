#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

// The hoop's trigger volume: a ball (tag "Interact") entering it switches the
// hoop's lights on, in order, and then the confetti; leaving switches the
// lights off again. The confetti stays on, and one that is already on goes on
// playing. Other colliders are ignored.
class BasketballHoop : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> hoops;
    engine::Ref<engine::Entity> confetti;

    static void describe(engine::TypeBuilder<BasketballHoop>& type);

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void SwitchHoops(bool on) const;
    void ReportMissingReferences() const;
};
