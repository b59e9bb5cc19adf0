#include "core/button_controll.h"

#include "engine/input.h"
#include "engine/world.h"

void ButtonControll::describe(engine::TypeBuilder<ButtonControll>& type) {
    type.field("Name", &ButtonControll::Name)
        .method("SetDownState", &ButtonControll::SetDownState)
        .method("SetUpState", &ButtonControll::SetUpState);
}

// The UI event system delivers presses after the per-frame steps, and the
// input layer clears its went-down flags when the next frame begins; a press
// written at once would never be seen as "went down". Handing it to the
// main-thread queue applies it at the start of the next frame, right after
// that clearing, so the per-frame steps of that frame see the edge.
void ButtonControll::SetDownState() {
    engine::Input& input = world().input();
    world().mainThread().post([&input, name = Name] { input.pressButton(name); });
}

void ButtonControll::SetUpState() {
    engine::Input& input = world().input();
    world().mainThread().post([&input, name = Name] { input.releaseButton(name); });
}
