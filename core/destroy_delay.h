#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/type_registry.h"

// Removes its whole object a set time after the object starts. A saved object
// removed this way has no record in the next save, so a restore removes it
// again.
//
// Scene data: {"type": "DestroyDelay", "destroyDelay": 20}
class DestroyDelay : public engine::Component {
public:
    // Seconds of scaled time from the first frame; 0 or less removes the
    // object at the first wait.
    float destroyDelay = 0;

    static void describe(engine::TypeBuilder<DestroyDelay>& type);

    void onFirstFrame() override;

private:
    engine::Routine WaitAndDestroy();
};
