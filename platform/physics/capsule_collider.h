#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "physics/collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleAxis> {
    static constexpr std::array<std::pair<std::string_view, CapsuleAxis>, 3> values{
        {{"X", CapsuleAxis::X}, {"Y", CapsuleAxis::Y}, {"Z", CapsuleAxis::Z}}};
};

// A capsule along one of the entity's axes: `height` end to end, ends
// included; a height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>& type);

    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    CapsuleAxis direction() const { return direction_; }
    void setDirection(CapsuleAxis direction);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace engine
