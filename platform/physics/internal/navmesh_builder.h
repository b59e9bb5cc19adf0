#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// Builds a tiled Detour navigation mesh with Recast. Private to the physics
// library (the benchmarks use it for their plain baseline).

#include <memory>
#include <string>

#include "physics/internal/nav_geometry.h"
#include "physics/navigation_surface.h"

class dtNavMesh;

namespace engine::detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// The mesh, or none with `error` saying why.
NavMeshPtr buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings, std::string& error);

}  // namespace engine::detail
