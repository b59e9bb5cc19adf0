/*
 * Stores properties in three separate maps, so one name can hold a colour, a float and a texture
 * at once. Setters insert or replace and raise revision_ even when the value is unchanged. Getters
 * look up without inserting, so only the has... methods tell a missing property from a stored
 * default.
 */
#include "material.h"

namespace engine {

std::shared_ptr<Material> Material::makeInstance() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    // The copy constructor brought the source's count along; the instance counts its own writes
    // from 0.
    copy->revision_ = 0;
    return copy;
}

void Material::setColor(std::string_view property, const Color& color) {
    colors_.insert_or_assign(std::string(property), color);
    ++revision_;
}

Color Material::color(std::string_view property) const {
    const auto it = colors_.find(property);
    // The fallback has alpha 0, so it differs from an opaque black.
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

bool Material::hasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

void Material::setFloat(std::string_view property, float value) {
    floats_.insert_or_assign(std::string(property), value);
    ++revision_;
}

float Material::floatValue(std::string_view property) const {
    const auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Material::hasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }

void Material::setTexture(std::string_view property, TextureRef texture) {
    textures_.insert_or_assign(std::string(property), std::move(texture));
    ++revision_;
}

TextureRef Material::texture(std::string_view property) const {
    const auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::hasTexture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

}  // namespace engine
