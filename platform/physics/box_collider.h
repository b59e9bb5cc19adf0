#pragma once

#include "physics/collider.h"

namespace engine {

// A box of `size` (whole lengths along the entity's axes) around `center`.
class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>& type);

    const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
    ColliderShape shape() const override;

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
