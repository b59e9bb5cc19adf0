/*
 * Registers the navigation mesh settings with the type system, checks their ranges on loading and
 * hands them out as one plain value. The mesh build takes its copy from settings() each time it
 * runs.
 */
#include "navigation_surface.h"

#include "physics/internal/scene_checks.h"

namespace engine {

void NavigationSurface::describe(TypeBuilder<NavigationSurface>& type) {
    type.field("agentRadius", &NavigationSurface::agentRadius_)
        .field("agentHeight", &NavigationSurface::agentHeight_)
        .field("maxClimb", &NavigationSurface::maxClimb_)
        .field("maxSlope", &NavigationSurface::maxSlope_)
        .field("cellSize", &NavigationSurface::cellSize_)
        .field("cellHeight", &NavigationSurface::cellHeight_)
        .field("layers", &NavigationSurface::layers_)
        .field("includeKinematic", &NavigationSurface::includeKinematic_);
    type.check(&NavigationSurface::checkFields);
}

void NavigationSurface::checkFields(NavigationSurface& surface, const LoadContext& ctx) {
    detail::requirePositive(surface.agentRadius_, ctx, "agentRadius");
    detail::requirePositive(surface.agentHeight_, ctx, "agentHeight");
    detail::requireNotNegative(surface.maxClimb_, ctx, "maxClimb");
    // The slope stays below 90 degrees, as a vertical wall would count as walkable otherwise: 89.9
    // passes, 90 does not.
    detail::require(surface.maxSlope_ >= 0 && surface.maxSlope_ < 90, ctx, "maxSlope", "lies from 0 up to (not including) 90 degrees");
    detail::requireNotNegative(surface.cellSize_, ctx, "cellSize");
    detail::requireNotNegative(surface.cellHeight_, ctx, "cellHeight");
    // Zero passes both checks, since it asks for the automatic size; 0.005 passes the sign check
    // above but fails here.
    detail::require(surface.cellSize_ == 0 || surface.cellSize_ >= 0.01f, ctx, "cellSize", "must be 0 (automatic) or at least 0.01");
    detail::require(surface.cellHeight_ == 0 || surface.cellHeight_ >= 0.005f, ctx, "cellHeight",
                    "must be 0 (automatic) or at least 0.005");
}

// Returns a copy, so settings already handed out do not follow later changes to the component.
NavigationSettings NavigationSurface::settings() const {
    NavigationSettings s;
    s.agentRadius = agentRadius_;
    s.agentHeight = agentHeight_;
    s.maxClimb = maxClimb_;
    s.maxSlope = maxSlope_;
    s.cellSize = cellSize_;
    s.cellHeight = cellHeight_;
    s.layers = layers_;
    s.includeKinematic = includeKinematic_;
    return s;
}

}  // namespace engine
