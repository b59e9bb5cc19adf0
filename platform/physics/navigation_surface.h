#pragma once

#include "engine/component.h"
#include "engine/type_registry.h"
#include "physics/layer_mask.h"

namespace engine {

// How the navigation mesh of a scene is built; read at each build.
struct NavigationSettings {
    float agentRadius = 0.5f;   // the mesh keeps this far from walls
    float agentHeight = 2;      // free height a walkable place needs
    float maxClimb = 0.4f;      // highest step an agent walks up
    float maxSlope = 45;        // steepest walkable slope, degrees
    float cellSize = 0;         // voxel size across; 0: a third of the agent radius
    float cellHeight = 0;       // voxel size up; 0: half the cell size
    LayerMask layers = LayerMask::everything();  // which colliders count
    bool includeKinematic = false;  // also kinematic bodies' colliders
};

// The navigation settings of a scene: one per scene, on any entity. At scene
// load the navigation mesh is built from the scene's walkable static
// geometry: colliders that are live, not triggers, not character bodies, on
// `layers`, and static (no rigid body; kinematic ones with includeKinematic).
// A scene without this component has no navigation mesh.
class NavigationSurface : public Component {
public:
    static void describe(TypeBuilder<NavigationSurface>& type);
    NavigationSettings settings() const;

private:
    static void checkFields(NavigationSurface& surface, const LoadContext& ctx);

    float agentRadius_ = 0.5f;
    float agentHeight_ = 2;
    float maxClimb_ = 0.4f;
    float maxSlope_ = 45;
    float cellSize_ = 0;
    float cellHeight_ = 0;
    LayerMask layers_ = LayerMask::everything();
    bool includeKinematic_ = false;
};

}  // namespace engine
