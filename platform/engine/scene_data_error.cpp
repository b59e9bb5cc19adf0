#include "scene_data_error.h"

#include "engine/entity.h"
#include "engine/json_limits.h"

namespace engine {

std::string DataLocation::describe() const {
    std::string text = file.empty() ? std::string("scene data") : file;
    // Names come from the file: cut, so that a long one cannot flood the message.
    if (!entity.empty()) text += ": entity '" + quotePath(entity) + "'";
    else if (built) text += ": entity '" + quotePath(built->path()) + "'";
    if (!component.empty()) text += ", component '" + quoteText(component) + "'";
    if (!field.empty()) text += ", field '" + quoteText(field) + "'";
    return text;
}

void DataLocation::fail(const std::string& what) const { throw SceneDataError(describe() + ": " + what); }

DataLocation DataLocation::withField(std::string name) const {
    DataLocation copy = *this;
    copy.field = std::move(name);
    return copy;
}

}  // namespace engine
