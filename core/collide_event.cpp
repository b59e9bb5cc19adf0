/*
 * Turns a hard contact into a sound at the prop's position and a call to the EnemyCall on the same
 * entity.
 */
#include "core/collide_event.h"

#include "core/enemy_call.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "physics/contact.h"
#include "presentation/presentation_system.h"
#include "presentation/resource_fields.h"

namespace {
// Slower collisions make no noise.
constexpr float kNoisySpeed = 2.0f;
}  // namespace

void CollideEvent::describe(engine::TypeBuilder<CollideEvent>& type) { type.field("collideSound", &CollideEvent::collideSound); }

void CollideEvent::onCollisionEnter(const engine::Contact& contact) {
    // Written as a negated comparison so that a speed that is not a number also returns; exactly 2
    // is still quiet.
    if (!(glm::length(contact.relativeVelocity) > kNoisySpeed)) return;
    const engine::Vec3 position = transform().position();
    engine::playClipAtPoint(world(), collideSound, position);
    if (EnemyCall* call = entity().component<EnemyCall>()) {
        call->CallEnemy();
    } else if (!missingCallLogged_) {
        // The flag lasts as long as the component, so later hits do not fill the log with the same
        // message.
        missingCallLogged_ = true;
        world().log().error("'" + Component::describe() + "' needs an EnemyCall on its entity; its noise calls nobody");
    }
}
