/*
 * Walks the required fields listed by the component's type and reports each unset one in its own
 * call, with that field's own consequence.
 */
#include "engine/required_fields.h"

#include "engine/component.h"
#include "engine/type_registry.h"

namespace engine {

void reportUnsetRequiredFields(const Component& component) {
    for (const RequiredField& field : component.type().required)
        if (field.unset(component)) {
            const std::pair<const char*, bool> unset[] = {{field.name.c_str(), false}};
            component.reportUnsetFields(unset, field.consequence);
        }
}

}  // namespace engine
