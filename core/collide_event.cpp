// Placeholder bodies until this component is written.
#include "core/collide_event.h"

void CollideEvent::describe(engine::TypeBuilder<CollideEvent>& type) {}
void CollideEvent::onCollisionEnter(const engine::Contact& contact) { }
