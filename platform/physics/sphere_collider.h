#pragma once

#include "physics/collider.h"

namespace engine {

// A sphere around `center`; the largest scale axis scales its radius.
class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>& type);

    float radius() const { return radius_; }
    void setRadius(float radius);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
