#pragma once

#include <vector>

#include "physics/collider.h"

namespace engine {

// A heightfield collider: `columns` x `rows` height samples spread over
// `width` (x) and `length` (z) from the entity's position, which is the
// terrain's corner with the lowest x and z. Heights are relative to that
// base. Rotation and scale of the entity do not apply to a terrain.
//
// Between samples each cell is split into two triangles along the diagonal
// from its (x + 1, z) corner to its (x, z + 1) corner; sampling and collision
// use the same triangles.
class Terrain : public Collider {
public:
    static void describe(TypeBuilder<Terrain>& type);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float width() const { return width_; }
    float length() const { return length_; }
    // Row-major: rows along z, `columns` samples along x in each row.
    const std::vector<float>& heights() const { return heights_; }
    // Fails (logs, keeps the old grid) unless heights has columns x rows samples.
    bool setHeights(int columns, int rows, std::vector<float> heights);

    // The surface height under a world point, relative to the terrain's base
    // (its entity's height); points outside the grid take the nearest edge.
    float sampleHeight(const Vec3& worldPoint) const;
    // The same as a world height.
    float surfaceHeight(const Vec3& worldPoint) const;
    ColliderShape shape() const override;

private:
    float height(int column, int row) const;

    int columns_ = 2;
    int rows_ = 2;
    float width_ = 10;
    float length_ = 10;
    std::vector<float> heights_;  // empty: flat at 0
};

}  // namespace engine
