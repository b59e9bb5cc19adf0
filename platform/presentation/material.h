#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "presentation/texture.h"

namespace engine {

// A set of named shader properties: colours, floats and textures. Materials
// named in the resources are shared by everyone who names them; a renderer
// makes its own instance (a copy) on request (see Renderer). Reading a
// property that was never set gives black, 0 or no texture.
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // A copy named "<name> (Instance)".
    std::shared_ptr<Material> makeInstance() const;

    void setColor(std::string_view property, const Color& color);
    Color color(std::string_view property) const;
    bool hasColor(std::string_view property) const;
    void setFloat(std::string_view property, float value);
    float floatValue(std::string_view property) const;
    bool hasFloat(std::string_view property) const;
    void setTexture(std::string_view property, TextureRef texture);
    TextureRef texture(std::string_view property) const;
    bool hasTexture(std::string_view property) const;

    // The main picture, the property "_MainTex".
    void setMainTexture(TextureRef texture) { setTexture(kMainTexture, std::move(texture)); }
    TextureRef mainTexture() const { return texture(kMainTexture); }
    static constexpr std::string_view kMainTexture = "_MainTex";

    // Counts every property write, for observers and tests.
    std::uint64_t revision() const { return revision_; }

private:
    std::string name_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, TextureRef, std::less<>> textures_;
    std::uint64_t revision_ = 0;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
