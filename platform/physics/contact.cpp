/*
 * Reaches the other entity through its collider, which must be set.
 */
#include "contact.h"

#include "physics/collider.h"

namespace engine {

Entity& Contact::entity() const { return collider->entity(); }

}  // namespace engine
