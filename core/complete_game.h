#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"

// The trigger zone at the house's exit: the player walking in wins.
class CompleteGame : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CompleteGame>& type);

    void onTriggerEnter(engine::Collider& other) override;
};
