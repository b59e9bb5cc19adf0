// Placeholder bodies until this component is written.
#include "core/hide_place.h"

void HidePlace::describe(engine::TypeBuilder<HidePlace>& type) {}
void HidePlace::onCreate() { }
void HidePlace::Interact() { }
void HidePlace::ExitHidePlace() { }
