/*
 * Keeps a grid of height samples and uses it in two ways: to work out the height under a world
 * point and to describe the surface for collision. Both divide width_ and length_ by one less than
 * the sample counts, which is why loading and setHeights insist on at least 2 columns and 2 rows.
 * An empty heights_ counts as flat at 0 throughout.
 */
#include "terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"
#include "physics/internal/scene_checks.h"

namespace engine {

void Terrain::describe(TypeBuilder<Terrain>& type) {
    describeCommon(type);
    type.field("columns", &Terrain::columns_)
        .field("rows", &Terrain::rows_)
        .field("width", &Terrain::width_)
        .field("length", &Terrain::length_)
        .field("heights", &Terrain::heights_);
    type.check([](Terrain& terrain, const LoadContext& ctx) {
        checkCommon(terrain, ctx);
        detail::require(terrain.columns_ >= 2, ctx, "columns", "a terrain needs at least 2 columns of samples");
        detail::require(terrain.rows_ >= 2, ctx, "rows", "a terrain needs at least 2 rows of samples");
        detail::requirePositive(terrain.width_, ctx, "width");
        detail::requirePositive(terrain.length_, ctx, "length");
        // Widened before multiplying, so large counts do not overflow int.
        const auto wanted = static_cast<std::size_t>(terrain.columns_) * static_cast<std::size_t>(terrain.rows_);
        detail::require(terrain.heights_.empty() || terrain.heights_.size() == wanted, ctx, "heights",
                        "expected " + std::to_string(wanted) + " heights (columns x rows), got " +
                            std::to_string(terrain.heights_.size()));
    });
}

// Everything is checked before any member changes, so a refusal leaves the old grid whole. An
// empty vector is refused here although loading accepts one: even 2 x 2 needs 4 samples.
bool Terrain::setHeights(int columns, int rows, std::vector<float> heights) {
    const bool sound = columns >= 2 && rows >= 2 &&
                       heights.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) &&
                       std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
    if (!sound) {
        world().log().error("'" + Component::describe() + "': the new heights are refused: they need columns x rows finite samples, at least 2 x 2");
        return false;
    }
    columns_ = columns;
    rows_ = rows;
    heights_ = std::move(heights);
    shapeChanged();
    return true;
}

// With 3 columns, column 1 of row 2 is sample 2 x 3 + 1 = 7. Indices are not checked, so callers
// keep them inside the grid.
float Terrain::height(int column, int row) const {
    if (heights_.empty()) return 0;
    return heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

float Terrain::sampleHeight(const Vec3& worldPoint) const {
    const Vec3 local = worldPoint - entity().transform().position();
    const float cellWidth = width_ / static_cast<float>(columns_ - 1);
    const float cellLength = length_ / static_cast<float>(rows_ - 1);
    const float x = std::clamp(local.x / cellWidth, 0.0f, static_cast<float>(columns_ - 1));
    const float z = std::clamp(local.z / cellLength, 0.0f, static_cast<float>(rows_ - 1));
    // A NaN passes through clamp unchanged and must not reach the casts to int below.
    if (!std::isfinite(x) || !std::isfinite(z)) return 0;
    // Keeps i + 1 inside the grid: with 5 columns, x = 4 gives i = 3 and u = 1, the far edge of
    // the last cell.
    const int i = std::min(static_cast<int>(x), columns_ - 2);
    const int j = std::min(static_cast<int>(z), rows_ - 2);
    const float u = x - static_cast<float>(i);
    const float v = z - static_cast<float>(j);
    const float h00 = height(i, j);
    const float h10 = height(i + 1, j);
    const float h01 = height(i, j + 1);
    const float h11 = height(i + 1, j + 1);
    // The two triangles of a cell meet on the diagonal from (i + 1, j) to (i, j + 1).
    if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
    // The far triangle, measured back from h11. On the diagonal, where u + v = 1, both formulas
    // give h10 x u + h01 x v, so the surface has no step there.
    return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

float Terrain::surfaceHeight(const Vec3& worldPoint) const {
    return entity().transform().position().y + sampleHeight(worldPoint);
}

ColliderShape Terrain::shape() const {
    ColliderShape out;
    out.kind = ColliderShape::Kind::Heightfield;
    // Points at this component's own samples instead of copying them, so the shape must not be
    // read after the terrain is gone.
    out.heights = heights_.empty() ? nullptr : &heights_;
    out.columns = columns_;
    out.rows = rows_;
    out.cellWidth = width_ / static_cast<float>(columns_ - 1);
    out.cellLength = length_ / static_cast<float>(rows_ - 1);
    return out;
}

}  // namespace engine
