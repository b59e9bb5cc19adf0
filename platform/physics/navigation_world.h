#pragma once

#include <memory>
#include <optional>

#include "engine/math.h"
#include "engine/world.h"
#include "physics/navigation_path.h"

namespace engine {

class NavigationAgent;
struct NavigationSettings;

// Navigation of a world, as a System (see physics.h for installing it).
// At each scene load it builds a navigation mesh with Recast from the scene's
// walkable static geometry, as the scene's NavigationSurface says (no surface:
// no mesh), and moves the navigation agents over it with Detour in its frame
// step. Build the mesh again with rebuild() after the static geometry changed.
class NavigationWorld : public System {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    bool hasMesh() const;
    // Builds the mesh from the colliders live now; false (logged) when there
    // is no surface or nothing walkable.
    bool rebuild();
    // The mesh point nearest `point`, when one lies within `maxDistance`
    // (a true distance, not a box).
    std::optional<NavigationHit> nearestPoint(const Vec3& point, float maxDistance) const;
    NavigationPath findPath(const Vec3& from, const Vec3& to) const;
    std::size_t agentCount() const;

    void frameStep() override;
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    class Impl;

private:
    friend class NavigationAgent;
    void addAgent(NavigationAgent& agent);
    void removeAgent(NavigationAgent& agent);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
