#include "scene_data_error.h"

namespace engine {

std::string DataLocation::describe() const {
    std::string text = file.empty() ? std::string("scene data") : file;
    if (!entity.empty()) text += ": entity '" + entity + "'";
    if (!component.empty()) text += ", component '" + component + "'";
    if (!field.empty()) text += ", field '" + field + "'";
    return text;
}

void DataLocation::fail(const std::string& what) const { throw SceneDataError(describe() + ": " + what); }

DataLocation DataLocation::withField(std::string name) const {
    DataLocation copy = *this;
    copy.field = std::move(name);
    return copy;
}

}  // namespace engine
